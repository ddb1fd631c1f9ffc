#pragma once
// Which ped may put an animated prop into a usage state.
// interim(game/weapons): the props' usage locks are not built; no prop is
// ever held, so every ped may set every state.
class CPed;

class CPropAnimUsageLock {
public:
    bool TestSetState(const CPed* ped, int state) const {
        (void)ped;
        (void)state;
        return true;
    }
};
