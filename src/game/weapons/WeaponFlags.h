#pragma once
// Eight flags of a weapon, each a word, whose meanings the action trees and
// scripts give; the held weapon and its inventory record each keep a copy.
#include <cstdint>

class CWeaponFlags {
public:
    static constexpr int kNumFlags = 8;
    void Clear() {
        for (int32_t& f : m_aFlags) f = 0;
    }
    // False outside flags 0 to 7.
    bool Get(int i) const { return i >= 0 && i < kNumFlags && m_aFlags[i] != 0; }
    // False, and nothing set, outside flags 0 to 7.
    bool Set(int i, bool on) {
        if (i < 0 || i >= kNumFlags) return false;
        m_aFlags[i] = on ? 1 : 0;
        return true;
    }
    bool Any() const {
        for (int32_t f : m_aFlags) {
            if (f != 0) return true;
        }
        return false;
    }
    int32_t m_aFlags[kNumFlags] = {};
};
