#pragma once
#include <cstdint>

// interim(game/peds): the ped's attitudes; a slot of a plausible size that
// holds no attitude of its own, so every question goes to the global table.
class CAttitudeSet {
public:
    // The attitude meaning "none of its own".
    static constexpr int kNoOwnAttitude = 5;
    void Clear() {}
    void SetAttitude(int, int) {}
    int GetAttitude(int) const { return kNoOwnAttitude; }

    uint8_t m_interimBody[0x100];
};
