/*
 * Keeps the number carried of each item in one static array, mItems, and lets the game change,
 * query and save those numbers. The calls that change a count turn the model into an item id,
 * bring the new count into range through Clamped and pass the old and new counts to HUDInventory
 * for the notice. Questions about an item's nature go through Butes to its tuning record instead
 * and do not touch the counts. Loading clears the array first and fills it only once the whole
 * record has been checked.
 */
#include "game/hud/HUDItems.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "base/ByteReader.h"
#include "base/Trace.h"
#include "game/core/ModelIndices.h"
#include "game/core/StatsSink.h"
#include "game/hud/HUDInventory.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/World.h"

namespace {

constexpr int kBoxOfChocolatesStat = 37;
constexpr int kFlowersStat = 39;
constexpr int kTicketsStat = 230;
constexpr int kItemKindMission = 2;
constexpr int kItemKindGift = 3;

std::atomic<bool> s_bSaidBadItem{false};

}  // namespace

int cHUDItems::GetItemID(int value) {
    if (value >= 0 && value < kItems) return value;
    const int id = value - MI_FIRSTOBJECT;
    // With MI_FIRSTOBJECT at 500, for example, model 503 gives id 3. The index is tested as well
    // because it is negative while no model list is loaded.
    if (MI_FIRSTOBJECT >= 0 && id >= 0 && id < kItems) return id;
    // The exchange answers the old flag, so only the first bad value is printed, even with several
    // threads calling.
    if (!s_bSaidBadItem.exchange(true))
        std::fprintf(stderr, "items: %d is neither an item id nor an item model; item 0 is used\n", value);
    return 0;
}

const ObjectButes* cHUDItems::Butes(int itemId) {
    // Ids only: an item model of 80 or more gets null here, so IsMissionObject and IsGiftItem
    // answer false for it.
    if (itemId < 0 || itemId >= kItems || MI_FIRSTOBJECT < 0) return nullptr;
    return CModelInfo::Butes(MI_FIRSTOBJECT + itemId);
}

int cHUDItems::Clamped(int model, float count) {
    const ObjectButes* butes = CModelInfo::Butes(model);
    const float most = butes != nullptr ? float(butes->m_nMaxCarried) : 0.0f;
    // A missing record gives a maximum of 0, and the count then becomes 0. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp does not allow.
    return int(std::clamp(count, 0.0f, std::max(most, 0.0f)));
}

void cHUDItems::AddItem(int model, int delta, bool notify, bool forceNotice) {
    const int id = GetItemID(model);
    // Without a model list no item is special (the unset indexes are -1).
    const int item = MI_FIRSTOBJECT >= 0 ? MI_FIRSTOBJECT + id : -2;
    // The statistics take the delta as given, before the count is capped, so they move even when
    // the count cannot.
    if (item == MI_ITEM_BOC) StatsSink().AddToStat(kBoxOfChocolatesStat, delta);
    if (item == MI_ITEM_FLOWER) StatsSink().AddToStat(kFlowersStat, delta);
    if (item == MI_ITEM_TICKET) StatsSink().AddToStat(kTicketsStat, delta);
    if (item == MI_ITEM_SODA_BIGGULP) {
        if (CWorld::Player.GetPhysicalState() != 0) CWorld::Player.SetCheatTiredEffect(true, 0, 1);
        HUDInventory::RegisterInventoryChange(item, 0, 1, false);
        return;
    }
    const int old = mItems[id];
    // Added as floats, so a huge delta cannot overflow an int before the clamp. With 8 held and a
    // maximum of 10, +5 gives 13 and is stored as 10.
    mItems[id] = Clamped(model, float(old) + float(delta));
    if (notify) HUDInventory::RegisterInventoryChange(model, old, mItems[id], forceNotice);
}

void cHUDItems::RemoveItem(int model) {
    const int id = GetItemID(model);
    if (mItems[id] <= 0) return;
    --mItems[id];
    HUDInventory::RegisterInventoryChange(model, mItems[id] + 1, mItems[id], false);
}

void cHUDItems::SetNumber(int model, int count) {
    const int id = GetItemID(model);
    const int old = mItems[id];
    mItems[id] = Clamped(model, float(count));
    HUDInventory::RegisterInventoryChange(model, old, mItems[id], false);
}

int cHUDItems::GetNumber(int model) {
    const int id = GetItemID(model);
    return mItems[id];
}

int cHUDItems::HasItemOfGiftType(int type) {
    for (int id = 0; id <= MI_LASTOBJECT - MI_FIRSTOBJECT && id < kItems; ++id) {
        const ObjectButes* butes = Butes(id);
        if (mItems[id] > 0 && butes != nullptr && butes->m_nGiftType == type) return id;
    }
    return -1;
}

bool cHUDItems::IsMissionObject(int itemId) {
    const ObjectButes* butes = Butes(itemId);
    return butes != nullptr && butes->m_nItemKind == kItemKindMission;
}

bool cHUDItems::IsGiftItem(int itemId) {
    const ObjectButes* butes = Butes(itemId);
    return butes != nullptr && butes->m_nItemKind == kItemKindGift;
}

const char* cHUDItems::GetItemDescription(int itemId) {
    const ObjectButes* butes = Butes(itemId);
    return butes != nullptr ? butes->m_sDescriptionKey.GetString() : nullptr;
}

void cHUDItems::Init() {
    MARROWFEN_TRACE("cHUDItems::Init");
    Reset();
}

void cHUDItems::Reset() { std::fill(std::begin(mItems), std::end(mItems), 0); }

void cHUDItems::SaveToMemoryCard(NSaveDataStructures::SItemsSaveData& record) {
    using NSaveDataStructures::SItemsSaveData;
    WriteSaveRecordHeader(record.bytes, SItemsSaveData::kForm);
    uint8_t* at = record.bytes + SItemsSaveData::kCounts;
    for (int count : mItems) {
        ByteReader::PutBE32(at, uint32_t(count));
        at += 4;
    }
}

bool cHUDItems::LoadFromMemoryCard(const NSaveDataStructures::SItemsSaveData& record) {
    using NSaveDataStructures::SItemsSaveData;
    Reset();
    bool good = SaveRecordHeaderValid(record.bytes, SItemsSaveData::kForm);
    // Read into a local array so that a bad count late in the record cannot leave mItems half
    // filled.
    int counts[kItems] = {};
    ByteReader in(record.bytes, SItemsSaveData::kSize);
    in.Seek(SItemsSaveData::kCounts);
    for (int& count : counts) {
        count = in.S32();
        good = good && count >= 0;
    }
    if (!good || !in.Ok()) {
        std::fprintf(stderr, "%s: the saved items are damaged and were not loaded; none are carried\n",
                     SItemsSaveData::kName);
        return false;
    }
    for (int id = 0; id <= MI_LASTOBJECT - MI_FIRSTOBJECT && id < kItems; ++id) mItems[id] = counts[id];
    return true;
}
