#pragma once
// The missions' record in the save game: a big-endian image of 3,204 bytes
// (version, size, count, the hash of the missions' names, 510 states of six
// bytes, 32 zero padding words), read and written field by field.
#include <array>
#include <cstdint>

#include "game/missions/MissionState.h"

namespace NSaveDataStructures {

// One stored state: the counts and the lasting flags in bits 9 to 14.
struct SMissionState {
    uint16_t m_nAttempts = 0;
    uint16_t m_nSuccesses = 0;
    uint16_t m_nFlags = 0;

    SMissionState& operator=(const CMissionState& state);
    // The state the stored one gives (the active flag clear).
    CMissionState ToState() const;
};

struct SMissionSaveData {
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kSize = 3204;
    static constexpr uint32_t kStateCount = 510;
    static constexpr uint32_t kPaddingWords = 32;
    static constexpr uint32_t kStatesOffset = 16;
    static constexpr uint32_t kStateSize = 6;
    static constexpr uint32_t kPaddingOffset = kStatesOffset + kStateCount * kStateSize;

    uint32_t m_nVersion = 0;
    uint32_t m_nSize = 0;
    uint32_t m_nCount = 0;
    uint32_t m_nNamesHash = 0;
    std::array<SMissionState, kStateCount> m_aStates{};
    std::array<uint32_t, kPaddingWords> m_aPadding{};

    // The image; `out` holds kSize bytes.
    void Write(uint8_t* out) const;
    // Decodes an image of `size` bytes; false (the record unchanged) when it
    // is not kSize bytes long.
    bool Read(const uint8_t* in, uint32_t size);

    // The saved game's hash of a byte block (NSaveDataStructures::HashData).
    static uint32_t HashData(const uint8_t* data, uint32_t size);
    // Whether the header is the expected one and every padding word zero.
    bool HeaderAndPaddingMatch() const;
};

}  // namespace NSaveDataStructures
