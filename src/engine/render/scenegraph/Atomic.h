#pragma once
// interim(engine/render): the atomic class set-up only.

class CAtomic {
public:
    static void Init();
};
