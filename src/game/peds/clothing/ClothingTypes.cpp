/*
 * Turns clothing, outfit and tattoo names into the hashes by which the wardrobe, the catalogue and
 * the save record identify them. Items carry two hashes, one for the player's model and one for
 * other entities, while a key keeps only the first together with the slot. Init methods fill an
 * object from names or ready hashes, and Reset methods bring back the empty state, in which hashes
 * are 0 and slot, style, arm and location are -1.
 */
#include "game/peds/clothing/ClothingTypes.h"

#include <cstdio>

#include "base/Hash.h"
#include "game/core/EnumValue.h"

// The position in the table is the slot number, so the order must match the enum. The extra empty
// entry lies beyond kCount.
const char* const ClothingEnum::ClothingStrings[kCount + 1] = {
    "HEAD", "TORSO", "LEFT_WRIST", "RIGHT_WRIST", "LEGS", "FEET", "",
};
int ClothingEnum::GetType(const char* name) { return GetEnumValue(ClothingStrings, kCount, name, -1, 0); }

const char* const TattooArmEnum::TattooArmStrings[kCount + 1] = {"CLT_L_ARM", "CLT_R_ARM", ""};
const char* TattooArmEnum::GetName(int value) {
    // The range check also covers the -1 that a reset tattoo holds, which gives "INVALID".
    return value >= 0 && value < kCount ? TattooArmStrings[value] : "INVALID";
}

// Stand for worn items with special meaning: GatherBuildHashes swaps "hair" for the chosen hair
// style and turns "none" into 0.
const uint32_t CClothingItem::ms_iHairHash = HashUCstring("hair");
const uint32_t CClothingItem::ms_iNoneHash = HashUCstring("none");
const uint32_t COutfit::ms_iUnderwearHash = HashUCstring("underwear");
const uint32_t COutfit::ms_iNinja_BLKHash = HashUCstring("Ninja_BLK");
const uint32_t COutfit::ms_iNinja_WHTHash = HashUCstring("Ninja_WHT");
const uint32_t COutfit::ms_iNinja_REDHash = HashUCstring("Ninja_RED");
const uint32_t COutfit::ms_iOrderlyHash = HashUCstring("Orderly");

void CClothingItemKey::Init(const char* name, ClothingEnum::Enum slotValue) {
    nameHash = name != nullptr ? HashUCstring(name) : 0;
    slot = static_cast<int8_t>(slotValue);
}

void CClothingItemKey::Init(unsigned int hash, ClothingEnum::Enum slotValue) {
    nameHash = hash;
    slot = static_cast<int8_t>(slotValue);
}

void CClothingItem::Reset() {
    nameHash = 0;
    variantNameHash = 0;
    slot = -1;
    styleType = -1;
    flags = 0;
}

void CClothingItem::Init(unsigned int name, unsigned int variantName, ClothingEnum::Enum slotValue,
                         ClothingStyleTypeEnum::Value style, int warmthValue, int flagBits) {
    nameHash = name;
    variantNameHash = variantName;
    // The narrow fields need slot, style and warmth to fit a signed byte and the flags to fit
    // eight bits.
    slot = static_cast<int8_t>(slotValue);
    styleType = static_cast<int8_t>(style);
    warmth = static_cast<int8_t>(warmthValue);
    flags = static_cast<uint8_t>(flagBits);
}

void CClothingItem::Init(const char* name, ClothingEnum::Enum slotValue, ClothingStyleTypeEnum::Value style,
                         int warmthValue, int flagBits) {
    uint32_t hash = 0;
    uint32_t variant = 0;
    if (name != nullptr && name[0] != '\0') {
        hash = HashUCstring(name);
        // These two names have no separate variant, so both hashes are equal.
        if (hash == ms_iHairHash || hash == ms_iNoneHash) {
            variant = hash;
        } else {
            char variantName[64];
            // "Ninja_BLK" would get the variant "CS_Ninja_BLK". The buffer has room for 60
            // characters of the name after the prefix; a longer name is cut for the variant hash
            // only.
            std::snprintf(variantName, sizeof variantName, "CS_%s", name);
            variant = HashUCstring(variantName);
        }
    }
    Init(hash, variant, slotValue, style, warmthValue, flagBits);
}

CClothingItemKey CClothingItem::Key() const {
    CClothingItemKey key;
    key.nameHash = nameHash;
    key.slot = slot;
    return key;
}

// Leaves the items alone and starts the outfit unavailable; GivePlayerAllClothing is one place
// that sets kAvailable.
void COutfit::Init(const char* name, const char* labelKey, bool costume) {
    nameHash = name != nullptr ? HashUCstring(name) : 0;
    labelKeyHash = labelKey != nullptr ? HashUCstring(labelKey) : 0;
    Set(kDefined, true);
    Set(kAppliesItems, true);
    Set(kCustom, false);
    Set(kAvailable, false);
    Set(kCostume, costume);
}

void COutfit::Reset() {
    nameHash = 0;
    labelKeyHash = 0;
    Set(kDefined, false);
    Set(kCustom, false);
    Set(kAvailable, false);
    // Stays on in an empty outfit too, as Init also sets it.
    Set(kAppliesItems, true);
    for (CClothingItem& item : items) item.Reset();
}

void CTattoo::Reset() {
    nameHash = 0;
    arm = -1;
    location = -1;
}

void CTattoo::Init(const char* name, TattooArmEnum::Enum armValue, TattooLocationEnum::Enum locationValue) {
    // A null name gives hash 0, the same as a reset tattoo.
    nameHash = name != nullptr ? HashUCstring(name) : 0;
    arm = armValue;
    location = locationValue;
}
