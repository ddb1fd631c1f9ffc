#include "game/weapons/ProjectileInfo.h"

#include "base/Trace.h"
#include "game/world/Entity.h"

CProjectileInfo CProjectileInfo::ms_aProjectileInfo[CProjectileInfo::kNumProjectiles];

CProjectileInfo* CProjectileInfo::GetProjectileInfo(int index) {
    MARROWFEN_TRACE("CProjectileInfo::GetProjectileInfo", index);
    if (index < 0 || index >= kNumProjectiles) return nullptr;
    return &ms_aProjectileInfo[index];
}

void CProjectileInfo::CollideProjectile(CEntity*, CEntity*, CColPoint*, bool hard) {
    MARROWFEN_TRACE("CProjectileInfo::CollideProjectile", static_cast<int>(hard));
}

CPed* CProjectileInfo::GetPedWhoFiredIt(int index) {
    const CProjectileInfo* info = GetProjectileInfo(index);
    return info != nullptr ? GetEntityAsPed(info->m_pOwner) : nullptr;
}

void CProjectileInfo::RemoveAllProjectiles() {
    MARROWFEN_TRACE("CProjectileInfo::RemoveAllProjectiles");
    for (CProjectileInfo& info : ms_aProjectileInfo) info = CProjectileInfo();
}

void CProjectileInfo::SplashProjectileInLiquid(const CVector&, int liquid) {
    MARROWFEN_TRACE("CProjectileInfo::SplashProjectileInLiquid", liquid);
}

CProjectileTableImpl& TheProjectileTable() {
    static CProjectileTableImpl table;
    return table;
}

void CProjectileInfo::ProcessProjectileCollision() { MARROWFEN_TRACE("CProjectileInfo::ProcessProjectileCollision"); }
