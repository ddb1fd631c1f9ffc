#pragma once
// interim(game/weapons): the door states.

class Doors {
public:
    static void Init();
};
