#pragma once
// interim(game/progress): the cheat-code manager's input hook; cheats are still
// to come and the hook takes no event.
class UserInput;

class CheatCodeManager {
public:
    bool HandleUserInput(const UserInput&) { return false; }
    static void Initialise();
    static void Reset();
    static void DrawCheatCodeMessages();
};

inline CheatCodeManager g_CheatCodeManager;
