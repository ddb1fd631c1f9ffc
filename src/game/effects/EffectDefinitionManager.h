#pragma once
#include <cstdint>

#include "base/Hash.h"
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
    // interim(game/effects): no effect definitions are loaded yet, so a
    // name has an effect only through the stand-in lookup of its hash.
    static uint16_t GetEffectIdentifierFromCharString(const char* name) {
        return name != nullptr ? GetEffectIdentifierFromHash(HashUCstring(name)) : uint16_t{0xFFFF};
    }
    // interim(game/effects): the same for a definition name hash: 0xFFFF,
    // unless the stand-in lookup below is set (tests give names their ids).
    static uint16_t GetEffectIdentifierFromHash(unsigned hash) {
        return ms_pInterimIdFromHash != nullptr ? ms_pInterimIdFromHash(hash) : uint16_t{0xFFFF};
    }
    static inline uint16_t (*ms_pInterimIdFromHash)(unsigned hash) = nullptr;
};
