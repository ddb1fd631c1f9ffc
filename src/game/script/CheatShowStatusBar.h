#pragma once
// interim: the cheat displays are never active yet.

class CheatShowStatusBar {
public:
    static void DrawIfIsActive();
};
