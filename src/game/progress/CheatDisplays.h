#pragma once
// interim(game/progress): the cheat displays are never active yet.

class CheatShowInputHistory {
public:
    static void DrawIfIsActive();
};
