/*
 * Loads four tables of 16-bit effect identifiers from a text file into one flat array, then
 * answers which identifier belongs to a surface and an impact hash. LoadFromFile drives the parse:
 * ReadHeader fixes the columns and allocates the cells, so it has to run before ReadRow stores
 * anything at the current table and row. Queries pick a normal or winter table at the moment of
 * the call and go through Lookup. Reads and writes share the bounds check in GetFromTable.
 */
#include "game/world/WorldSurfaceTableManager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "game/core/GameEffects.h"
#include "game/world/FileLoader.h"
#include "game/world/SurfaceTable.h"

WorldSurfaceTableManager g_WorldSurfaceTableManager;

namespace {

// The next blank-separated token of *p, cut off in place; null at the end.
char* NextToken(char*& p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return nullptr;
    char* start = p;
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    // Steps past the blank just overwritten; at the end of the line p stays on the terminator, so
    // the next call returns null.
    if (*p != '\0') *p++ = '\0';
    return start;
}

// A plain function, because EffectLookup is a function pointer and cannot hold a member call.
uint16_t EffectIdentifier(const char* name) { return GameEffects().EffectId(name); }

}  // namespace

void WorldSurfaceTableManager::ReadHeader(char* line, const char* fileName, int lineNumber) {
    m_headerRead = true;
    char* p = line;
    NextToken(p);  // the label
    m_numImpactTypes = 0;
    while (char* token = NextToken(p)) {
        if (m_numImpactTypes == kMaxImpactTypes) {
            std::fprintf(stderr, "%s: line %d: more than %d impact types; the rest are not read\n", fileName,
                         lineNumber, kMaxImpactTypes);
            break;
        }
        m_impactTypes[m_numImpactTypes++] = HashUCstring(token);
    }
    const size_t cells = static_cast<size_t>(kNumTables) * kNumSurfaces * static_cast<size_t>(m_numImpactTypes);
    // If the allocation fails, m_cells stays null: rows are still parsed, but nothing is stored
    // and lookups give kNone.
    m_cells.reset(cells > 0 ? new (std::nothrow) uint16_t[cells] : nullptr);
    if (m_cells != nullptr) {
        // new[] leaves the values unset, so each cell starts at kNone, and short or absent rows
        // need no further handling.
        for (size_t i = 0; i < cells; ++i) m_cells[i] = kNone;
    }
}

bool WorldSurfaceTableManager::ReadRow(char* line, EffectLookup lookup) {
    char* p = line;
    NextToken(p);  // the label
    int column = 0;
    while (char* token = NextToken(p)) {
        if (column >= m_numImpactTypes) return false;  // the rest are not read
        if (std::strcmp(token, "NONE") != 0) {
            // Cell is null when there is no array; the name is then not looked up at all.
            if (uint16_t* cell = Cell(m_currentTable, m_currentRow, column)) *cell = lookup(token);
        }
        ++column;
    }
    // With 3 impact types, a label and two names stop at column 2: the result is false, yet the
    // two cells read are kept.
    return column == m_numImpactTypes;  // missing cells stay none
}

void WorldSurfaceTableManager::LoadFromFile(const char* fileName, EffectLookup lookup) {
    MARROWFEN_TRACE("WorldSurfaceTableManager::LoadFromFile");
    if (lookup == nullptr) lookup = EffectIdentifier;
    // Cleared before the file is opened, so a failed load leaves empty tables and not those of an
    // earlier load.
    m_numImpactTypes = 0;
    m_headerRead = false;
    m_cells.reset();
    m_currentRow = m_currentTable = 0;
    const int handle = CFileMgr::OpenFile(fileName, "r", 0x20000);
    if (handle == 0) {
        std::fprintf(stderr, "%s: surface impact table not read (%s)\n", fileName,
                     CFileMgr::OpenFailure(fileName).c_str());
        return;
    }
    // Four tables in a row: a header line, then up to one row per surface.
    bool inTable = false;
    int lineNumber = 0;
    int badLines = 0;
    int firstBadLine = 0;
    while (m_currentTable < kNumTables) {
        char* line = CFileLoader::LoadLine(handle);
        if (line == nullptr) break;
        ++lineNumber;
        // Skipped lines still count in lineNumber, so messages match the file, but they take up no
        // row.
        if (line[0] == '\0' || line[0] == '#') continue;
        if (!inTable) {
            // Only the file's first header names the impact types.
            if (!m_headerRead) ReadHeader(line, fileName, lineNumber);
            inTable = true;
            m_currentRow = 0;
            continue;
        }
        // A bad row still uses up its index: surfaces go by position, not by label, so the rows
        // after it stay aligned. The post-increment records only the first bad line.
        if (!ReadRow(line, lookup) && badLines++ == 0) firstBadLine = lineNumber;
        // After row 66 the table is full, and the next line not skipped is taken as a header.
        if (++m_currentRow == kNumSurfaces) {
            inTable = false;
            ++m_currentTable;
        }
    }
    CFileMgr::CloseFile(handle);
    // One line for the file: its first bad row and how many, or how far a
    // cut file goes; what it lacks has no effect.
    const bool cut = m_currentTable < kNumTables;
    char whole[64];
    std::snprintf(whole, sizeof whole, "cut short: %d of %d tables whole", m_currentTable, kNumTables);
    // A file of comments alone has a line count above zero and is reported as cut short, 0 of 4
    // tables.
    if (lineNumber == 0) {
        std::fprintf(stderr, "%s: empty; no surface has impact effects\n", fileName);
    } else if (badLines > 0) {
        std::fprintf(stderr, "%s: line %d: a surface row needs a label and %d cells (%d such line%s)%s%s; what is missing is none\n",
                     fileName, firstBadLine, m_numImpactTypes, badLines, badLines == 1 ? "" : "s", cut ? "; " : "",
                     cut ? whole : "");
    } else if (cut) {
        std::fprintf(stderr, "%s: %s; what is missing is none\n", fileName, whole);
    }
}

uint16_t* WorldSurfaceTableManager::Cell(int table, int row, int column) {
    return const_cast<uint16_t*>(GetFromTable(table, row, column));
}

const uint16_t* WorldSurfaceTableManager::GetFromTable(int table, int row, int column) const {
    if (m_cells == nullptr || table < 0 || table >= kNumTables || row < 0 || row >= kNumSurfaces || column < 0 ||
        column >= m_numImpactTypes) {
        return nullptr;
    }
    // Ordered by table, then row, then column: with 10 impact types, table 1, row 2, column 3 is
    // (67 + 2) * 10 + 3 = 693.
    return &m_cells[static_cast<size_t>((table * kNumSurfaces + row) * m_numImpactTypes + column)];
}

int WorldSurfaceTableManager::GetIndexOfImpactTypeHash(unsigned int hash) const {
    for (int i = 0; i < m_numImpactTypes; ++i) {
        if (m_impactTypes[i] == hash) return i;
    }
    // An unknown hash gives -1, which GetFromTable rejects as a column, so Lookup ends at kNone.
    return -1;
}

uint16_t WorldSurfaceTableManager::Lookup(int table, int surface, unsigned int impactHash) const {
    const uint16_t* cell = GetFromTable(table, surface, GetIndexOfImpactTypeHash(impactHash));
    return cell != nullptr ? *cell : kNone;
}

uint16_t WorldSurfaceTableManager::GetEffectForSurfaceImpact(int surface, unsigned int impactHash) const {
    return Lookup(CSurfaceTable::IsWinterOutside() ? kWinterEffects : kEffects, surface, impactHash);
}

uint16_t WorldSurfaceTableManager::GetDecalForSurfaceImpact(int surface, unsigned int impactHash) const {
    return Lookup(CSurfaceTable::IsWinterOutside() ? kWinterDecals : kDecals, surface, impactHash);
}
