#pragma once
// The effect system's random generator: a linear congruential generator
// (multiplier 1664525, increment 1013904223) whose state's low 23 bits make
// a float in [0, 1). Start-up seeds it with 0, so effects run alike on every
// machine.
#include <cstdint>
#include <cstring>

class EffectRandomNumberGenerator {
public:
    void Seed(int seed) { m_state = static_cast<uint32_t>(seed); }

    float GenerateFloat() {
        m_state = m_state * 1664525u + 1013904223u;
        const uint32_t bits = 0x3F800000u | (m_state & 0x007FFFFFu);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f - 1.0f;
    }
    float GenerateFloat(float low, float high) { return low + (high - low) * GenerateFloat(); }

    uint32_t m_state = 0;
};

inline EffectRandomNumberGenerator g_EffectRandomNumberGenerator;
