#pragma once
// interim(game/script): the cheat displays are never active yet.

class CheatShowInputHistory {
public:
    static void DrawIfIsActive();
};
