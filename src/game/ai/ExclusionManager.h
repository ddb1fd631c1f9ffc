#pragma once
// interim(game/ai): exclusion zones; triggers loaded and removed are not
// recorded yet.
class CPed;
class CVector;
class Trigger;

class ExclusionManager {
public:
    static void Init();
    static void OnTriggerLoad(Trigger*) {}
    static void OnTriggerRemove(Trigger*) {}
    // interim(game/ai): no zone is kept, so no point is excluded.
    static bool IsPointExcluded(CPed* ped, const CVector& point, bool roads) {
        (void)ped, (void)point, (void)roads;
        return false;
    }
};
