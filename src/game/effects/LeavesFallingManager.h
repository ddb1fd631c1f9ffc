#pragma once
// interim(game/effects): falling leaves: none fall yet.
#include "base/Vector.h"

class LeavesFallingManager {
public:
    static void Update();
    // interim(game/effects): no leaves fall; the places registered are only
    // counted, and the last one kept.
    static void RegisterLeavesEffect(const CVector& at, int value);
    static inline int ms_nInterimRegistered = 0;
    static inline CVector ms_vecInterimLast;
};
