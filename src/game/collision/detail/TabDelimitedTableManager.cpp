/*
 * Turns a text table into a fixed grid of hashes. LoadFromFile drops the previous table, allocates
 * a zeroed grid and passes each line that has content to LoadLine, which cuts it into tokens in
 * place and stores their hashes through SetFromTable. The row count doubles as the index of the
 * next row to fill.
 */
#include "game/collision/detail/TabDelimitedTableManager.h"

#include <cstdio>
#include <new>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "formats/LoaderLine.h"

TabDelimitedTableManager g_TabDelimitedTableManager;

bool TabDelimitedTableManager::LoadFromFile(const char* fileName) {
    ReleaseFile();
    // The trailing () zeroes the grid, so cells that a short row leaves out read as 0. A failed
    // allocation gives null, which the other methods test for.
    m_cells.reset(new (std::nothrow) uint32_t[kMaxRows * kMaxColumns]());
    // Only the pointer is kept and LoadLine prints it later, so the string must outlive the
    // loading of rows.
    m_fileName = fileName;
    m_reportedRows = m_reportedColumns = false;
    const int handle = CFileMgr::OpenFile(fileName, "r", 0x20000);
    if (handle == 0) {
        std::fprintf(stderr, "%s: table not read (%s)\n", fileName, CFileMgr::OpenFailure(fileName).c_str());
        return false;
    }
    // A line as the level files' loader reads one.
    char buffer[formats::kLoaderLineMax + 1];
    while (CFileMgr::ReadLine(handle, buffer, static_cast<int>(sizeof buffer))) {
        char* line = formats::CleanLoaderLine(buffer);
        if (line[0] == '\0' || line[0] == '#') continue;
        LoadLine(line);
    }
    CFileMgr::CloseFile(handle);
    return true;
}

void TabDelimitedTableManager::LoadLine(char* line) {
    if (m_cells == nullptr) return;
    if (m_numRows >= kMaxRows) {
        if (!m_reportedRows) {
            std::fprintf(stderr, "%s: more than %d rows; the rest are not read\n", m_fileName, kMaxRows);
            m_reportedRows = true;
        }
        return;
    }
    // Tokens run between blanks; several blanks in a row separate two cells
    // just as one does.
    int column = 0;
    char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        char* start = p;
        while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
        // Noted before the terminator overwrites the blank; otherwise the scan could not tell the
        // end of the line and would step past it.
        const bool last = *p == '\0';
        *p = '\0';
        if (column < kMaxColumns) {
            const unsigned int hash = HashUCstring(start);
            SetFromTable(hash, m_numRows, column);
        } else if (!m_reportedColumns) {
            std::fprintf(stderr, "%s: row %d has more than %d cells; the rest are not read\n", m_fileName,
                         m_numRows + 1, kMaxColumns);
            m_reportedColumns = true;
        }
        ++column;
        if (last) break;
        ++p;
    }
    // Clipped to the stored width: a first row of 40 tokens gives 32.
    if (m_numRows == 0) m_numColumns = column < kMaxColumns ? column : kMaxColumns;
    ++m_numRows;
}

void TabDelimitedTableManager::SetFromTable(const unsigned int& hash, int row, int column) {
    if (m_cells == nullptr || row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) return;
    // Columns lie one after another: row 2, column 3 is at 2 + 3 * 128 = 386.
    m_cells[row + column * kMaxRows] = hash;
}

unsigned int TabDelimitedTableManager::GetHashValueOfCell(int row, int column) const {
    if (m_cells == nullptr || row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) return 0;
    return m_cells[row + column * kMaxRows];
}

void TabDelimitedTableManager::ReleaseFile() {
    m_cells.reset();
    m_numRows = m_numColumns = 0;
}
