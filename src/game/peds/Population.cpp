#include "game/peds/Population.h"

#include "base/Trace.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"

void CPopulation::Initialise() {
    MARROWFEN_TRACE("CPopulation::Initialise");
}

void CPopulation::ReInitialise() {}

void CPopulation::Update(bool full) {
    MARROWFEN_TRACE("CPopulation::Update", full);
    ++ms_nInterimUpdates;
    ms_bInterimLastUpdateFull = full;
}

void CPopulation::ConvertAllObjectsToDummyObjects() { MARROWFEN_TRACE("CPopulation::ConvertAllObjectsToDummyObjects"); }

void CPopulation::OnRestart() { MARROWFEN_TRACE("CPopulation::OnRestart"); }

void CPopulation::OnPedCreation(int, bool ambient) {
    ++ms_nTotalPeds;
    if (ambient) ++ms_nAmbientPeds;
}

void CPopulation::OnPedDeletion(int, bool ambient) {
    if (ms_nTotalPeds > 0) --ms_nTotalPeds;
    if (ambient && ms_nAmbientPeds > 0) --ms_nAmbientPeds;
}

int CPopulation::CloneIsAlive(uint32_t nameHash, int count) {
    int alive = 0;
    auto* pool = CPools::ms_pPedPool;
    for (int i = 0; pool != nullptr && i < pool->GetSize() && alive < count; ++i) {
        const CPed* ped = pool->GetSlot(i);
        if (ped == nullptr || ped->m_bIsDead) continue;
        const CBaseModelInfo* mi = CModelInfo::GetModelInfo(ped->m_nModelIndex);
        if (mi != nullptr && mi->m_nameHash == nameHash) ++alive;
    }
    return alive;
}

void CPopulation::OnTurfPedKO(CPed* ped) { MARROWFEN_TRACE("CPopulation::OnTurfPedKO", ped != nullptr ? ped->m_nModelIndex : -1); }

void CPopulation::RemovePedsInSphere(const CVector& centre, float radius) {
    MARROWFEN_TRACE("CPopulation::RemovePedsInSphere", centre.x, centre.y, centre.z, radius);
}
