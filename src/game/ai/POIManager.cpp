#include "game/ai/POIManager.h"

#include "base/Archive.h"

#include "base/Trace.h"
#include "base/SayOnce.h"
#include "game/ai/AIWorldDataTypes.h"

#include <atomic>

void POIManager::Initialise() {
    MARROWFEN_TRACE("POIManager::Initialise");
}

void POIManager::ReInitialise() {}

void POIManager::Update() {
    MARROWFEN_TRACE("POIManager::Update");
}

void POIManager::LoadDAT(Archive& archive, int count, const char*) {
    for (int i = 0; i < count; ++i) {
        if (!archive.Read(static_cast<IArchivable*>(nullptr), "POI")) break;
    }
}

bool POIManager::InitAmbientScenario(CStaticPOI* poi) {
    MARROWFEN_TRACE("POIManager::InitAmbientScenario", poi != nullptr);
    return false;
}

CDynamicPOI* POIManager::FindDynamicPOIByPed(const CPed* ped) {
    MARROWFEN_TRACE("POIManager::FindDynamicPOIByPed", ped != nullptr);
    return nullptr;
}

bool POIManager::AddPedToNearestStaticPOI(CPed* ped, float radius) {
    MARROWFEN_TRACE("POIManager::AddPedToNearestStaticPOI", ped != nullptr, radius);
    static std::atomic<bool> s_said{false};
    SayOnce(s_said, "points of interest: none are kept yet; no ped is assigned one");
    return false;
}

int POIManager::GetPOIType(const void* poi) {
    return poi != nullptr ? static_cast<const CStaticPOI*>(poi)->m_nInterimType : 0;
}

CVector POIManager::GetPOIPosition(const void* poi) {
    return poi != nullptr ? static_cast<const CStaticPOI*>(poi)->m_vecInterimPosition : CVector();
}
