/*
 * Keeps one mission's attempt and success counts beside a byte of flags; whether it was passed
 * follows from the success count alone, not from a flag.
 */
#pragma once
// A mission's progress: starts, passes and its lasting flags.
#include <cstdint>

class CMissionState {
public:
    enum Flags : uint8_t {
        kHiddenByPlayer = 0x02,
        kKept = 0x04,
        kAttempted = 0x08,
        kCompletedByForce = 0x10,
        kStartedFromDebug = 0x20,
        kForcedAvailable = 0x40,
        kActive = 0x80,
    };

    // With several bits in the argument, one set bit is enough.
    bool Has(uint8_t flag) const { return (m_nFlags & flag) != 0; }
    void Set(uint8_t flag, bool on) { m_nFlags = on ? uint8_t(m_nFlags | flag) : uint8_t(m_nFlags & ~flag); }
    bool Passed() const { return m_nSuccesses > 0; }

    uint16_t m_nAttempts = 0;
    uint16_t m_nSuccesses = 0;
    uint8_t m_nFlags = 0;
    uint8_t m_nPad = 0;
};
