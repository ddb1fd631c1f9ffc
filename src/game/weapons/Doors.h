#pragma once
// interim(game/weapons): the door states.

class Doors {
public:
    static void Init();
    // interim(game/weapons): the door steps of the world pass only name
    // themselves.
    static void UpdateAfterPeds();
    static void UpdateAfterProps();
};
