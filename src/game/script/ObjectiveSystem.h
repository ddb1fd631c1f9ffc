#pragma once
// interim: the objective system; restart step only.

class ObjectiveSystem {
public:
    static void Reset();
};
