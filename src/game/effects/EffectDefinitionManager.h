#pragma once
// interim(game/effects): effect definitions.

class EffectDefinitionManager {
public:
    static void FileLoadUniqueEffects(const char* file);
};
