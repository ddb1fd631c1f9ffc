#pragma once
// interim: effect definitions.

class EffectDefinitionManager {
public:
    static void FileLoadUniqueEffects(const char* file);
};
