/*
 * Resets a weapon description to its defaults, registers its animation model by name and has its
 * clump drawn with the ped callback.
 */
#include "game/streaming/WeaponModelInfo.h"

#include <string>

#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/core/AnimModelRegistry.h"

void CWeaponModelInfo::Init() {
    m_pClump = nullptr;
    m_animFile = -1;
    m_animFile2 = -1;
    m_weaponValue = 30.0f;
    m_min = m_max = 0;
}

void CWeaponModelInfo::SetModelName(const char* name) {
    CBaseModelInfo::SetModelName(name);
    // The base has already received the null name; only the path, which cannot be built from null,
    // is skipped.
    if (name == nullptr) return;
    const std::string path = std::string("models/objects/") + name;
    AnimModelRegistry().RegisterAnimModel(path.c_str(), &m_pAnimModel);
}

void CWeaponModelInfo::SetClump(CClump* clump, bool) {
    CClumpModelInfo::SetClump(clump, false);
    UsePedRenderCallback();
}
