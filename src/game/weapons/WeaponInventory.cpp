/*
 * Keeps what a ped carries as records in one pool shared by all inventories; a record belongs to
 * the inventory its m_pOwner names. Get makes that ownership test, and searching, counting,
 * iterating and clearing all walk the whole pool through it, so a slot here is a pool slot and not
 * a position within one inventory. Counts change through the record's SetCount, after which the
 * calling method decides whether an empty record is deleted. Snapshots and saves copy the records
 * out as plain values and build new records from them.
 */
#include "game/weapons/WeaponInventory.h"

#include <cstdint>
#include <new>

#include "base/ByteReader.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/PlayerProgress.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/Entity.h"

using NSaveDataStructures::SWeaponSaveData;

namespace {

constexpr int kPickupClassAmmo = 1;

CPool<cWeaponInventoryItem, cWeaponInventoryItem>* InventoryPool() { return CPools::ms_pWeaponInventoryItemPool; }

// Makes Add ignore negative counts and Remove ignore positive ones; FindSetCount and GiveAmmo
// don't ask.
bool InventoryInfiniteAmmo() { return PlayerProgress().InfiniteAmmoActive(); }

}  // namespace

CWeaponInventory::~CWeaponInventory() {
    Clear();
    DeleteSnapshot();
}

bool CWeaponInventory::OwnerIsPlayer() const { return m_pPed != nullptr && GetPedAsEntity(m_pPed)->IsPlayerPed(); }

// Callers pass Find's result straight in, -1 included, and take null to mean that the model isn't
// held.
cWeaponInventoryItem* CWeaponInventory::Get(int slot) const {
    CPool<cWeaponInventoryItem, cWeaponInventoryItem>* pool = InventoryPool();
    if (pool == nullptr) return nullptr;
    cWeaponInventoryItem* item = pool->GetSlot(slot);
    return item != nullptr && item->m_pOwner == this ? item : nullptr;
}

// Returns the lowest matching slot, so a second record of the same model would stay out of reach.
// Methods that add a record therefore look here first.
int CWeaponInventory::Find(int model) const {
    CPool<cWeaponInventoryItem, cWeaponInventoryItem>* pool = InventoryPool();
    if (pool == nullptr) return -1;
    for (int slot = 0; slot < pool->GetSize(); ++slot) {
        const cWeaponInventoryItem* item = Get(slot);
        if (item != nullptr && item->m_nModel == model) return slot;
    }
    return -1;
}

int CWeaponInventory::Size() const {
    CPool<cWeaponInventoryItem, cWeaponInventoryItem>* pool = InventoryPool();
    if (pool == nullptr) return 0;
    int owned = 0;
    for (int slot = 0; slot < pool->GetSize(); ++slot) owned += Get(slot) != nullptr ? 1 : 0;
    return owned;
}

// Null ends a walk and also rewinds it: with slots 3 and 7 owned, the calls give 3, 7, null, 3. A
// walk left early has to be reset by hand, or the next one starts in the middle.
cWeaponInventoryItem* CWeaponInventory::IteratorNext() {
    CPool<cWeaponInventoryItem, cWeaponInventoryItem>* pool = InventoryPool();
    const int size = pool != nullptr ? pool->GetSize() : 0;
    while (m_nIterator >= 0 && m_nIterator < size) {
        cWeaponInventoryItem* item = Get(m_nIterator++);
        if (item != nullptr) return item;
    }
    m_nIterator = 0;
    return nullptr;
}

void CWeaponInventory::Clear() {
    CPool<cWeaponInventoryItem, cWeaponInventoryItem>* pool = InventoryPool();
    if (pool != nullptr) {
        for (int slot = 0; slot < pool->GetSize(); ++slot) DeleteRecord(Get(slot));
    }
    m_nIterator = 0;
}

cWeaponInventoryItem* CWeaponInventory::NewRecord(int model) {
    cWeaponInventoryItem* item = new cWeaponInventoryItem;
    if (item == nullptr) return nullptr;
    item->m_pOwner = this;
    // The field has 16 bits, so a model index above 32767 would not survive.
    item->m_nModel = static_cast<int16_t>(model);
    item->m_Flags.Clear();
    return item;
}

void CWeaponInventory::DeleteRecord(cWeaponInventoryItem* item) {
    if (item == nullptr) return;
    // Without an owner the slot can no longer pass Get's test for this inventory.
    item->m_pOwner = nullptr;
    delete item;
}

// Makes a record only for models with an inventory category or of the ammunition kind. For others
// it can at most tell the HUD, and it returns null. It doesn't look for an existing record; that
// is up to the caller.
cWeaponInventoryItem* CWeaponInventory::InternalCheckAddNewItem(int model, int count, bool showHud, bool hudFlag) {
    ObjectButes* butes = CModelInfo::Butes(model);
    const bool carried =
        butes != nullptr && (butes->m_nInventoryCategory != 0 || butes->m_nItemKind == kPickupClassAmmo);
    if (!carried) {
        if (showHud && OwnerIsPlayer()) HudService().RegisterInventoryChange(model, 0, 1, hudFlag);
        return nullptr;
    }
    cWeaponInventoryItem* item = NewRecord(model);
    if (item != nullptr) item->SetCount(count, showHud, false);
    return item;
}

// A negative count takes away: holding 5, adding -5 leaves 0 and the record goes.
void CWeaponInventory::Add(int model, int count, bool showHud, bool hudFlag) {
    if (model == -1) return;
    cWeaponInventoryItem* item = Get(Find(model));
    if (item == nullptr) {
        InternalCheckAddNewItem(model, count, showHud, false);
        return;
    }
    if (InventoryInfiniteAmmo() && count < 0) return;
    item->SetCount(item->m_nCount + count, showHud, hudFlag);
    if (item->m_nCount <= 0) DeleteRecord(item);
}

// May delete the item, so the caller must not touch it afterwards. The player's rubber ball is the
// exception: its record stays at zero and the ball is set to respawn.
void CWeaponInventory::AfterTakeAway(cWeaponInventoryItem* item) {
    if (item->m_nCount > 0) return;
    if (OwnerIsPlayer() && item->m_nModel == MI_WEAPON_RUBBERBALL && MI_WEAPON_RUBBERBALL >= 0) {
        GetPedAsEntity(m_pPed)->SetRubberBandBallToRespawn();
        return;
    }
    DeleteRecord(item);
}

void CWeaponInventory::Remove(int model, int count) {
    cWeaponInventoryItem* item = Get(Find(model));
    if (item == nullptr) return;
    if (InventoryInfiniteAmmo() && count > 0) return;
    // A capacity of -1 marks a model whose count is never reduced here.
    if (WeaponInventoryCapacity(model) == -1) return;
    item->SetCount(item->m_nCount - count, true, false);
    AfterTakeAway(item);
}

// Unlike Add, keeps a record whose count has come down to zero.
void CWeaponInventory::GiveAmmo(int model, int count, bool showHud, bool hudFlag) {
    cWeaponInventoryItem* item = Get(Find(model));
    if (item == nullptr) {
        InternalCheckAddNewItem(model, count, showHud, hudFlag);
        return;
    }
    item->SetCount(item->m_nCount + count, showHud, hudFlag);
}

void CWeaponInventory::GiveNewWeapon(int model, bool showHud, bool again) {
    // Given again, a weapon already held only has its ammunition refilled:
    // a second record of it would never be found, only fill the pool.
    if (Find(model) < 0) InternalCheckAddNewItem(model, 1, showHud && OwnerIsPlayer(), again);
    ObjectButes* butes = CModelInfo::Butes(model);
    if (butes == nullptr) return;
    butes->InitHidden();
    // For a weapon, this field is read as the model of its ammunition; zero or less means it has
    // none to fill up.
    const int ammo = butes->m_nWeaponModel;
    if (ammo <= 0) return;
    const int capacity = WeaponInventoryCapacity(ammo);
    if (cWeaponInventoryItem* held = Get(Find(ammo))) {
        held->SetCount(capacity, showHud, again);
    } else {
        InternalCheckAddNewItem(ammo, capacity, again, again);
    }
}

int CWeaponInventory::FindGetCount(int model) const {
    // These count as one whether or not a record exists. The test for a negative model keeps -1
    // from matching an index that is itself -1.
    if (model >= 0 && (model == MI_MARBLE || model == MI_SUPERMARBLE || model == MI_ITEM_RUBBER_BAND)) return 1;
    const cWeaponInventoryItem* item = Get(Find(model));
    return item != nullptr ? item->m_nCount : 0;
}

// Setting zero may delete the record, yet its slot is still returned: the result says that the
// model was held, not that it still is.
int CWeaponInventory::FindSetCount(int model, int count, bool showHud) {
    const int slot = Find(model);
    cWeaponInventoryItem* item = Get(slot);
    if (item == nullptr) return -1;
    item->SetCount(count, showHud, false);
    AfterTakeAway(item);
    return slot;
}

void CWeaponInventory::DeleteSnapshot() {
    delete[] m_pSnapshot;
    m_pSnapshot = nullptr;
    // -1 stands for no snapshot, as opposed to 0 for one taken of an empty inventory.
    m_nSnapshotCount = -1;
}

void CWeaponInventory::GenerateSnapshot() {
    DeleteSnapshot();
    const int owned = Size();
    m_pSnapshot = new (std::nothrow) cWeaponInventoryItem::sInventoryItemData[static_cast<size_t>(owned > 0 ? owned : 1)];
    if (m_pSnapshot == nullptr) return;
    m_nSnapshotCount = 0;
    CPool<cWeaponInventoryItem, cWeaponInventoryItem>* pool = InventoryPool();
    for (int slot = 0; pool != nullptr && slot < pool->GetSize() && m_nSnapshotCount < owned; ++slot) {
        const cWeaponInventoryItem* item = Get(slot);
        if (item == nullptr) continue;
        m_pSnapshot[m_nSnapshotCount++] = {item->m_nCount, item->m_nModel, item->m_Flags};
    }
}

// Clears first, so without a snapshot the inventory ends up empty. The snapshot itself is kept and
// can be restored again.
void CWeaponInventory::RestoreFromSnapshot() {
    Clear();
    if (m_pSnapshot == nullptr) return;
    for (int i = 0; i < m_nSnapshotCount; ++i) Add(m_pSnapshot[i].model, m_pSnapshot[i].count, false, false);
}

// Writes each record as eight bytes, model then count, and closes with a pair of -1 and 0. Two
// records fill offsets 0 and 8 from kItems, with the closing pair at 16. Records beyond kEntries
// are left out, and a full list needs room for one more pair behind it.
void CWeaponInventory::SaveToMemoryCard(SWeaponSaveData& data) {
    WriteSaveRecordHeader(data.bytes, SWeaponSaveData::kForm);
    IteratorReset();
    uint32_t written = 0;
    uint8_t* at = data.bytes + SWeaponSaveData::kItems;
    while (written < SWeaponSaveData::kEntries) {
        const cWeaponInventoryItem* item = IteratorNext();
        if (item == nullptr) break;
        ByteReader::PutBE32(at, static_cast<uint32_t>(static_cast<int32_t>(item->m_nModel)));
        ByteReader::PutBE32(at + 4, static_cast<uint32_t>(static_cast<int32_t>(item->m_nCount)));
        at += 8;
        ++written;
    }
    // The loop may have stopped at the limit with the iterator still inside the pool.
    IteratorReset();
    ByteReader::PutBE32(at, static_cast<uint32_t>(-1));
    ByteReader::PutBE32(at + 4, 0);
}

// The old contents are gone even when the header is refused, so a bad save gives an empty
// inventory.
void CWeaponInventory::LoadFromMemoryCard(const SWeaponSaveData& data) {
    Clear();
    if (!SaveRecordHeaderValid(data.bytes, SWeaponSaveData::kForm)) return;
    ByteReader in(data.bytes, SWeaponSaveData::kSize);
    in.Seek(SWeaponSaveData::kItems);
    m_bLoading = true;
    for (uint32_t i = 0; i < SWeaponSaveData::kEntries; ++i) {
        // Both values are read before either is tested, so skipping a pair leaves the reader at
        // the start of the next.
        const int32_t model = in.S32();
        const int32_t count = in.S32();
        if (model == -1) break;
        // A model outside the 16-bit field cannot be one we wrote.
        if (model < 0 || model > INT16_MAX) continue;
        // Goes straight to NewRecord, without the category test that Add would lead to.
        if (cWeaponInventoryItem* item = NewRecord(model)) item->SetCount(count, false, false);
    }
    m_bLoading = false;
}
