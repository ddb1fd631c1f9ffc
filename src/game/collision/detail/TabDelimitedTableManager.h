#pragma once
// A small reader of blank-separated text tables: each cell is kept as the
// name hash of its text. At most 128 rows and 32 columns.
#include <cstdint>
#include <memory>

class TabDelimitedTableManager {
public:
    static constexpr int kMaxRows = 128;
    static constexpr int kMaxColumns = 32;

    // Reads the file (empty lines and lines starting with '#' skipped); false,
    // with a message, when it does not open. Rows or cells beyond the limits
    // are reported once and left out.
    bool LoadFromFile(const char* fileName);
    // One row: its tokens hashed into columns 0, 1, 2, ...; the first row
    // sets the column count.
    void LoadLine(char* line);
    void SetFromTable(const unsigned int& hash, int row, int column);
    // 0 outside the table or before a load.
    unsigned int GetHashValueOfCell(int row, int column) const;
    // Frees the cells; both counts become 0.
    void ReleaseFile();

    int GetNumRows() const { return m_numRows; }
    int GetNumColumns() const { return m_numColumns; }

private:
    int m_numRows = 0;
    int m_numColumns = 0;
    std::unique_ptr<uint32_t[]> m_cells;  // cell (r, c) at r + c * kMaxRows
    const char* m_fileName = "";
    bool m_reportedRows = false;
    bool m_reportedColumns = false;
};

extern TabDelimitedTableManager g_TabDelimitedTableManager;
