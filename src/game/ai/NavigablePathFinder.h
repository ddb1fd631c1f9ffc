#pragma once
// interim(game/ai): the navigable path finder is not built; whether two
// points are joined is the answer the stand-in was handed (none by
// default), and it says once that it cannot search.
#include "base/Vector.h"

namespace NPathFinding {

class CNavigablePathFinder {
public:
    // Whether a navigable path joins the two points within the tolerance;
    // flags 2 walking, 3 the second mode.
    static bool CanGetToTarget(const CVector& from, const CVector& to, int flags, const void* ignore,
                               float tolerance);

    static inline bool ms_bInterimReachable = false;
};

}  // namespace NPathFinding
