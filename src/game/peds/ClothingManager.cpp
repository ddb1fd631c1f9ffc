/*
 * Holds the player's clothing state in one object and answers questions about it. Worn items
 * change singly, by outfit or from a backup, and each of these paths ends in RebuildDerivedData,
 * which recomputes warmth and visible tattoos from currentItems. Items are looked up in the
 * separately loaded catalogue, so operations that need it return early while none is installed;
 * whatever was copied out of it stays usable afterwards. Ownership is a packed list kept apart
 * from what is worn, and each kind of iteration keeps its position in a member of the object.
 */
#include "game/peds/ClothingManager.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Trace.h"
#include "formats/ClothFiles.h"
#include "game/core/HudService.h"
#include "game/core/StoreScreenFactory.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/peds/detail/PedTableFile.h"

CClothingManager* CClothingManager::g_pClothingManager = nullptr;
CBackupClothingData g_ScriptBackupClothingData;

CClothingManager* CClothingManager::getInstance() {
    if (g_pClothingManager == nullptr) g_pClothingManager = new CClothingManager();
    return g_pClothingManager;
}

void CClothingManager::Init() {
    MARROWFEN_TRACE("CClothingManager::Init");
    getInstance()->InitState();
}

void CClothingManager::InitState() {
    // Fresh items, not only reset ones: a new game must not count the last
    // game's warmth.
    for (CClothingItem& item : currentItems) item = CClothingItem();
    for (CClothingItemKey& key : ownedItems) key = CClothingItemKey();
    // The count must be zero before the GiveClothing calls below, since they append at ownedCount
    // and search only the entries before it.
    ownedCount = 0;
    for (CTattoo& tattoo : tattoos) tattoo.Reset();
    tattooCount = 0;
    for (COutfit& outfit : outfits) outfit.Reset();
    selectedOutfit = -1;
    COutfit& custom = outfits[kCustomOutfit];
    custom.Init("Custom Outfit", "CLT_CUS_OFIT", false);
    custom.Set(COutfit::kAvailable, true);
    custom.Set(COutfit::kCustom, true);
    // SetSelectedOutfitIndex copies an outfit's items only when this flag is set, so a backup
    // taken with the custom outfit selected keeps the items that were actually worn.
    custom.Set(COutfit::kAppliesItems, false);
    hair = CClothingItem();
    CClothingItemKey key;
    key.Init(CClothingItem::ms_iHairHash, ClothingEnum::HEAD);
    GiveClothing(key, false);
    key.Init(CClothingItem::ms_iNoneHash, ClothingEnum::LEFT_WRIST);
    GiveClothing(key, false);
    key.Init(CClothingItem::ms_iNoneHash, ClothingEnum::RIGHT_WRIST);
    GiveClothing(key, false);
    // Taken straight after the three starting keys (hair and two empty wrists) went into the
    // emptied list, so it counts just those and nothing acquired later.
    defaultItemCount = ownedCount;
    for (int i = 0; i < kLockCount; ++i) wardrobeLocks[i] = storeLocks[i] = 0;
    exitAllowed = 1;
    savedMaxHealth = -1.0f;
    LoadClothingOpinionData();
    totalWarmth = 0;
}

void CClothingManager::Update() {
    MARROWFEN_TRACE("CClothingManager::Update");
    if (g_ClothingManagerImpl != nullptr) g_ClothingManagerImpl->Update();
}

void CClothingManager::LoadClothingOverlay() {
    // The catalogue is installed and loaded before the store screens are made; unloading runs the
    // other way round.
    SetImpl(new ClothingManagerImpl());
    g_ClothingManagerImpl->LoadAllClothing();
    // The barber, clothing-store and tattoo screens come with the overlay.
    if (IStoreScreenFactory* screens = StoreScreenFactory(); screens != nullptr) screens->MakeStoreScreens();
}

void CClothingManager::UnloadClothingOverlay() {
    // The screens go first, while the catalogue still exists; SetImpl(nullptr) deletes it last.
    if (IStoreScreenFactory* screens = StoreScreenFactory(); screens != nullptr) screens->DropStoreScreens();
    if (g_ClothingManagerImpl != nullptr) g_ClothingManagerImpl->UnloadAllClothing();
    SetImpl(nullptr);
}

ClothingManagerImpl* CClothingManager::GetImpl() { return g_ClothingManagerImpl; }

void CClothingManager::SetImpl(ClothingManagerImpl* impl) {
    // Installing the object already in place must do nothing, or the delete below would free it
    // and the pointer would be left dangling. The manager owns whatever is installed.
    if (impl == g_ClothingManagerImpl) return;
    delete g_ClothingManagerImpl;
    g_ClothingManagerImpl = impl;
}

void CClothingManager::LoadClothingOpinionData() {
    std::string text;
    // A failed read still goes on to the loader with no text. It sets the whole table to NEUTRAL
    // before parsing, so opinions from an earlier load do not linger.
    if (!ReadPedTableFile(formats::kClothingOpinionFile, formats::kClothTableMaxSize, text)) text.clear();
    LoadClothingOpinionData(text.data(), text.size(), formats::kClothingOpinionFile);
}

void CClothingManager::LoadClothingOpinionData(const char* text, size_t size, const char* file) {
    for (auto& row : opinions) {
        for (int32_t& cell : row) cell = ClothingOpinionTypeEnum::NEUTRAL;
    }
    const std::vector<formats::ClothOpinionLine> rows = formats::ReadClothingOpinions(text, size, file);
    if (rows.size() > size_t(kOpinionRows)) {
        // The row at index kOpinionRows is the first surplus one, and the size check above
        // guarantees that it exists.
        std::fprintf(stderr, "%s: %zu opinion lines, the table holds %d; line %d on are ignored\n", file,
                     rows.size(), kOpinionRows, rows[kOpinionRows].line);
    }
    // The row number is the ped type: line r of the result fills opinions[r], which the queries
    // read as opinions[pedType]. Removing a line from the data therefore shifts the opinions of
    // every type after it.
    for (size_t r = 0; r < rows.size() && r < size_t(kOpinionRows); ++r) {
        for (int style = 0; style < rows[r].found; ++style) {
            opinions[r][style] = ClothingOpinionTypeEnum::GetType_NoCase(rows[r].words[style].c_str());
        }
    }
}

// Warmth is summed and flags are merged over the worn items only; the separate hair item adds to
// neither. One long-sleeved item hides all tattoos, so the count stays 0. With short sleeves and
// three tattoos, one of them at kShortSleeveCovered, the count is 2.
void CClothingManager::RebuildDerivedData() {
    totalWarmth = 0;
    uint8_t flags = 0;
    for (const CClothingItem& item : currentItems) {
        totalWarmth += item.warmth;
        flags |= item.flags;
    }
    visibleTattooCount = 0;
    if ((flags & kClothLongSleeve) != 0) return;
    for (int i = 0; i < tattooCount; ++i) {
        if ((flags & kClothShortSleeve) != 0 && tattoos[i].location == TattooLocationEnum::kShortSleeveCovered) {
            continue;
        }
        ++visibleTattooCount;
    }
}

bool CClothingManager::IsOwned(const CClothingItemKey& key) const {
    for (int i = 0; i < ownedCount; ++i) {
        if (ownedItems[i] == key) return true;
    }
    return false;
}

void CClothingManager::GiveClothing(const CClothingItemKey& key, bool notify) {
    // Refusing a key that is already held keeps the list free of repeats and means the HUD hears
    // only of real additions.
    if (IsOwned(key)) return;
    if (ownedCount >= kOwnedCapacity) {
        std::fprintf(stderr, "clothing: the player owns %d items already; item %08x is not given\n", kOwnedCapacity,
                     key.nameHash);
        return;
    }
    ownedItems[ownedCount++] = key;
    if (notify) HudService().RegisterClothingChange(key.slot, key.nameHash);
}

void CClothingManager::RemoveClothing(const CClothingItemKey& key) {
    for (int i = 0; i < ownedCount; ++i) {
        if (!(ownedItems[i] == key)) continue;
        // Closing the gap keeps the list packed and in order, as IsOwned and the iterator rely on
        // the first ownedCount entries. Removing during an iteration skips one: after index 4 is
        // returned the position is 5, and removing 4 moves the old entry 5 down to 4.
        for (int j = i + 1; j < ownedCount; ++j) ownedItems[j - 1] = ownedItems[j];
        --ownedCount;
        ownedItems[ownedCount] = CClothingItemKey();
        return;
    }
}

void CClothingManager::SetCurrentClothingItem(const CClothingItemKey& key) {
    // The slot comes from the caller's key and is used as an index, so it is checked first.
    // Ownership is not checked here, and selectedOutfit stays as it was.
    if (g_ClothingManagerImpl == nullptr || key.slot < 0 || key.slot >= ClothingEnum::kCount) return;
    currentItems[key.slot] = g_ClothingManagerImpl->GetClothingItemFromKey(key);
    RebuildDerivedData();
}

// No rebuild is needed, because warmth and sleeve flags come from currentItems alone.
void CClothingManager::SetHair(unsigned int hash) {
    if (g_ClothingManagerImpl == nullptr) return;
    hair = g_ClothingManagerImpl->GetHairFromHash(hash);
}

void CClothingManager::GiveTattoo(const CTattoo& tattoo) {
    if (tattooCount >= kTattooCapacity) {
        std::fprintf(stderr, "clothing: the player has %d tattoos already; tattoo %08x is not given\n",
                     kTattooCapacity, tattoo.nameHash);
        return;
    }
    tattoos[tattooCount++] = tattoo;
}

COutfit* CClothingManager::GetOutfit(unsigned int nameHash) {
    for (COutfit& outfit : outfits) {
        if (outfit.nameHash == nameHash) return &outfit;
    }
    return nullptr;
}

COutfit* CClothingManager::GetCurrentOutfit() {
    // An index of -1 means that no outfit is selected, and callers get null for it.
    return selectedOutfit >= 0 && selectedOutfit < kOutfitCount ? &outfits[selectedOutfit] : nullptr;
}

const COutfit* CClothingManager::GetCurrentOutfit() const {
    return selectedOutfit >= 0 && selectedOutfit < kOutfitCount ? &outfits[selectedOutfit] : nullptr;
}

bool CClothingManager::IsWearingOutfit(unsigned int nameHash) const {
    const COutfit* outfit = GetCurrentOutfit();
    return outfit != nullptr && outfit->nameHash == nameHash;
}

void CClothingManager::SetupOutfit(const char* name, const char* labelKey, const char* head, const char* torso,
                                   const char* leftWrist, const char* rightWrist, const char* legs,
                                   const char* feet, bool unused, bool costume) {
    (void)unused;
    // Leaving before Init keeps the outfit slot free when there is no catalogue to supply its
    // items.
    if (g_ClothingManagerImpl == nullptr) return;
    for (COutfit& outfit : outfits) {
        if (outfit.Has(COutfit::kDefined)) continue;
        outfit.Init(name, labelKey, costume);
        // The order must match the slot values of ClothingEnum, because the loop uses the array
        // position as the slot. A null name gives a key with hash 0.
        const char* names[ClothingEnum::kCount] = {head, torso, leftWrist, rightWrist, legs, feet};
        for (int slot = 0; slot < ClothingEnum::kCount; ++slot) {
            CClothingItemKey key;
            key.Init(names[slot] != nullptr ? HashUCstring(names[slot]) : 0u, static_cast<ClothingEnum::Enum>(slot));
            outfit.items[slot] = g_ClothingManagerImpl->GetClothingItemFromKey(key);
        }
        return;
    }
}

// Copies only; the callers run RebuildDerivedData afterwards, and without it warmth and visible
// tattoos would still describe the previous clothes.
void CClothingManager::WearItems(const CClothingItem (&items)[ClothingEnum::kCount]) {
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) currentItems[slot] = items[slot];
}

void CClothingManager::SetCurrentOutfit(unsigned int nameHash, bool keepUnselected) {
    for (int i = 0; i < kOutfitCount; ++i) {
        if (outfits[i].nameHash != nameHash) continue;
        WearItems(outfits[i].items);
        RebuildDerivedData();
        // With keepUnselected the clothes are put on but no outfit counts as current, so
        // IsWearingOutfit answers false and a later backup is restored item by item.
        selectedOutfit = keepUnselected ? -1 : i;
        return;
    }
}

void CClothingManager::SaveCurrentClothingItemsToOutfit(int index) {
    if (index < 0 || index >= kOutfitCount) return;
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) outfits[index].items[slot] = currentItems[slot];
    // The saved outfit takes over the costume mark of the selected one. With nothing selected, it
    // keeps the mark it had.
    if (const COutfit* worn = GetCurrentOutfit(); worn != nullptr) {
        outfits[index].Set(COutfit::kCostume, worn->Has(COutfit::kCostume));
    }
}

bool CClothingManager::HasAllOutfitComponents(const COutfit& outfit) const {
    if (outfit.Has(COutfit::kAvailable)) return true;
    for (const CClothingItem& item : outfit.items) {
        // The head piece is never required, and a hash of 0 stands for a slot that needs nothing.
        // An outfit marked available passes above without any ownership test.
        if (item.slot != ClothingEnum::HEAD && item.nameHash != 0 && !IsOwned(item.Key())) return false;
    }
    return true;
}

void CClothingManager::GiveOutfitComponents(const COutfit& outfit, bool notify) {
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) {
        const CClothingItem& item = outfit.items[slot];
        const CClothingItemKey key = item.Key();
        if (IsOwned(key)) continue;
        // A costume hands over its head piece at most; its other five slots are skipped, so owning
        // them separately is not a side effect of getting the costume.
        if (slot != ClothingEnum::HEAD && outfit.Has(COutfit::kCostume)) continue;
        if ((item.flags & kClothUngiveable) != 0) continue;
        GiveClothing(key, notify);
    }
}

bool CClothingManager::IsWearingGimmickClothing() const {
    for (const CClothingItem& item : currentItems) {
        if (item.styleType == ClothingStyleTypeEnum::GIMMICK) return true;
    }
    return false;
}

// Goes by the selected outfit and not by the pieces: the same clothes worn while selectedOutfit is
// -1 do not count.
bool CClothingManager::IsWearingOrderlyOutfit() const { return IsWearingOutfit(COutfit::ms_iOrderlyHash); }

bool CClothingManager::IsWearingNinjaOutfit() const {
    return IsWearingOutfit(COutfit::ms_iNinja_BLKHash) || IsWearingOutfit(COutfit::ms_iNinja_WHTHash) ||
           IsWearingOutfit(COutfit::ms_iNinja_REDHash);
}

float CClothingManager::GetCameraRiseForHat() const {
    struct HatRise {
        const char* name;
        float rise;
    };
    static const HatRise kHatRises[] = {
        {"SP_Fries_H", 1.7f},   {"SP_Duncehat", 1.7f}, {"C_StrangeHat", 1.35f}, {"SP_Gnome_H", 1.35f},
        {"C_CanadaHat", 1.35f}, {"SP_Mascot_H", 1.2f}, {"SP_DM_H", 1.2f},       {"SP_PirateHat", 1.2f},
    };
    const uint32_t head = currentItems[ClothingEnum::HEAD].nameHash;
    for (const HatRise& hat : kHatRises) {
        // The names are hashed at each call and compared with the worn head item; a head item
        // outside the table gets 1.0.
        if (head == HashUCstring(hat.name)) return hat.rise;
    }
    return 1.0f;
}

int CClothingManager::GetAverageClothingStyleType() const {
    int counts[ClothingStyleTypeEnum::kCount] = {};
    // The wrists are left out, so at most four items are counted.
    for (int slot : {ClothingEnum::HEAD, ClothingEnum::TORSO, ClothingEnum::LEGS, ClothingEnum::FEET}) {
        const int style = currentItems[slot].styleType;
        // Styles outside the table (damaged data) count nowhere.
        if (style >= 0 && style < ClothingStyleTypeEnum::kCount) ++counts[style];
    }
    using S = ClothingStyleTypeEnum;
    // These styles have no result of their own and strengthen CASUAL instead: one NERD, one JOCK
    // and two STREET items give CASUAL 2 against 1 and 1, so the answer is CASUAL.
    counts[S::CASUAL] += counts[S::STREET] + counts[S::UNIFORM] + counts[S::GIMMICK] + counts[S::MASCOT];
    int best = S::CASUAL;
    for (int style : {S::NERD, S::PREP, S::GREASER, S::JOCK, S::DROPOUT}) {
        // The comparison lets a tie go to the later candidate. Two CASUAL and two NERD items give
        // NERD; two PREP and two JOCK items give JOCK, as it comes later in the list.
        if (counts[style] >= counts[best]) best = style;
    }
    return best;
}

int CClothingManager::GetClothingOpinionByPedType(ClothingEnum::Enum slot, int pedType) const {
    if (slot < 0 || slot >= ClothingEnum::kCount) return ClothingOpinionTypeEnum::NEUTRAL;
    const int style = currentItems[slot].styleType;
    // Both table indexes are checked, the style because it comes from item data and the ped type
    // because it comes from the caller.
    if (style < 0 || style >= ClothingStyleTypeEnum::kCount || pedType < 0 || pedType >= kOpinionRows) {
        return ClothingOpinionTypeEnum::NEUTRAL;
    }
    return opinions[pedType][style];
}

int CClothingManager::GetHairOpinionByPedType(int pedType) const {
    const int style = hair.styleType;
    if (style < 0 || style >= ClothingStyleTypeEnum::kCount || pedType < 0 || pedType >= kOpinionRows) {
        return ClothingOpinionTypeEnum::NEUTRAL;
    }
    return opinions[pedType][style];
}

int CClothingManager::GetTattooOpinionByPedType(int pedType) const {
    // All tattoos share one style column, so the answer depends on whether any is visible and not
    // on which one it is.
    if (visibleTattooCount <= 0 || pedType < 0 || pedType >= kOpinionRows) return ClothingOpinionTypeEnum::NEUTRAL;
    return opinions[pedType][ClothingStyleTypeEnum::TATTOO];
}

const CClothingItemKey* CClothingManager::OwnedClothingItemIteratorNext(int* index) {
    if (ownedIterator >= 0 && ownedIterator < ownedCount) {
        if (index != nullptr) *index = ownedIterator;
        return &ownedItems[ownedIterator++];
    }
    // Setting the position to -1 makes further calls return null until the caller starts again.
    // The position is shared by both overloads, so nested walks over the owned items would disturb
    // each other.
    ownedIterator = -1;
    return nullptr;
}

// Keys of other slots are stepped over, and each step also writes index. When null is returned,
// index may therefore hold the last key passed over, so test the pointer and not the index.
const CClothingItemKey* CClothingManager::OwnedClothingItemIteratorNext(ClothingEnum::Enum slot, int* index) {
    const CClothingItemKey* key = OwnedClothingItemIteratorNext(index);
    while (key != nullptr && key->slot != slot) key = OwnedClothingItemIteratorNext(index);
    return key;
}

COutfit* CClothingManager::OutfitIteratorNext(int* index) {
    for (int i = outfitIterator; i >= 0 && i < kOutfitCount; ++i) {
        if (!outfits[i].Has(COutfit::kDefined)) continue;
        if (index != nullptr) *index = i;
        // The position is the next index to examine, not the last one returned. After outfit 5 is
        // returned it is 6, and since OutfitIteratorPrev shares it, a change of direction starts
        // at 6.
        outfitIterator = i + 1;
        return &outfits[i];
    }
    outfitIterator = -1;
    return nullptr;
}

COutfit* CClothingManager::OutfitIteratorPrev(int* index) {
    for (int i = outfitIterator; i >= 0 && i < kOutfitCount; --i) {
        if (!outfits[i].Has(COutfit::kDefined)) continue;
        if (index != nullptr) *index = i;
        // After index 0 the position becomes -1, which ends the walk at the next call.
        outfitIterator = i - 1;
        return &outfits[i];
    }
    outfitIterator = -1;
    return nullptr;
}

COutfit* CClothingManager::OutfitIteratorNextAvail(int* index) {
    COutfit* outfit = OutfitIteratorNext(index);
    while (outfit != nullptr && !outfit->Has(COutfit::kAvailable)) outfit = OutfitIteratorNext(index);
    return outfit;
}

COutfit* CClothingManager::OutfitIteratorPrevAvail(int* index) {
    COutfit* outfit = OutfitIteratorPrev(index);
    while (outfit != nullptr && !outfit->Has(COutfit::kAvailable)) outfit = OutfitIteratorPrev(index);
    return outfit;
}

const CTattoo* CClothingManager::TattooIteratorNext(int* index) {
    if (tattooIterator >= 0 && tattooIterator < kTattooCapacity && tattooIterator < tattooCount) {
        if (index != nullptr) *index = tattooIterator;
        return &tattoos[tattooIterator++];
    }
    tattooIterator = -1;
    return nullptr;
}

void CClothingManager::BackupClothing(CBackupClothingData& backup) const {
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) backup.items[slot] = currentItems[slot];
    // This must follow the copy of the worn items, because it may replace them in the backup with
    // the selected outfit's own items.
    backup.SetSelectedOutfitIndex(selectedOutfit);
    backup.hair = hair;
}

void CBackupClothingData::SetSelectedOutfitIndex(int index) {
    selectedOutfit = index;
    if (index < 0 || index >= CClothingManager::kOutfitCount) return;
    const COutfit& outfit = CClothingManager::getInstance()->outfits[index];
    if (!outfit.Has(COutfit::kDefined) || !outfit.Has(COutfit::kAppliesItems)) return;
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) items[slot] = outfit.items[slot];
}

// With no outfit selected, the backup's items are worn. A defined outfit that applies its items is
// worn as it stands in outfits now, so changes made to it since the backup show up. No catalogue
// is needed, as whole items are copied.
void CClothingManager::RestoreClothing(const CBackupClothingData& backup) {
    selectedOutfit = backup.selectedOutfit;
    if (selectedOutfit < 0) {
        WearItems(backup.items);
    } else if (selectedOutfit < kOutfitCount && outfits[selectedOutfit].Has(COutfit::kDefined) &&
               outfits[selectedOutfit].Has(COutfit::kAppliesItems)) {
        WearItems(outfits[selectedOutfit].items);
    }
    hair = backup.hair;
    RebuildDerivedData();
}
