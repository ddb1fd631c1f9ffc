#pragma once
// interim(game/effects): surface step effects.

class GameEffectMatchManager {
public:
    static void LoadCollisionMaterialStepEffectFile(const char* file);
};
