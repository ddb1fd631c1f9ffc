/*
 * Fills seven fixed-capacity item lists from the catalogue text and answers lookups on them by
 * list index, by key or by hair hash. Loading allocates all the lists and counts their entries;
 * unloading frees them and zeroes the counts, which keeps the lookup loops from touching freed
 * arrays. Two totals are copied into the wardrobe, so they can still be read once the lists are
 * gone. Update polls the wardrobe's rebuild request and passes the player to BuildPlayer, which
 * does nothing until the lists have been allocated.
 */
#include "game/peds/clothing/ClothingManagerImpl.h"

#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "base/Trace.h"
#include "formats/ClothFiles.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/detail/PedTableFile.h"
#include "game/world/World.h"

ClothingManagerImpl* g_ClothingManagerImpl = nullptr;

// Indexed by slot number with hair last, so TORSO (1) has room for 130 items and kHairList for 80.
const int ClothingManagerImpl::kListCapacity[kListCount] = {100, 130, 35, 35, 75, 75, 80};

namespace {

struct ClothFlagWord {
    const char* word;
    uint8_t bit;
};

// Compared in this order; the first match counts.
constexpr ClothFlagWord kClothFlagWords[] = {
    {"BAREARM", kClothBareArm},         {"LONGSLEEVE", kClothLongSleeve},   {"SHORTSLEEVE", kClothShortSleeve},
    {"UNGIVEABLE", kClothUngiveable},   {"SPECIALKISS", kClothSpecialKiss}, {"INITIALCLOTHING", kClothInitialClothing},
};

// Ignores case and gives 0 for an unknown word, so OR-ing the result into an item's flags changes
// nothing.
uint8_t ClothFlagBit(const std::string& word) {
    for (const ClothFlagWord& flag : kClothFlagWords) {
        if (strcasecmp(word.c_str(), flag.word) == 0) return flag.bit;
    }
    return 0;
}

}  // namespace

void ClothingManagerImpl::LoadAllClothing() {
    std::string text;
    // After a failed read the empty text still goes through the loader, so the lists end up
    // allocated with counts of 0 rather than missing.
    if (!ReadPedTableFile(formats::kClothingCatalogueFile, formats::kClothTableMaxSize, text)) text.clear();
    LoadAllClothing(text.data(), text.size(), formats::kClothingCatalogueFile);
}

void ClothingManagerImpl::LoadAllClothing(const char* text, size_t size, const char* file) {
    for (int list = 0; list < kListCount; ++list) {
        // Fresh arrays replace those of an earlier load, so pointers handed out by GetItem before
        // this call are dead.
        itemLists[list] = std::make_unique<CClothingItem[]>(static_cast<size_t>(kListCapacity[list]));
        itemCounts[list] = 0;
    }
    int giveable = 0;
    int initial = 0;
    for (const formats::ClothCatalogueLine& line : formats::ReadClothingCatalogue(text, size, file)) {
        // Only the exact word names the hair list.
        const bool hair = line.slot == "HAIR";
        // Hair items take slot HEAD but are filed under kHairList, so the slot and the list index
        // differ for them alone.
        const int slot = hair ? ClothingEnum::HEAD : ClothingEnum::GetType(line.slot.c_str());
        if (slot < 0) {
            std::fprintf(stderr, "%s: line %d names no slot (\"%s\"); skipped\n", file, line.line,
                         line.slot.c_str());
            continue;
        }
        const int list = hair ? kHairList : slot;
        // A full list drops the line but not the load; later lines for other lists are still
        // taken.
        if (itemCounts[list] >= kListCapacity[list]) {
            std::fprintf(stderr, "%s: line %d: the %s list holds %d items; skipped\n", file, line.line,
                         hair ? "HAIR" : ClothingEnum::ClothingStrings[slot], kListCapacity[list]);
            continue;
        }
        int flags = 0;
        for (const std::string& word : line.flags) flags |= ClothFlagBit(word);
        const int style = ClothingStyleTypeEnum::GetType(line.style.c_str());
        itemLists[list][itemCounts[list]].Init(line.name.c_str(), static_cast<ClothingEnum::Enum>(slot),
                                               static_cast<ClothingStyleTypeEnum::Value>(style), line.warmth, flags);
        ++itemCounts[list];
        // Hair and ungiveable items stay out of both totals. Three torso lines, one plain, one
        // INITIALCLOTHING and one UNGIVEABLE, give giveable 2 and initial 1.
        if (!hair && (flags & kClothUngiveable) == 0) {
            ++giveable;
            if ((flags & kClothInitialClothing) != 0) ++initial;
        }
    }
    CClothingManager* wardrobe = CClothingManager::getInstance();
    wardrobe->catalogueGiveableCount = giveable;
    wardrobe->catalogueInitialCount = initial;
}

void ClothingManagerImpl::UnloadAllClothing() {
    for (int list = 0; list < kListCount; ++list) {
        itemLists[list].reset();
        itemCounts[list] = 0;
    }
}

void ClothingManagerImpl::Update() {
    CClothingManager* wardrobe = CClothingManager::getInstance();
    if (wardrobe->rebuildRequested == 0) return;
    CPed* player = FindPlayerPed();
    // A refused build leaves the request set. With no player the build is skipped and the request
    // is cleared.
    if (player != nullptr && !BuildPlayer(player)) return;  // asked again next update
    wardrobe->rebuildRequested = 0;
}

const CClothingItem* ClothingManagerImpl::GetItem(int list, int i) const {
    // The count check limits i to filled entries, not to the list's capacity. The pointer returned
    // lasts until the next load or unload.
    if (list < 0 || list >= kListCount || i < 0 || i >= itemCounts[list] || !itemLists[list]) return nullptr;
    return &itemLists[list][i];
}

CClothingItem ClothingManagerImpl::GetClothingItemFromKey(const CClothingItemKey& key) const {
    CClothingItem item;
    // Rejects slot -1 of a reset key before it is used as an index, and returns the default item.
    if (key.slot < 0 || key.slot >= ClothingEnum::kCount) return item;
    for (int i = 0; i < itemCounts[key.slot]; ++i) {
        if (itemLists[key.slot][i].nameHash == key.nameHash) return itemLists[key.slot][i];
    }
    // Reached only when the list has no such entry, so a catalogue line for either name wins. The
    // made-up item uses one hash for both names, as CClothingItem::Init does for these two.
    if (key.nameHash == CClothingItem::ms_iNoneHash || key.nameHash == CClothingItem::ms_iHairHash) {
        item.Init(key.nameHash, key.nameHash, static_cast<ClothingEnum::Enum>(key.slot),
                  static_cast<ClothingStyleTypeEnum::Value>(-1), 0, kClothInitialClothing);
    }
    return item;
}

// Hair needs its own search because a key with slot HEAD looks only in list 0.
CClothingItem ClothingManagerImpl::GetHairFromHash(const unsigned int& hash) const {
    for (int i = 0; i < itemCounts[kHairList]; ++i) {
        if (itemLists[kHairList][i].nameHash == hash) return itemLists[kHairList][i];
    }
    return CClothingItem();
}

void ClothingManagerImpl::GivePlayerAllClothing() {
    CClothingManager* wardrobe = CClothingManager::getInstance();
    // Stops before kHairList, so hair styles are not given.
    for (int list = 0; list < ClothingEnum::kCount; ++list) {
        for (int i = 0; i < itemCounts[list]; ++i) {
            const CClothingItem& item = itemLists[list][i];
            if ((item.flags & kClothUngiveable) != 0) continue;
            const CClothingItemKey key = item.Key();
            // The ownership test keeps an item the player already has from being given a second
            // time.
            if (!wardrobe->IsOwned(key)) wardrobe->GiveClothing(key, false);
        }
    }
    for (COutfit& outfit : wardrobe->outfits) outfit.Set(COutfit::kAvailable, true);
}
