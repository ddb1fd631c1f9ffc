/*
 * Takes storage for inventory records from the shared pool and writes their counts. SetCount gets
 * its ceiling from WeaponInventoryCapacity; for a record in the player's inventory it then passes
 * a rise to the statistics and the old and new counts to the HUD. A record with no owner, or owned
 * by another ped, only has its count changed.
 */
#include "game/weapons/WeaponInventoryItem.h"

#include <algorithm>

#include "game/core/StatsSink.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/WeaponInventory.h"

void* cWeaponInventoryItem::operator new(size_t size) noexcept {
    CPool<cWeaponInventoryItem, cWeaponInventoryItem>* pool = CPools::ms_pWeaponInventoryItemPool;
    // Because this operator is noexcept, a null return makes the new expression yield null without
    // running the constructor. A type larger than a slot is refused, as it would not fit.
    if (pool == nullptr || static_cast<int>(size) > pool->GetSlotSize()) return nullptr;
    return pool->New();
}

void cWeaponInventoryItem::operator delete(void* p) {
    if (p != nullptr && CPools::ms_pWeaponInventoryItemPool != nullptr) {
        CPools::ms_pWeaponInventoryItemPool->Delete(static_cast<cWeaponInventoryItem*>(p));
    }
}

int WeaponInventoryCapacity(int model) {
    const ObjectButes* butes = CModelInfo::Butes(model);
    return butes != nullptr ? butes->m_nMaxCarried : 10;
}

namespace {

// The statistic a rise of the model's count adds to, -1 for none.
int InventoryStatForModel(int model) {
    if (model < 0) return -1;
    if (model == MI_WEAPON_CHERRYBOMB) return 109;
    if (model == MI_WEAPON_POTATO) return 112;
    if (model == MI_WEAPON_EGG) return 115;
    if (model == MI_WEAPON_BROCKET) return 118;
    return -1;
}

}  // namespace

void cWeaponInventoryItem::SetCount(int count, bool showHud, bool hudFlag) {
    const int old = m_nCount;
    // A count is a 16-bit field: a capacity from the tuning beyond it is
    // held to it.
    const float capacity = std::min(static_cast<float>(WeaponInventoryCapacity(m_nModel)), 32767.0f);
    m_nCount = static_cast<int16_t>(std::max(0.0f, std::min(static_cast<float>(count), capacity)));
    if (m_pOwner == nullptr || !m_pOwner->OwnerIsPlayer()) return;
    const int stat = InventoryStatForModel(m_nModel);
    // Only the rise left after the clamp is added: with capacity 10, going from 8 to a requested
    // 12 stores 10 and adds 2.
    if (m_nCount > old && stat >= 0 && !m_pOwner->IsLoading()) StatsSink().AddToStat(stat, m_nCount - old);
    if (showHud) HudService().RegisterInventoryChange(m_nModel, old, m_nCount, hudFlag);
    HudService().CalculateWeaponWheel();
}
