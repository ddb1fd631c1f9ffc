#pragma once
// The wardrobe's vocabulary: the body slots, the tattoo arms, an item's key,
// an item as the catalogue describes it, a named outfit of six items and a
// tattoo. Every name is kept as its HashUCstring, so names compare without
// regard to letter case.
#include <cstdint>

#include "game/peds/PedEnums.h"

struct ClothingEnum {
    enum Enum : int {
        HEAD, TORSO, LEFT_WRIST, RIGHT_WRIST, LEGS, FEET,
    };
    static constexpr int kCount = 6;
    // Closed by an empty string.
    static const char* const ClothingStrings[kCount + 1];
    // Letter case counts; -1 for a name that is no slot.
    static int GetType(const char* name);
};

struct TattooArmEnum {
    enum Enum : int {
        CLT_L_ARM, CLT_R_ARM,
    };
    static constexpr int kCount = 2;
    static const char* const TattooArmStrings[kCount + 1];
    // "INVALID" outside the table.
    static const char* GetName(int value);
};

// Chosen by the scripts that stock the parlour; short sleeves cover
// location 2.
struct TattooLocationEnum {
    using Enum = int;
    static constexpr int kShortSleeveCovered = 2;
};

// The item flags, as the flag words of the catalogue set them.
enum ClothingItemFlags : uint8_t {
    kClothShortSleeve = 0x01,
    kClothLongSleeve = 0x02,
    kClothUngiveable = 0x04,
    kClothSpecialKiss = 0x08,
    kClothBareArm = 0x10,
    kClothInitialClothing = 0x20,
};

class CClothingItemKey {
public:
    uint32_t nameHash = 0;
    int8_t slot = -1;

    void Init(const char* name, ClothingEnum::Enum slotValue);
    void Init(unsigned int hash, ClothingEnum::Enum slotValue);
    bool operator==(const CClothingItemKey& other) const {
        return nameHash == other.nameHash && slot == other.slot;
    }
};

class CClothingItem {
public:
    // "hair" on the HEAD slot: no hat, the hair shows. "none": the slot is
    // empty.
    static const uint32_t ms_iHairHash;
    static const uint32_t ms_iNoneHash;

    uint32_t nameHash = 0;
    uint32_t variantNameHash = 0;
    int8_t slot = -1;
    int8_t styleType = -1;
    int8_t warmth = 0;
    uint8_t flags = 0;

    CClothingItem() { Reset(); }
    // Leaves warmth as it is.
    void Reset();
    void Init(unsigned int name, unsigned int variantName, ClothingEnum::Enum slotValue,
              ClothingStyleTypeEnum::Value style, int warmthValue, int flagBits);
    // The variant is "CS_" and the name, but "hair" and "none" are their own
    // variant; no name gives both hashes 0.
    void Init(const char* name, ClothingEnum::Enum slotValue, ClothingStyleTypeEnum::Value style, int warmthValue,
              int flagBits);
    CClothingItemKey Key() const;
};

class COutfit {
public:
    static const uint32_t ms_iUnderwearHash;
    static const uint32_t ms_iNinja_BLKHash;
    static const uint32_t ms_iNinja_WHTHash;
    static const uint32_t ms_iNinja_REDHash;
    static const uint32_t ms_iOrderlyHash;

    static constexpr uint8_t kDefined = 0x80;
    static constexpr uint8_t kCostume = 0x40;
    static constexpr uint8_t kCustom = 0x20;
    static constexpr uint8_t kAvailable = 0x10;
    static constexpr uint8_t kAppliesItems = 0x08;
    // The bits a save record carries.
    static constexpr uint8_t kSavedFlags = 0xF8;

    uint32_t nameHash = 0;
    uint32_t labelKeyHash = 0;
    CClothingItem items[ClothingEnum::kCount];
    uint8_t flags = 0;

    COutfit() { Reset(); }
    void Init(const char* name, const char* labelKey, bool costume);
    // Keeps the costume bit.
    void Reset();
    bool Has(uint8_t bit) const { return (flags & bit) != 0; }
    void Set(uint8_t bit, bool on) { flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit); }
};

class CTattoo {
public:
    uint32_t nameHash = 0;
    int32_t arm = -1;
    int32_t location = -1;

    void Reset();
    void Init(const char* name, TattooArmEnum::Enum armValue, TattooLocationEnum::Enum locationValue);
};
