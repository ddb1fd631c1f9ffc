#pragma once
// The input-history display of the cheats: no cheat code switches it on,
// so it never draws.

class CheatShowInputHistory {
public:
    static void DrawIfIsActive();
};
