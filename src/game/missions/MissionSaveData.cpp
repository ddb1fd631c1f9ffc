/*
 * Turns mission progress into the save game's byte image and back. Assignment from a CMissionState
 * gives a stored state and ToState reverses it, while Write and Read move the whole record one
 * field at a time, so neither host byte order nor struct padding reaches the image. Read checks
 * only the length; HeaderAndPaddingMatch judges the decoded values afterwards.
 */
#include "game/missions/MissionSaveData.h"

#include "game/core/SaveRecord.h"

namespace NSaveDataStructures {

namespace {
// Stored flag bits: state flag 0x02 in bit 9 up to 0x40 in bit 14.
constexpr uint8_t kStoredStateFlags = 0x7E;
constexpr int kStoredFlagShift = 8;

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
}  // namespace

SMissionState& SMissionState::operator=(const CMissionState& state) {
    m_nAttempts = state.m_nAttempts;
    m_nSuccesses = state.m_nSuccesses;
    // The mask drops kActive (0x80), so a running mission is not stored as active: flags 0x8A
    // become 0x0A and are stored as 0x0A00.
    m_nFlags = uint16_t((state.m_nFlags & kStoredStateFlags) << kStoredFlagShift);
    return *this;
}

CMissionState SMissionState::ToState() const {
    CMissionState state;
    state.m_nAttempts = m_nAttempts;
    state.m_nSuccesses = m_nSuccesses;
    // Masking after the shift discards bit 15 and the low byte, so no stored value can bring
    // kActive back.
    state.m_nFlags = uint8_t((m_nFlags >> kStoredFlagShift) & kStoredStateFlags);
    return state;
}

void SMissionSaveData::Write(uint8_t* out) const {
    PutU32(out + 0, m_nVersion);
    PutU32(out + 4, m_nSize);
    PutU32(out + 8, m_nCount);
    PutU32(out + 12, m_nNamesHash);
    for (uint32_t i = 0; i < kStateCount; ++i) {
        uint8_t* p = out + kStatesOffset + i * kStateSize;
        PutU16(p, m_aStates[i].m_nAttempts);
        PutU16(p + 2, m_aStates[i].m_nSuccesses);
        PutU16(p + 4, m_aStates[i].m_nFlags);
    }
    for (uint32_t i = 0; i < kPaddingWords; ++i) PutU32(out + kPaddingOffset + 4 * i, m_aPadding[i]);
}

bool SMissionSaveData::Read(const uint8_t* in, uint32_t size) {
    // Refusing before the first assignment is what leaves the record unchanged on failure.
    if (in == nullptr || size != kSize) return false;
    m_nVersion = GetU32(in + 0);
    m_nSize = GetU32(in + 4);
    m_nCount = GetU32(in + 8);
    m_nNamesHash = GetU32(in + 12);
    for (uint32_t i = 0; i < kStateCount; ++i) {
        const uint8_t* p = in + kStatesOffset + i * kStateSize;
        m_aStates[i].m_nAttempts = GetU16(p);
        m_aStates[i].m_nSuccesses = GetU16(p + 2);
        m_aStates[i].m_nFlags = GetU16(p + 4);
    }
    for (uint32_t i = 0; i < kPaddingWords; ++i) m_aPadding[i] = GetU32(in + kPaddingOffset + 4 * i);
    return true;
}

uint32_t SMissionSaveData::HashData(const uint8_t* data, uint32_t size) {
    // The qualified name is needed: a plain HashData would find this member and recurse without
    // end.
    return NSaveDataStructures::HashData(data, size);
}

bool SMissionSaveData::HeaderAndPaddingMatch() const {
    // The names hash is not compared here, so true does not say that the mission names agree.
    if (m_nVersion != kVersion || m_nSize != kSize || m_nCount != kStateCount) return false;
    for (uint32_t word : m_aPadding)
        if (word != 0) return false;
    return true;
}

}  // namespace NSaveDataStructures
