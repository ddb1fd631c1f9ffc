/*
 * Reads and writes the text tables that describe surfaces. The two readers treat bad input
 * differently: the adhesion reader reports a problem to stderr, counts it and carries on, while
 * the surface-data reader stops at the first one and hands back an empty table with a reason. Both
 * go by the position of a row, so the order of rows is part of the format. The builders return the
 * text as a string, and those with a row per surface type fill in a default where the caller gave
 * nothing.
 */
#include "formats/SurfaceTables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace formats {

namespace {

// Written at the head of the adhesion rows. The reader skips a row's name up to the first blank,
// so a name with a blank in it would have its second word read as a value.
const char* const kGroupNames[kNumAdhesionGroups] = {"Grippy", "Slick", "Hard", "Loose", "Soft", "Wet"};

// "%g" keeps six significant digits, so 0.1234567 is written as 0.123457 and does not read back
// exactly.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// A line end counts as a blank but not as a separator: the search for a row may cross lines, while
// the search for a value must stop at the end of its row's line.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// A line number for messages: the lines before p, plus one.
int LineOf(const char* text, const char* p) {
    int line = 1;
    for (const char* q = text; q < p; ++q) line += *q == '\n';
    return line;
}

}  // namespace

// The text must end in a null character, as the scan has no other bound. Row r gives columns 0 to
// r, so a full table holds 1 + 2 + 3 + 4 + 5 + 6 = 21 values.
int ReadAdhesionTable(const char* text, const char* fileName, float (&limits)[kNumAdhesionGroups][kNumAdhesionGroups]) {
    // What the file does not give is 0.
    for (auto& row : limits) {
        for (float& cell : row) cell = 0.0f;
    }
    int problems = 0;
    const char* p = text;
    for (int r = 0; r < kNumAdhesionGroups; ++r) {
        // Blanks, line ends and ';' comments before each row.
        for (;;) {
            while (IsBlank(*p)) ++p;
            if (*p != ';') break;
            while (*p != '\0' && *p != '\n') ++p;
        }
        // The missing rows count as one problem together: a text that ends after four good rows
        // returns 1.
        if (*p == '\0') {
            std::fprintf(stderr, "%s: adhesion table ends after %d of 6 rows\n", fileName, r);
            return problems + 1;
        }
        while (*p != '\0' && !IsBlank(*p)) ++p;  // the row's name, not used
        for (int c = 0; c <= r; ++c) {
            while (IsSeparator(*p)) ++p;
            // p stays on the line end, so a short row does not borrow values from the line below
            // it.
            if (*p == '\0' || *p == '\n' || *p == '\r') {
                ++problems;
                std::fprintf(stderr, "%s: line %d: row %d holds %d of its %d values\n", fileName,
                             LineOf(text, p), r + 1, c, r + 1);
                break;
            }
            float v = 0.0f;
            // A '-' standing alone is 0; in "-1.5" it is a sign and goes to strtof with its
            // digits.
            if (*p == '-' && (p[1] == '\0' || IsBlank(p[1]) || IsSeparator(p[1]))) {
                ++p;
            } else {
                char* end = nullptr;
                v = std::strtof(p, &end);
                // strtof also accepts "inf" and "nan", hence the test for a finite value.
                if (end == p || !std::isfinite(v)) {
                    ++problems;
                    std::fprintf(stderr, "%s: line %d: adhesion value %d of row %d is not a number\n",
                                 fileName, LineOf(text, p), c + 1, r + 1);
                    // The rest of the row stays 0; the next row is read.
                    while (*p != '\0' && *p != '\n') ++p;
                    break;
                }
                p = end;
            }
            // The value at row 2, column 0 also fills row 0, column 2; on the diagonal both writes
            // hit the same cell.
            limits[r][c] = v;
            limits[c][r] = v;
        }
    }
    return problems;
}

// With 0 and 0.5 as its values, row 1 becomes "Slick", a tab and "-, 0.5", a form
// ReadAdhesionTable accepts.
std::string BuildAdhesionTable(const std::array<std::array<float, kNumAdhesionGroups>, kNumAdhesionGroups>& limits) {
    std::string out = "; Adhesive limits between the six adhesion groups (lower triangle).\n";
    for (int r = 0; r < kNumAdhesionGroups; ++r) {
        out += kGroupNames[r];
        for (int c = 0; c <= r; ++c) {
            const float v = limits[static_cast<size_t>(r)][static_cast<size_t>(c)];
            out += c == 0 ? "\t" : ", ";
            out += v == 0.0f ? "-" : Number(v);
        }
        out += "\n";
    }
    return out;
}

// Surface types past the end of classOfSurface get "NONE". Class names are written as given,
// without a check against kHardnessNames.
std::string BuildHardnessTable(const std::vector<std::string>& classOfSurface) {
    std::string out = "# Hardness of each surface type\nSurface Hardness\n";
    for (int s = 0; s < kNumSurfaceTypes; ++s) {
        const size_t i = static_cast<size_t>(s);
        out += std::string(kSurfaceTypeNames[s]) + " " + (i < classOfSurface.size() ? classOfSurface[i] : "NONE") + "\n";
    }
    return out;
}

std::string BuildImpactTables(const std::vector<std::string>& impactTypes, const std::array<ImpactTable, 4>& tables) {
    static const char* const kTableNames[4] = {"Effects", "WinterEffects", "Decals", "WinterDecals"};
    std::string out;
    for (size_t t = 0; t < 4; ++t) {
        out += std::string("# ") + kTableNames[t] + "\n" + kTableNames[t];
        for (const std::string& type : impactTypes) out += " " + type;
        out += "\n";
        for (int s = 0; s < kNumSurfaceTypes; ++s) {
            out += kSurfaceTypeNames[s];
            const size_t row = static_cast<size_t>(s);
            for (size_t c = 0; c < impactTypes.size(); ++c) {
                // Rows may differ in length, so the row and then the column are checked before the
                // cell is read.
                const bool given = row < tables[t].size() && c < tables[t][row].size();
                out += " " + (given ? tables[t][row][c] : std::string("NONE"));
            }
            out += "\n";
        }
    }
    return out;
}

namespace {

// Walks the surface data's lines that are neither empty nor comments.
class DataLines {
public:
    // Only a view is kept, so the text must outlive this object.
    explicit DataLines(std::string_view text) : m_text(text) {}
    // The next such line from its first non-blank character; false at the end.
    bool Next(std::string& line) {
        while (m_pos < m_text.size()) {
            size_t end = m_text.find('\n', m_pos);
            if (end == std::string_view::npos) end = m_text.size();
            std::string_view raw = m_text.substr(m_pos, end - m_pos);
            // Steps over the line feed. After a last line without one, m_pos ends up one past the
            // size, which the loop condition takes as the end.
            m_pos = end + 1;
            // Skipped lines count too, so Number() gives a line's place in the whole text.
            ++m_number;
            while (!raw.empty() && (raw.back() == '\r')) raw.remove_suffix(1);
            while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) raw.remove_prefix(1);
            if (!raw.empty() && raw.front() != '#') {
                line.assign(raw);
                return true;
            }
        }
        return false;
    }
    int Number() const { return m_number; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    int m_number = 0;
};

// Reads count integers from the line's start; false when it holds fewer.
bool ReadIntegers(const std::string& line, long* out, int count) {
    // strtol skips leading blanks but not commas. "1 0 1" with a count of 6 fails at the fourth
    // number, after three have been stored in out.
    const char* p = line.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = std::strtol(p, &end, 10);
        if (end == p) return false;
        p = end;
    }
    return true;  // what follows the numbers is not read
}

}  // namespace

bool ReadSurfaceData(std::string_view text, SurfaceDataTable& out, std::string& why) {
    out = SurfaceDataTable{};
    DataLines lines(text);
    std::string line;
    // Drops the records read so far, so the caller does not get half a table. The number reported
    // is that of the line last taken.
    auto refuse = [&](const char* reason) {
        why = "line " + std::to_string(lines.Number()) + ": " + reason;
        out = SurfaceDataTable{};
        return false;
    };
    long n = 0;
    if (!lines.Next(line) || !ReadIntegers(line, &n, 1)) return refuse("the first line must hold the record count");
    // Tested before the resize, so a corrupt count cannot ask for a huge allocation. The limit of
    // 256 also keeps the record indices, at most 255, within the uint8_t that stores them.
    if (n < 0 || n > kMaxSurfaceDataRecords) return refuse("record count out of range");
    out.records.resize(static_cast<size_t>(n));
    for (long r = 0; r < n; ++r) {
        long flags[kNumSurfaceDataFlags] = {};
        if (!lines.Next(line) || !ReadIntegers(line, flags, kNumSurfaceDataFlags))
            return refuse("a record needs six integers");
        for (int k = 0; k < kNumSurfaceDataFlags; ++k) out.records[size_t(r)][size_t(k)] = flags[k] != 0;
    }
    for (int s = 0; s < kNumSurfaceTypes; ++s) {
        long index = 0;
        if (!lines.Next(line) || !ReadIntegers(line, &index, 1))
            return refuse("each surface type needs one record index");
        // With a record count of 0 no index can pass, so a table without records is refused.
        if (index < 0 || index >= n) return refuse("record index out of range");
        out.recordOfSurface[size_t(s)] = static_cast<uint8_t>(index);
    }
    return true;
}

// A surface type without an entry gets record 0. Indices are not checked here; ReadSurfaceData
// refuses one that is not below the record count.
std::string BuildSurfaceData(const std::vector<std::array<int, kNumSurfaceDataFlags>>& records,
                             const std::vector<int>& recordOfSurface) {
    std::string out = "# Surface classes: count, six flags each, then each surface type's class\n";
    out += std::to_string(records.size()) + "\n";
    for (const auto& r : records) {
        for (size_t k = 0; k < kNumSurfaceDataFlags; ++k) out += std::to_string(r[k]) + (k < 5 ? " " : "\n");
    }
    for (int s = 0; s < kNumSurfaceTypes; ++s) {
        const size_t i = static_cast<size_t>(s);
        out += std::to_string(i < recordOfSurface.size() ? recordOfSurface[i] : 0) + "\n";
    }
    return out;
}

}  // namespace formats
