#pragma once
// interim(game/missions): character triggers.

class CPed;

class CharacterTriggers {
public:
    // interim(game/missions): no character triggers exist, so no ped is one.
    static bool IsPedTrigger(const CPed*) { return false; }
    static void Update();
    static void ShutDown();
};
