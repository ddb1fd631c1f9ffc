#pragma once
// interim(game/script): character triggers.

class CharacterTriggers {
public:
    static void Update();
    static void ShutDown();
};
