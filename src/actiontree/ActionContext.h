#pragma once
// interim: the action context set-up only.

class ActionContext {
public:
    static void Init();
};
