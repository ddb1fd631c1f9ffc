/*
 * Answers whether a target can be reached from the settable ms_bInterimReachable alone, so the
 * points, the ignored object and the tolerance have no effect and flags only reach the trace.
 */
#include "game/ai/NavigablePathFinder.h"

#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"

namespace NPathFinding {

bool CNavigablePathFinder::CanGetToTarget(const CVector& from, const CVector& to, int flags, const void* ignore,
                                          float tolerance) {
    (void)from;
    (void)to;
    (void)ignore;
    (void)tolerance;
    MARROWFEN_TRACE("CNavigablePathFinder::CanGetToTarget", flags);
    static std::atomic<bool> s_said{false};
    SayOnce(s_said, "path finder: navigable paths are not searched yet");
    return ms_bInterimReachable;
}

}  // namespace NPathFinding
