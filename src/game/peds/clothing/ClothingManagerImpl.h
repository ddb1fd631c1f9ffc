#pragma once
// The clothing catalogue, read from "Config/Dat/Cloths.dat": a list of items
// per body slot and a seventh for the hair styles. It is a loadable overlay:
// it exists while a store screen is open, while a script needs it or while
// the player's model is rebuilt; the wardrobe (CClothingManager) keeps only
// hashes and copies, so it stays valid while this is unloaded.
#include <cstddef>
#include <memory>

#include "game/peds/clothing/ClothingTypes.h"

class CEntity;

class ClothingManagerImpl {
public:
    // The seventh list: the hair styles (their items carry slot HEAD).
    static constexpr int kHairList = ClothingEnum::kCount;
    static constexpr int kListCount = ClothingEnum::kCount + 1;
    static const int kListCapacity[kListCount];

    ClothingManagerImpl() = default;
    ClothingManagerImpl(const ClothingManagerImpl&) = delete;
    ClothingManagerImpl& operator=(const ClothingManagerImpl&) = delete;

    // Builds the catalogue from the disc's file; a missing, over-large or
    // damaged file leaves it empty with a message naming the file.
    void LoadAllClothing();
    // The same from a text already in memory (file names the messages).
    void LoadAllClothing(const char* text, size_t size, const char* file);
    void UnloadAllClothing();
    // Rebuilds the player's model when the wardrobe asked for it.
    void Update();

    // A copy of the key's catalogue item; a made-up item for "none" and
    // "hair" not in the catalogue; otherwise a reset item.
    CClothingItem GetClothingItemFromKey(const CClothingItemKey& key) const;
    // The first hair style with the hash, else a reset item.
    CClothingItem GetHairFromHash(const unsigned int& hash) const;
    // Every giveable item of the six slot lists, without notices, and every
    // outfit made available.
    void GivePlayerAllClothing();
    // Rebuilds the entity's model (the player ped, or the cutscene's player
    // object) from the worn clothing; nothing while the catalogue is empty.
    // False when the graphics lock could not be had: try again later.
    bool BuildPlayer(CEntity* entity);
    // The model and dictionary hash of each slot (0: nothing there) and the
    // held tattoos' hashes (tattooHashes holds the wardrobe's 40).
    static void GatherBuildHashes(const CEntity* entity, unsigned int (&partHashes)[ClothingEnum::kCount],
                                  unsigned int* tattooHashes, int* tattooCount);

    int GetItemCount(int list) const { return list >= 0 && list < kListCount ? itemCounts[list] : 0; }
    // Item i of a list; null outside the entries in use.
    const CClothingItem* GetItem(int list, int i) const;

private:
    std::unique_ptr<CClothingItem[]> itemLists[kListCount];
    int16_t itemCounts[kListCount] = {};
};

// The loaded catalogue, null while the overlay is not loaded.
extern ClothingManagerImpl* g_ClothingManagerImpl;
