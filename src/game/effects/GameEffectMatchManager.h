#pragma once
// interim: surface step effects.

class GameEffectMatchManager {
public:
    static void LoadCollisionMaterialStepEffectFile(const char* file);
};
