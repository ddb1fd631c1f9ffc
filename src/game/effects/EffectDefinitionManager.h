#pragma once
#include <cstdint>
// interim(game/effects): effect definitions.

// interim(game/effects): a definition is only the id it stands for.
struct EffectDefinition {
    uint16_t m_id = 0xFFFF;
};

class EffectDefinitionManager {
public:
    // interim(game/effects): one definition per id, made on first use; null
    // for 0xFFFF.
    static const EffectDefinition* GetEffectDefinition(uint16_t id);
    static void FileLoadUniqueEffects(const char* file);
    // interim(game/effects): no effect definitions are loaded yet, so no
    // name has an effect: always 0xFFFF.
    static uint16_t GetEffectIdentifierFromCharString(const char* name) {
        (void)name;
        return 0xFFFF;
    }
};
