#pragma once
// interim(game/progress): the cheat displays are never active yet.

class CheatShowStatusBar {
public:
    static void DrawIfIsActive();
};
