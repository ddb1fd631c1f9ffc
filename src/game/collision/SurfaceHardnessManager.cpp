#include "game/collision/SurfaceHardnessManager.h"

#include "base/Hash.h"
#include "base/Trace.h"
#include "formats/SurfaceTables.h"
#include "game/collision/detail/TabDelimitedTableManager.h"

SurfaceHardnessManager g_SurfaceHardnessManager;

namespace {
using formats::kHardnessNames;
}

const char* GetName(SurfaceHardnessEnum hardness) {
    return hardness >= 0 && hardness <= 3 ? kHardnessNames[hardness] : "INVALID";
}

int32_t SurfaceHardnessManager::GetSurfaceHardnessFromHash(unsigned int hash) {
    for (int32_t k = 0; k < 4; ++k) {
        if (HashUCstring(kHardnessNames[k]) == hash) return k;
    }
    return -1;
}

void SurfaceHardnessManager::LoadFromFile(const char* fileName) {
    MARROWFEN_TRACE("SurfaceHardnessManager::LoadFromFile", fileName);
    TabDelimitedTableManager& table = g_TabDelimitedTableManager;
    table.LoadFromFile(fileName);
    for (int s = 0; s < kNumSurfaces; ++s) {
        const int row = s + 1;
        // Rows the file lacks have no class.
        m_hardness[s] = row < table.GetNumRows() ? GetSurfaceHardnessFromHash(table.GetHashValueOfCell(row, 1)) : -1;
    }
    table.ReleaseFile();
    m_loaded = true;
}

int32_t SurfaceHardnessManager::GetSurfaceHardness(int surface) const {
    return surface >= 0 && surface < kNumSurfaces ? m_hardness[surface] : -1;
}
