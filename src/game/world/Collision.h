#pragma once
// interim: the collision tests.

class CCollision {
public:
    static void Init();
};
