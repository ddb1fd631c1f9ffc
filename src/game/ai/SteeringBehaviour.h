#pragma once
// How AI tracks walk a ped somewhere and ask whether it can get there.
// interim(game/ai): no path follower or walkable mesh yet: steering heads
// straight for the point and every node counts as reachable unless a test
// double says otherwise.
#include <cstdint>

class CEntity;
class CPathNode;
class CPed;
class CVector;

class SteeringBehaviour {
public:
    // Within this horizontal distance the ped has arrived.
    static constexpr float kArrivalDistance = 0.5f;

    // Points the ped's intention at the position with the given throttle
    // while it is still on its way (true); on arrival the throttle is 0 and
    // the result false. The flag word and second speed are kept for the
    // path follower.
    static bool MakeForTarget(CPed* ped, const CVector& position, uint32_t flags, float speed, float speed2,
                              CEntity* target, uint8_t option);
};

class CNavigablePathFinder {
public:
    // Whether the ped at `from` can walk to the node.
    static bool CanGetToTarget(CPed* ped, const CVector& from, const CPathNode* node, float slack);

    using ReachabilityDouble = bool (*)(const CPathNode* node);
    // Tests replace the answer; null restores "always reachable".
    static void SetTestDouble(ReachabilityDouble answer) { s_pTestDouble = answer; }

private:
    static inline ReachabilityDouble s_pTestDouble = nullptr;
};
