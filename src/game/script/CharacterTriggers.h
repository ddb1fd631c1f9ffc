#pragma once
// interim: character triggers.

class CharacterTriggers {
public:
    static void Update();
    static void ShutDown();
};
