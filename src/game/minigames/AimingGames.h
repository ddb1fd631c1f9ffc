#pragma once
// What the aiming games (darts, the soccer kick) share: the drift of their
// sights inside the bounds, and the short-lived records of a landing (a
// score that rises from its point, or the kick's timer).
#include "base/Vector.h"

// A component of the sight kept inside ±bound, its speed turned back when
// it meets a side.
inline void BounceSight(float& at, float& speed, float bound) {
    if (at > bound) {
        at = bound;
        speed = -speed;
    } else if (at < -bound) {
        at = -bound;
        speed = -speed;
    }
}

struct LandingNumber {
    static constexpr float kLife = 2.0f;
    int value = 0;
    float life = 0.0f;  // seconds left; 0 the record is free
    float unused = 0.0f;
    CVector2D screen{0.0f, 0.0f};
    CVector world{0.0f, 0.0f, 0.0f};
    bool inWorld = false;
};

// Takes the first free record; nothing when all are in use.
template <int N>
void AddLandingNumber(LandingNumber (&numbers)[N], int value, const CVector& at) {
    for (LandingNumber& n : numbers) {
        if (n.life != 0.0f) continue;
        n.value = value;
        n.life = LandingNumber::kLife;
        n.unused = 0.0f;
        n.world = at;
        n.inWorld = true;
        return;
    }
}

template <int N>
void ClearLandingNumbers(LandingNumber (&numbers)[N]) {
    for (LandingNumber& n : numbers) n.life = 0.0f;
}
