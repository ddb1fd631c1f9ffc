#include "game/areas/AreaRegistry.h"

#include <cstring>

namespace NArea {

CAreaRegistry* CAreaRegistry::ms_AreaRegistry = nullptr;

void CAreaRegistry::Init() {
    if (ms_AreaRegistry == nullptr) ms_AreaRegistry = new CAreaRegistry;
}

void CAreaRegistry::SetScriptForArea(const VisibleAreaEnum& area, const char* script) {
    Init();
    if (script == nullptr) return;
    const size_t length = std::strlen(script);
    if (length > kMaxScriptName) return;
    if (area.m_code < 0 || area.m_code >= VisibleAreaEnum::kNumAreas) return;
    // The terminator goes with the name, so a shorter name leaves nothing of
    // a longer one behind it.
    std::memcpy(ms_AreaRegistry->m_areas[area.m_code].m_script, script, length + 1);
}

const char* CAreaRegistry::GetScriptForArea(const VisibleAreaEnum& area) {
    Init();
    if (area.m_code < 0 || area.m_code >= VisibleAreaEnum::kNumAreas) return "";
    return ms_AreaRegistry->m_areas[area.m_code].m_script;
}

}  // namespace NArea
