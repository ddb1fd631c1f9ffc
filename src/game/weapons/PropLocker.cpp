/*
 * Remembers which lockers the player has used as a small table of name hashes, and moves that
 * table to and from a fixed-size big-endian save record. Save appends an entry and Find looks one
 * up; both rely on ms_nCount, which says how many leading entries are live. Loading checks the
 * whole record before it empties the table.
 */
#include "game/weapons/PropLocker.h"

#include <cstdio>

#include "base/ByteReader.h"

using NSaveDataStructures::SLockerSaveData;

namespace {

const uint32_t kHeader[3] = {SLockerSaveData::kVersion, SLockerSaveData::kSize, SLockerSaveData::kCapacity};

// Why a lockers' record cannot be taken; null when it is whole.
const char* LockerRecordFault(const SLockerSaveData& data) {
    // The chapter word at byte 12 lies outside the three header words, so it is not judged here.
    if (!SaveRecordWordsValid(data.bytes, SLockerSaveData::kSize, kHeader, 3, SLockerSaveData::kPadding,
                              SLockerSaveData::kPaddingWords)) {
        return "its version, size or capacity is not the expected one, or its padding is not zero";
    }
    for (size_t i = 0; i < SLockerSaveData::kCapacity; ++i) {
        const uint8_t* at = data.bytes + SLockerSaveData::kEntries + 8 * i;
        const uint32_t hash = ByteReader::BE32(at);
        const uint32_t state = ByteReader::BE32(at + 4);
        if (state > CLockerStates::kLocked) return "a locker's state is unknown";
        if (hash == 0 && state != 0) return "an empty entry holds a state";
    }
    return nullptr;
}

}  // namespace

CLockerStates::Entry CLockerStates::ms_aLockers[kMaxLockers] = {};
int CLockerStates::ms_nCount = 0;

// Find runs before the append so that a hash is held once; with 75 entries stored, the next one is
// refused.
bool CLockerStates::Save(uint32_t hash) {
    if (ms_nCount >= kMaxLockers) return false;
    uint32_t state = 0;
    if (Find(hash, &state)) return false;
    ms_aLockers[ms_nCount++] = {hash, kLocked};
    return true;
}

bool CLockerStates::Find(uint32_t hash, uint32_t* state) {
    for (int i = 0; i < ms_nCount; ++i) {
        if (ms_aLockers[i].hash == hash) {
            *state = ms_aLockers[i].state;
            return true;
        }
    }
    return false;
}

void CLockerStates::Clear() {
    ms_nCount = 0;
    for (Entry& e : ms_aLockers) e.hash = 0;
}

void CLockerStates::SaveToMemoryCard(SLockerSaveData& data, int chapter) {
    WriteSaveRecordWords(data.bytes, kHeader, 3, SLockerSaveData::kPadding, SLockerSaveData::kPaddingWords);
    ByteReader::PutBE32(data.bytes + SLockerSaveData::kChapter, static_cast<uint32_t>(chapter));
    // Writes all 75 slots, with zeros in those past the count. Entry 74 starts at 16 + 8 x 74 =
    // 608 and ends at 616, where the padding begins.
    for (int i = 0; i < kMaxLockers; ++i) {
        uint8_t* at = data.bytes + SLockerSaveData::kEntries + 8 * size_t(i);
        const bool used = i < ms_nCount;
        ByteReader::PutBE32(at, used ? ms_aLockers[i].hash : 0);
        ByteReader::PutBE32(at + 4, used ? ms_aLockers[i].state : 0);
    }
}

bool CLockerStates::LoadFromMemoryCard(const SLockerSaveData& data, int chapter) {
    if (const char* fault = LockerRecordFault(data)) {
        std::fprintf(stderr, "SaveData: the lockers' record is damaged: %s; the lockers are left as they were\n",
                     fault);
        return false;
    }
    Clear();
    if (ByteReader::BE32(data.bytes + SLockerSaveData::kChapter) != static_cast<uint32_t>(chapter)) return true;
    for (int i = 0; i < kMaxLockers; ++i) {
        const uint8_t* at = data.bytes + SLockerSaveData::kEntries + 8 * size_t(i);
        const uint32_t hash = ByteReader::BE32(at);
        // Empty slots are skipped, so the stored entries close up at the front and the count stays
        // the length of the live part.
        if (hash != 0) ms_aLockers[ms_nCount++] = {hash, ByteReader::BE32(at + 4)};
    }
    return true;
}
