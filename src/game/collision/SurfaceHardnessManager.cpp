/*
 * Turns a tab-delimited table into one hardness number per surface type. LoadFromFile fills the
 * shared g_TabDelimitedTableManager, matches each row's cell hash against the class names, prints
 * at most one summary line and releases the table. Later lookups read only the array.
 */
#include "game/collision/SurfaceHardnessManager.h"

#include <cstdio>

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
    // The index of the matching name is the class number, so kHardnessNames must keep the order of
    // SurfaceHardnessEnum.
    for (int32_t k = 0; k < 4; ++k) {
        if (HashUCstring(kHardnessNames[k]) == hash) return k;
    }
    return -1;
}

void SurfaceHardnessManager::LoadFromFile(const char* fileName) {
    MARROWFEN_TRACE("SurfaceHardnessManager::LoadFromFile", fileName);
    TabDelimitedTableManager& table = g_TabDelimitedTableManager;
    const bool opened = table.LoadFromFile(fileName);
    int unknown = 0;
    int firstUnknown = -1;
    for (int s = 0; s < kNumSurfaces; ++s) {
        const int row = s + 1;
        // Rows the file lacks have no class.
        m_hardness[s] = row < table.GetNumRows() ? GetSurfaceHardnessFromHash(table.GetHashValueOfCell(row, 1)) : -1;
        // The post-increment lets only the first bad row set firstUnknown; missing rows are not
        // counted.
        if (row < table.GetNumRows() && m_hardness[s] < 0 && unknown++ == 0) firstUnknown = row;
    }
    // One line for the file (its opening was said by the table): how far it
    // goes and how many rows name no class; those surfaces have none.
    const int rows = table.GetNumRows() > 0 ? table.GetNumRows() - 1 : 0;
    // Rows beyond kNumSurfaces are ignored. With 67 surfaces, 60 data rows and 2 bad names give
    // 58, so the message reports both problems; a lone header row gives 0 and counts as no
    // hardness table.
    const int known = (rows < kNumSurfaces ? rows : kNumSurfaces) - unknown;
    if (opened && table.GetNumRows() == 0) {
        std::fprintf(stderr, "%s: empty; no surface has a hardness\n", fileName);
    } else if (opened && known <= 0) {
        std::fprintf(stderr, "%s: not a hardness table (no row names a class); no surface has a hardness\n", fileName);
    } else if (opened && (rows < kNumSurfaces || unknown > 0)) {
        char cut[64] = "";
        if (rows < kNumSurfaces) std::snprintf(cut, sizeof cut, "cut short: %d of %d surfaces", rows, kNumSurfaces);
        char bad[96] = "";
        if (unknown > 0)
            std::snprintf(bad, sizeof bad, "%s%d row%s name no hardness class (the first is row %d)", cut[0] ? "; " : "",
                          unknown, unknown == 1 ? "" : "s", firstUnknown);
        std::fprintf(stderr, "%s: %s%s; those surfaces have none\n", fileName, cut, bad);
    }
    // Must follow the last GetNumRows call above, since the messages depend on the row count.
    table.ReleaseFile();
    // Set after a failed open too, so it tells that a load ran, not that any surface has a class.
    m_loaded = true;
}

int32_t SurfaceHardnessManager::GetSurfaceHardness(int surface) const {
    return surface >= 0 && surface < kNumSurfaces ? m_hardness[surface] : -1;
}
