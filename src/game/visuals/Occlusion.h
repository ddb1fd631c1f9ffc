#pragma once
// interim: occluders.

class COcclusion {
public:
    static void Init();
};
