#pragma once
// Where streaming looks from: the camera it sweeps around (where it stands
// and where it looks), the factor of the models' LOD distances (which the
// peds' detail reads too) and where the player is. game/flow installs the
// answer once at start-up; until then the camera stands at the origin
// looking along y, LOD distances stay as given (1) and there is no player.
#include "base/Vector.h"

class IStreamingFocus {
public:
    virtual ~IStreamingFocus() = default;
    virtual void CameraView(CVector* position, CVector* forward) {
        *position = CVector(0.0f, 0.0f, 0.0f);
        *forward = CVector(0.0f, 1.0f, 0.0f);
    }
    virtual float LodDistanceMultiplier() { return 1.0f; }
    // False without a player.
    virtual bool PlayerPosition(CVector* position) {
        (void)position;
        return false;
    }
};

// Null puts the resting answer back.
void SetStreamingFocus(IStreamingFocus* focus);
IStreamingFocus& StreamingFocus();
