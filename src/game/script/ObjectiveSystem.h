#pragma once
// interim(game/script): the objective system; restart step only.

class ObjectiveSystem {
public:
    static void Reset();
};
