#pragma once
// interim(game/ai): exclusion zones; triggers loaded and removed are not
// recorded yet.
class Trigger;

class ExclusionManager {
public:
    static void Init();
    static void OnTriggerLoad(Trigger*) {}
    static void OnTriggerRemove(Trigger*) {}
};
