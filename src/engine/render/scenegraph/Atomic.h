#pragma once
// interim: the atomic class set-up only.

class CAtomic {
public:
    static void Init();
};
