#pragma once
// interim(game/world): the collision tests.

class CCollision {
public:
    static void Init();
};
