#pragma once
// interim(game/effects): surface step effects.

class GameEffectMatchManager {
public:
    // What stepping on a surface leaves: the print left on the surfaces
    // that follow, the effect of a step with its share at a slow walk
    // (0 to 1), and the print left in snow; -1 where there is none.
    struct StepEffects {
        int leavingFootprint = -1;
        int step = -1;
        float slowMultiplier = 1.0f;
        int snowFootprint = -1;
    };
    // interim(game/effects): the step-effect table is not read yet, so no
    // surface has step effects.
    static StepEffects GetStepEffects(int surface);
    static void LoadCollisionMaterialStepEffectFile(const char* file);
};
