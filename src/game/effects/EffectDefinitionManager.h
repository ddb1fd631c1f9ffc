#pragma once
// The effect table: up to 400 effect definitions read from
// "Config/Effects.bft", an effect's id being its place in the file. Other
// subsystems turn names into ids here.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/EffectFiles.h"

class EffectDefinition;

class EffectDefinitionManager {
public:
    static constexpr int kMaxEffects = 400;
    static constexpr uint16_t kNoEffect = 0xFFFF;

    // Empties the table (start-up).
    static void Clear();
    // Reads the file into the definition pools. Bad data is named with the
    // file and block and skipped: an unknown type, a full pool, curve
    // indexes outside the value store, effects beyond the table.
    static void FileLoadUniqueEffects(const char* path);
    // The same from records already read (file names them in reports).
    static void LoadEffects(const std::vector<formats::FxEffect>& effects, const char* file);
    // The next effect record at the next table index; 0xFFFF when the pool
    // or the table is full.
    static uint16_t CreateBlankEffect();
    static EffectDefinition* GetEffectDefinition(uint16_t id);
    static int GetNumEffects() { return ms_nEffects; }
    static uint16_t GetEffectIdentifierFromHash(unsigned hash);
    static uint16_t GetEffectIdentifierFromName(const char* name);
    // At most 32 characters of the text are looked at.
    static uint16_t GetEffectIdentifierFromCharString(const char* text);

private:
    static inline EffectDefinition* ms_apEffects[kMaxEffects] = {};
    static inline int ms_nEffects = 0;
};
