#pragma once
// interim: the global tuning tree set-up only.

class GlobalButes {
public:
    static void Init();
};
