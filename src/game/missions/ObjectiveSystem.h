#pragma once
// interim(game/missions): the objective system; restart step only.

class ObjectiveSystem {
public:
    static void Reset();
};
