#pragma once
// The player's wardrobe: what he wears, owns, the outfits, tattoos and hair,
// what is derived from them, the opinion table of "Config/Dat/clthopin.dat",
// the wardrobe and store locks and the collection counters. One object for
// the whole run; it needs the catalogue (ClothingManagerImpl) only where an
// operation looks an item up, and does nothing there while it is unloaded.
#include <cstddef>
#include <cstdint>

#include "game/peds/PedEnums.h"
#include "game/peds/clothing/ClothingTypes.h"

class ClothingManagerImpl;
class CBackupClothingData;
class CClump;
class CPhysical;

namespace NSaveDataStructures {
struct SClothingSaveData;
}

class CClothingManager {
public:
    static constexpr int kOwnedCapacity = 375;
    static constexpr int kOutfitCount = 35;
    static constexpr int kCustomOutfit = 34;
    static constexpr int kTattooCapacity = 40;
    static constexpr int kOpinionRows = PedTypeEnum::kCount;
    static constexpr int kLockCount = ClothingEnum::kCount + 1;  // the seventh locks outfits
    static constexpr int kDefaultItems = 3;

    static CClothingManager* g_pClothingManager;
    static CClothingManager* getInstance();

    // The fresh wardrobe of a new game (and the opinion table read again).
    static void Init();
    // Once a frame: the loaded catalogue's update.
    static void Update();
    static void LoadClothingOverlay();
    static void UnloadClothingOverlay();
    static ClothingManagerImpl* GetImpl();
    // Deletes the installed catalogue and installs impl.
    static void SetImpl(ClothingManagerImpl* impl);

    void LoadClothingOpinionData();
    // The same from a text in memory; rows not given (and cells missing from
    // a short line) are NEUTRAL.
    void LoadClothingOpinionData(const char* text, size_t size, const char* file);
    // Installs a newly built clump as the model of the entity's model info
    // and remakes the entity's render object, its animation kept.
    static void SetupPed(CPhysical* entity, CClump* clump);
    // Warmth and visible tattoos, after every change of worn items.
    void RebuildDerivedData();

    // Ownership and wearing.
    bool IsOwned(const CClothingItemKey& key) const;
    void GiveClothing(const CClothingItemKey& key, bool notify);
    void RemoveClothing(const CClothingItemKey& key);
    void SetCurrentClothingItem(const CClothingItemKey& key);
    void SetHair(unsigned int hash);
    void GiveTattoo(const CTattoo& tattoo);

    // Outfits.
    COutfit* GetOutfit(unsigned int nameHash);
    COutfit* GetCurrentOutfit();
    const COutfit* GetCurrentOutfit() const;
    bool IsWearingOutfit(unsigned int nameHash) const;
    void SetupOutfit(const char* name, const char* labelKey, const char* head, const char* torso,
                     const char* leftWrist, const char* rightWrist, const char* legs, const char* feet, bool unused,
                     bool costume);
    void SetCurrentOutfit(unsigned int nameHash, bool keepUnselected);
    void SaveCurrentClothingItemsToOutfit(int index);
    bool HasAllOutfitComponents(const COutfit& outfit) const;
    void GiveOutfitComponents(const COutfit& outfit, bool notify);

    // Special clothing queries.
    bool IsWearingGimmickClothing() const;
    bool IsWearingOrderlyOutfit() const;
    bool IsWearingNinjaOutfit() const;
    float GetCameraRiseForHat() const;
    int GetAverageClothingStyleType() const;
    int GetClothingOpinionByPedType(ClothingEnum::Enum slot, int pedType) const;
    // What a ped type thinks of the hair style's style; NEUTRAL without one.
    int GetHairOpinionByPedType(int pedType) const;
    int GetTattooOpinionByPedType(int pedType) const;

    // Iterations: the caller starts one by setting its position to 0.
    const CClothingItemKey* OwnedClothingItemIteratorNext(int* index);
    const CClothingItemKey* OwnedClothingItemIteratorNext(ClothingEnum::Enum slot, int* index);
    COutfit* OutfitIteratorNext(int* index);
    COutfit* OutfitIteratorPrev(int* index);
    COutfit* OutfitIteratorNextAvail(int* index);
    COutfit* OutfitIteratorPrevAvail(int* index);
    const CTattoo* TattooIteratorNext(int* index);

    // Backups.
    void BackupClothing(CBackupClothingData& backup) const;
    void RestoreClothing(const CBackupClothingData& backup);

    // The save record: written whole; read only when its header, padding,
    // counts and every index, slot and style are sound, else left alone.
    void SaveToMemoryCard(NSaveDataStructures::SClothingSaveData& data) const;
    bool LoadFromMemoryCard(const NSaveDataStructures::SClothingSaveData& data);

    // The head slot shows the hair style ("hair") rather than a hat.
    bool IsWearingHaircut() const {
        return currentItems[ClothingEnum::HEAD].nameHash == CClothingItem::ms_iHairHash;
    }
    // A tattoo is held and the sleeves leave one in view.
    bool AreTattoosVisible() const { return tattooCount > 0 && visibleTattooCount > 0; }

    // Whether an item worn now carries the special-kiss flag.
    bool WearsSpecialKissItem() const {
        for (const CClothingItem& item : currentItems)
            if ((item.flags & kClothSpecialKiss) != 0) return true;
        return false;
    }

    CClothingItem currentItems[ClothingEnum::kCount];
    CClothingItemKey ownedItems[kOwnedCapacity];
    int32_t ownedCount = 0;
    CClothingItem hair;
    COutfit outfits[kOutfitCount];
    int32_t selectedOutfit = -1;
    CTattoo tattoos[kTattooCapacity];
    int32_t tattooCount = 0;
    int32_t ownedIterator = -1;
    int32_t outfitIterator = -1;
    int32_t tattooIterator = -1;
    int32_t totalWarmth = 0;
    int32_t visibleTattooCount = 0;
    uint8_t rebuildRequested = 0;
    int32_t opinions[kOpinionRows][ClothingStyleTypeEnum::kCount] = {};
    uint8_t wardrobeLocks[kLockCount] = {};
    uint8_t storeLocks[kLockCount] = {};
    uint8_t exitAllowed = 1;
    float savedMaxHealth = -1.0f;
    int32_t defaultItemCount = 0;
    int32_t catalogueGiveableCount = 0;
    int32_t catalogueInitialCount = 0;

private:
    void InitState();
    void WearItems(const CClothingItem (&items)[ClothingEnum::kCount]);
};

// A copy of the worn clothing, kept by the store screens and by the scripts'
// backup (g_ScriptBackupClothingData).
class CBackupClothingData {
public:
    CClothingItem items[ClothingEnum::kCount];
    int32_t selectedOutfit = -1;
    CClothingItem hair;

    // Stores the index; a defined outfit that applies its items puts them
    // into the backup.
    void SetSelectedOutfitIndex(int index);
};

extern CBackupClothingData g_ScriptBackupClothingData;
