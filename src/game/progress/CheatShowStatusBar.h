#pragma once
// The status-bar display of the cheats: no cheat code switches it on, so
// it never draws.

class CheatShowStatusBar {
public:
    static void DrawIfIsActive();
};
