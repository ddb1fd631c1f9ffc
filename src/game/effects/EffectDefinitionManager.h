#pragma once
#include <cstdint>
// interim(game/effects): effect definitions.

class EffectDefinitionManager {
public:
    static void FileLoadUniqueEffects(const char* file);
    // interim(game/effects): no effect definitions are loaded yet, so no
    // name has an effect: always 0xFFFF.
    static uint16_t GetEffectIdentifierFromCharString(const char* name) {
        (void)name;
        return 0xFFFF;
    }
};
