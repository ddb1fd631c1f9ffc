#pragma once
// interim(game/effects): the effect system's random generator, only the calls
// needed so far; the effect system itself (start-up seeding, ranged draws)
// comes later.
#include <cstdint>
#include <cstring>

class EffectRandomNumberGenerator {
public:
    void Seed(int seed) { m_state = static_cast<uint32_t>(seed); }

    // A value in [0, 1): the new state's low 23 bits as the mantissa of a
    // number in [1, 2), minus 1.
    float GenerateFloat() {
        m_state = m_state * 1664525u + 1013904223u;
        const uint32_t bits = 0x3F800000u | (m_state & 0x007FFFFFu);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f - 1.0f;
    }

    uint32_t m_state = 0;
};

inline EffectRandomNumberGenerator g_EffectRandomNumberGenerator;
