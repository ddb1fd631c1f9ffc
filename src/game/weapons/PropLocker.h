#pragma once
// The lockers the player has used in this story chapter, by the name hash
// of their triggers: a locker prop streamed out and in again finds its
// state here, and the saved game keeps the table ("SaveData"). A change of
// chapter empties it.
#include <cstdint>

#include "game/core/SaveRecord.h"

namespace NSaveDataStructures {

// 816 bytes of big-endian words: version 1, size, capacity 75, the chapter
// when saved, 75 (name hash, state) pairs, then 50 words of zero padding.
struct SLockerSaveData : SaveRecordImage<816> {
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kCapacity = 75;
    static constexpr size_t kChapter = 12;
    static constexpr size_t kEntries = 16;
    static constexpr size_t kPadding = 616;
    static constexpr size_t kPaddingWords = 50;
};

}  // namespace NSaveDataStructures

class CLockerStates {
public:
    static constexpr int kMaxLockers = 75;
    // The state a used locker keeps: it stays locked (open).
    static constexpr uint32_t kLocked = 1;

    // Stores a locker once; false when it was stored already or the table
    // is full.
    static bool Save(uint32_t hash);
    // The stored state; false when the locker is not stored.
    static bool Find(uint32_t hash, uint32_t* state);
    static void Clear();
    static int GetCount() { return ms_nCount; }

    static void SaveToMemoryCard(NSaveDataStructures::SLockerSaveData& data, int chapter);
    // Checked whole first; a damaged record is named on stderr and changes
    // nothing (false). A record of another chapter leaves the table empty.
    static bool LoadFromMemoryCard(const NSaveDataStructures::SLockerSaveData& data, int chapter);

private:
    struct Entry {
        uint32_t hash;
        uint32_t state;
    };
    static Entry ms_aLockers[kMaxLockers];
    static int ms_nCount;
};
