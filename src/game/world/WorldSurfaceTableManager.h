#pragma once
// Which effect and which decal an impact of a given kind makes on a given
// surface: four tables (effects, winter effects, decals, winter decals) of
// one row per surface type and one column per impact type.
#include <cstdint>
#include <memory>

#include "formats/SurfaceTables.h"

class WorldSurfaceTableManager {
public:
    static constexpr int kMaxImpactTypes = 50;
    static constexpr int kNumSurfaces = 67;
    static constexpr int kNumTables = 4;
    static constexpr uint16_t kNone = 0xFFFF;
    enum Table { kEffects = 0, kWinterEffects = 1, kDecals = 2, kWinterDecals = 3 };
    // How an effect name becomes its identifier (0xFFFF for none).
    using EffectLookup = uint16_t (*)(const char* name);

    // Reads the four tables. The first header names the impact types; each
    // row gives a label and one effect name (or "NONE") per impact type.
    // Lines that break that form are reported with the file's name and
    // their cells left at none. lookup defaults to the effect definitions.
    void LoadFromFile(const char* fileName = formats::kImpactTableFile, EffectLookup lookup = nullptr);
    uint16_t GetEffectForSurfaceImpact(int surface, unsigned int impactHash) const;
    uint16_t GetDecalForSurfaceImpact(int surface, unsigned int impactHash) const;
    bool ImpactWithHashValueExists(unsigned int hash) const { return GetIndexOfImpactTypeHash(hash) >= 0; }
    int GetIndexOfImpactTypeHash(unsigned int hash) const;
    // Null outside the tables or before a load.
    const uint16_t* GetFromTable(int table, int row, int column) const;
    int GetNumImpactTypes() const { return m_numImpactTypes; }

private:
    uint16_t* Cell(int table, int row, int column);
    void ReadHeader(char* line, const char* fileName, int lineNumber);
    // False when the row does not hold exactly one cell per impact type.
    bool ReadRow(char* line, EffectLookup lookup);
    uint16_t Lookup(int table, int surface, unsigned int impactHash) const;

    uint32_t m_impactTypes[kMaxImpactTypes] = {};
    int m_numImpactTypes = 0;
    bool m_headerRead = false;
    std::unique_ptr<uint16_t[]> m_cells;
    int m_currentRow = 0;
    int m_currentTable = 0;
};

extern WorldSurfaceTableManager g_WorldSurfaceTableManager;
