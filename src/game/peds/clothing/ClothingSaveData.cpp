// The wardrobe's save record: CClothingManager's SaveToMemoryCard and
// LoadFromMemoryCard.
#include "game/peds/clothing/ClothingSaveData.h"

#include <cstdio>
#include <memory>

#include "base/ByteReader.h"
#include "game/peds/ClothingManager.h"

using NSaveDataStructures::SClothingSaveData;

namespace {

// Written first and compared word for word on loading, so changing any capacity makes existing
// records unreadable. Six words take 24 bytes, which is where kWornItems begins.
constexpr uint32_t kClothSaveHeader[6] = {
    SClothingSaveData::kVersion,
    static_cast<uint32_t>(SClothingSaveData::kSize),
    ClothingEnum::kCount,
    CClothingManager::kOwnedCapacity,
    CClothingManager::kOutfitCount,
    CClothingManager::kTattooCapacity,
};

// Shifts fix the byte order whatever the host's own is: 7564 (0x1D8C) is stored as 00 00 1D 8C,
// and ByteReader::BE32 reads it back.
void PutClothWord(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// Fills exactly kItemSize bytes: two hash words, then four single bytes. A slot of -1 is stored as
// 0xFF.
void PutClothItem(uint8_t* at, const CClothingItem& item) {
    PutClothWord(at, item.nameHash);
    PutClothWord(at + 4, item.variantNameHash);
    at[8] = static_cast<uint8_t>(item.slot);
    at[9] = static_cast<uint8_t>(item.styleType);
    at[10] = static_cast<uint8_t>(item.warmth);
    at[11] = item.flags;
}

// -1 is allowed because a reset item or key has that slot, and unused entries are saved too.
bool ClothSlotInRange(int slot) { return slot >= -1 && slot < ClothingEnum::kCount; }
bool ClothStyleInRange(int style) { return style >= -1 && style < ClothingStyleTypeEnum::kCount; }

// False when a slot or style byte is out of range.
bool TakeClothItem(const uint8_t* at, CClothingItem& item) {
    item.nameHash = ByteReader::BE32(at);
    item.variantNameHash = ByteReader::BE32(at + 4);
    // The signed cast has to come before the range check: 0xFF turns back into -1 and passes,
    // while 0x80 becomes -128 and fails.
    item.slot = static_cast<int8_t>(at[8]);
    item.styleType = static_cast<int8_t>(at[9]);
    item.warmth = static_cast<int8_t>(at[10]);
    item.flags = at[11];
    return ClothSlotInRange(item.slot) && ClothStyleInRange(item.styleType);
}

// Returns false in every case, so a caller can report and leave in one statement.
bool RejectClothRecord(const char* why) {
    std::fprintf(stderr, "clothing save record: %s; the wardrobe is left as it was\n", why);
    return false;
}

}  // namespace

// Writes each array to its full capacity at fixed offsets, with the counts stored apart. The
// padding and the spare bytes after each key and outfit are not written, so the record must arrive
// zeroed, as its initialiser leaves it; loading refuses padding that is not zero.
void CClothingManager::SaveToMemoryCard(SClothingSaveData& data) const {
    uint8_t* out = data.bytes;
    for (size_t i = 0; i < 6; ++i) PutClothWord(out + i * 4, kClothSaveHeader[i]);
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) {
        PutClothItem(out + SClothingSaveData::kWornItems + size_t(slot) * SClothingSaveData::kItemSize,
                     currentItems[slot]);
    }
    for (int i = 0; i < kOwnedCapacity; ++i) {
        // The keys have the bytes from 96 up to 3096, room for 375 of 8 bytes each; only five
        // bytes of each are used.
        uint8_t* key = out + SClothingSaveData::kOwnedKeys + size_t(i) * SClothingSaveData::kKeySize;
        PutClothWord(key, ownedItems[i].nameHash);
        key[4] = static_cast<uint8_t>(ownedItems[i].slot);
    }
    PutClothWord(out + SClothingSaveData::kOwnedCount, static_cast<uint32_t>(ownedCount));
    PutClothItem(out + SClothingSaveData::kHair, hair);
    for (int i = 0; i < kOutfitCount; ++i) {
        uint8_t* at = out + SClothingSaveData::kOutfits + size_t(i) * SClothingSaveData::kOutfitSize;
        PutClothWord(at, outfits[i].nameHash);
        PutClothWord(at + 4, outfits[i].labelKeyHash);
        for (int slot = 0; slot < ClothingEnum::kCount; ++slot) {
            PutClothItem(at + 8 + size_t(slot) * SClothingSaveData::kItemSize, outfits[i].items[slot]);
        }
        // The flags follow two hash words and six items: 8 + 6 * 12 = 80. Only the kSavedFlags
        // bits come from the outfit; the byte's other bits stay as they were.
        at[80] = static_cast<uint8_t>((at[80] & ~COutfit::kSavedFlags) | (outfits[i].flags & COutfit::kSavedFlags));
    }
    PutClothWord(out + SClothingSaveData::kSelectedOutfit, static_cast<uint32_t>(selectedOutfit));
    for (int i = 0; i < kTattooCapacity; ++i) {
        uint8_t* at = out + SClothingSaveData::kTattoos + size_t(i) * SClothingSaveData::kTattooSize;
        PutClothWord(at, tattoos[i].nameHash);
        PutClothWord(at + 4, static_cast<uint32_t>(tattoos[i].arm));
        PutClothWord(at + 8, static_cast<uint32_t>(tattoos[i].location));
    }
    PutClothWord(out + SClothingSaveData::kTattooCount, static_cast<uint32_t>(tattooCount));
}

// Works in stages: header, padding, reading into a copy, range checks, derived data, and last the
// assignment to this object. Each failure returns before that assignment, so the caller keeps the
// old wardrobe.
bool CClothingManager::LoadFromMemoryCard(const SClothingSaveData& data) {
    const uint8_t* in = data.bytes;
    for (size_t i = 0; i < 6; ++i) {
        if (ByteReader::BE32(in + i * 4) != kClothSaveHeader[i]) {
            return RejectClothRecord("its version, size or capacities differ");
        }
    }
    // The padding runs to the end of the record: 6540 + 256 * 4 = 7564.
    for (size_t i = 0; i < SClothingSaveData::kPaddingWords; ++i) {
        if (ByteReader::BE32(in + SClothingSaveData::kPadding + i * 4) != 0) {
            return RejectClothRecord("its padding is not zero");
        }
    }
    // Read into a copy, so a damaged record changes nothing.
    auto next = std::make_unique<CClothingManager>(*this);
    // Gathers the results of all the range checks. The &= operator does not short-circuit, so each
    // item is still read after a failure, and one false result sticks.
    bool sound = true;
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) {
        sound &= TakeClothItem(in + SClothingSaveData::kWornItems + size_t(slot) * SClothingSaveData::kItemSize,
                               next->currentItems[slot]);
    }
    for (int i = 0; i < kOwnedCapacity; ++i) {
        const uint8_t* key = in + SClothingSaveData::kOwnedKeys + size_t(i) * SClothingSaveData::kKeySize;
        next->ownedItems[i].nameHash = ByteReader::BE32(key);
        next->ownedItems[i].slot = static_cast<int8_t>(key[4]);
        sound &= ClothSlotInRange(next->ownedItems[i].slot);
    }
    // The cast can give a negative count, for example -1 from FF FF FF FF, so the check below
    // tests both ends.
    next->ownedCount = static_cast<int32_t>(ByteReader::BE32(in + SClothingSaveData::kOwnedCount));
    sound &= TakeClothItem(in + SClothingSaveData::kHair, next->hair);
    for (int i = 0; i < kOutfitCount; ++i) {
        const uint8_t* at = in + SClothingSaveData::kOutfits + size_t(i) * SClothingSaveData::kOutfitSize;
        COutfit& outfit = next->outfits[i];
        outfit.nameHash = ByteReader::BE32(at);
        outfit.labelKeyHash = ByteReader::BE32(at + 4);
        for (int slot = 0; slot < ClothingEnum::kCount; ++slot) {
            sound &= TakeClothItem(at + 8 + size_t(slot) * SClothingSaveData::kItemSize, outfit.items[slot]);
        }
        // The copy started from the live wardrobe, so flag bits outside kSavedFlags keep their
        // present values instead of coming from the record.
        outfit.flags = static_cast<uint8_t>((outfit.flags & ~COutfit::kSavedFlags) | (at[80] & COutfit::kSavedFlags));
    }
    next->selectedOutfit = static_cast<int32_t>(ByteReader::BE32(in + SClothingSaveData::kSelectedOutfit));
    for (int i = 0; i < kTattooCapacity; ++i) {
        const uint8_t* at = in + SClothingSaveData::kTattoos + size_t(i) * SClothingSaveData::kTattooSize;
        next->tattoos[i].nameHash = ByteReader::BE32(at);
        next->tattoos[i].arm = static_cast<int32_t>(ByteReader::BE32(at + 4));
        next->tattoos[i].location = static_cast<int32_t>(ByteReader::BE32(at + 8));
    }
    next->tattooCount = static_cast<int32_t>(ByteReader::BE32(in + SClothingSaveData::kTattooCount));
    if (!sound) return RejectClothRecord("an item's slot or style is out of range");
    // A count equal to its capacity is a full list and passes.
    if (next->ownedCount < 0 || next->ownedCount > kOwnedCapacity || next->tattooCount < 0 ||
        next->tattooCount > kTattooCapacity) {
        return RejectClothRecord("a count exceeds its list");
    }
    // -1 is accepted beside the valid outfit indices.
    if (next->selectedOutfit < -1 || next->selectedOutfit >= kOutfitCount) {
        return RejectClothRecord("the worn outfit's index is out of range");
    }
    // Derived data is not in the record, so it is rebuilt from the loaded fields, on the copy,
    // before the wardrobe takes it over.
    next->RebuildDerivedData();
    *this = *next;
    return true;
}
