#pragma once
// interim: the cheat displays are never active yet.

class CheatShowInputHistory {
public:
    static void DrawIfIsActive();
};
