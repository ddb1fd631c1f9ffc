#pragma once
// interim: the action node class set-up only.

class ActionNode {
public:
    static void Init();
};
