#include "game/weapons/ProjectileInfo.h"

#include "base/Trace.h"

CProjectileInfo CProjectileInfo::ms_aProjectileInfo[CProjectileInfo::kNumProjectiles];

CProjectileInfo* CProjectileInfo::GetProjectileInfo(int index) {
    MARROWFEN_TRACE("CProjectileInfo::GetProjectileInfo", index);
    if (index < 0 || index >= kNumProjectiles) return nullptr;
    return &ms_aProjectileInfo[index];
}

int CProjectileInfo::InterimFindIndex(const CEntity* entity) {
    if (entity == nullptr) return -1;
    for (int i = 0; i < kNumProjectiles; ++i) {
        if (ms_aProjectileInfo[i].m_pInterimProjectile == entity) return i;
    }
    return -1;
}
