#pragma once
// interim(game/script): the cheat displays are never active yet.

class CheatShowStatusBar {
public:
    static void DrawIfIsActive();
};
