/*
 * Turns a line-based text of mower lawns into corner and start points, and writes such points back
 * as text. One pass feeds each line, stripped of spaces, to a top-level step that remembers the
 * current mower and height; a height line hands the same line stream to a section step until that
 * section closes. Bad lines add a message to the caller's list and reading goes on, so a result
 * always comes back, perhaps partly filled. The writer puts lines in the order the reader's
 * remembered state needs: mower, height, corners, then players.
 */
#include "formats/MowerPlacement.h"

#include <charconv>
#include <cstdio>

namespace formats {

namespace {

// The file's lines one by one, the bound checked on each.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    // False at the end of the text.
    bool Next(std::string_view& line, bool& tooLong) {
        if (m_pos >= m_text.size()) return false;
        const size_t end = m_text.find('\n', m_pos);
        const size_t stop = end == std::string_view::npos ? m_text.size() : end;
        line = m_text.substr(m_pos, stop - m_pos);
        // Stepping past the newline means a text ending in one yields no extra empty line: "END\n"
        // is one line.
        m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
        ++m_line;
        // Measured on the raw line, before spaces are stripped and without its newline.
        tooLong = line.size() > kMowerPlacementMaxLine;
        return true;
    }
    int LineNumber() const { return m_line; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 0;
};

bool Trailing(char c) { return c == '\t' || c == '\r'; }

// A number filling the text (tabs and carriage returns may follow).
bool Number(std::string_view text, float& out) {
    while (!text.empty() && Trailing(text.back())) text.remove_suffix(1);
    if (text.empty()) return false;
    // std::from_chars takes a minus sign but no leading plus, so the plus is dropped first.
    if (text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used up: "2,3" stops at the comma and fails, so a third coordinate
    // makes a pair unreadable.
    return ec == std::errc() && ptr == end;
}

// "x,y" after the line's first characters.
bool Pair(const std::string& line, size_t skip, float& x, float& y) {
    // For "TL=" with skip 3 nothing is left to read. With "TL=1.5,2" the rest is "1.5,2", giving x
    // 1.5 and y 2.
    if (line.size() <= skip) return false;
    const std::string_view rest = std::string_view(line).substr(skip);
    const size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return false;
    return Number(rest.substr(0, comma), x) && Number(rest.substr(comma + 1), y);
}

bool Has(const std::string& line, const char* key) { return line.find(key) != std::string::npos; }

class Reader {
public:
    Reader(std::string_view text, const char* fileName, std::vector<std::string>& errors)
        : m_lines(text), m_file(fileName != nullptr ? fileName : kMowerPlacementFile), m_errors(errors) {}

    MowerPlacement Read() {
        std::string line;
        bool ended = false;
        while (NextClean(line)) {
            if (line == "END") {
                ended = true;
                break;
            }
            TopLevel(line);
        }
        // An unclosed section reads on to the end of the text, past any "END", so it gives two
        // messages: its own and this one.
        if (!ended) Say("ends without its \"END\" line", -1);
        return m_out;
    }

private:
    // The next line, cleaned; over-long lines are named and passed over.
    bool NextClean(std::string& line) {
        std::string_view raw;
        bool tooLong = false;
        while (m_lines.Next(raw, tooLong)) {
            if (tooLong) {
                Say("a line longer than 255 characters is skipped", m_lines.LineNumber());
                continue;
            }
            line = StripSpacesAndNewLine(raw);
            return true;
        }
        return false;
    }

    void TopLevel(const std::string& line) {
        if (Has(line, "MOWER1")) {
            m_mower = 0;
        } else if (Has(line, "MOWER2")) {
            m_mower = 1;
        } else if (Has(line, "MOWER3")) {
            m_mower = 2;
        } else if (Has(line, "Z=")) {
            float z = 0.0f;
            // The match on "Z=" guarantees at least two characters, so substr cannot throw here.
            if (!Number(std::string_view(line).substr(2), z)) {
                Bad();
                return;
            }
            if (m_mower < 0) {
                // The section is still read, into a throwaway lawn, so its lines are used up and
                // its bad numbers reported.
                Say("a lawn height before any \"MOWER\" line; its section is left out", m_lines.LineNumber());
                MowerLawn ignored;
                Section(ignored, z);
                return;
            }
            m_z = z;
            // Set before the corners are read, so a lawn counts as present even if some of them
            // fail. A repeated section for the same mower replaces only the corners it gives.
            m_out.lawns[m_mower].hasSection = true;
            Section(m_out.lawns[m_mower], z);
        } else if (Has(line, "PLAYER1=")) {
            Start(line, &MowerLawn::player1);
        } else if (Has(line, "PLAYER2=")) {
            Start(line, &MowerLawn::player2);
        }
    }

    void Start(const std::string& line, MowerPoint MowerLawn::*which) {
        MowerPoint p;
        if (!Pair(line, 8, p.x, p.y)) {
            Bad();
            return;
        }
        // Player lines carry no height of their own; they take that of the last accepted "Z="
        // line.
        p.z = m_z;
        if (m_mower >= 0) m_out.lawns[m_mower].*which = p;
    }

    void Section(MowerLawn& lawn, float z) {
        std::string line;
        while (NextClean(line)) {
            if (line == "END_SECTION") return;
            MowerPoint* corner = Has(line, "TL")   ? &lawn.tl
                                 : Has(line, "TR") ? &lawn.tr
                                 : Has(line, "BL") ? &lawn.bl
                                 : Has(line, "BR") ? &lawn.br
                                                   : nullptr;
            if (corner == nullptr) continue;
            // Parsed into a local first, since Pair may already have set x when y fails; the
            // lawn's corner then keeps its earlier value.
            MowerPoint p;
            if (!Pair(line, 3, p.x, p.y)) {
                Bad();
                continue;
            }
            p.z = z;
            *corner = p;
        }
        Say("a section ends without its \"END_SECTION\" line", -1);
    }

    void Bad() { Say("numbers that do not read; the line is skipped", m_lines.LineNumber()); }

    // A line of 12 gives "file:12: what"; -1 leaves the number out, for faults that belong to no
    // single line.
    void Say(const char* what, int line) {
        char text[64];
        if (line > 0) {
            std::snprintf(text, sizeof text, ":%d", line);
        } else {
            text[0] = '\0';
        }
        m_errors.push_back(m_file + text + ": " + what);
    }

    LineReader m_lines;
    std::string m_file;
    std::vector<std::string>& m_errors;
    MowerPlacement m_out;
    // -1 until a mower line is met, then the index into lawns: "MOWER1" gives 0.
    int m_mower = -1;
    float m_z = 0.0f;
};

void Point(std::string& out, const char* key, const MowerPoint& p) {
    char text[96];
    // Nine significant digits are enough for a float to read back as the same value.
    std::snprintf(text, sizeof text, "%s=%.9g,%.9g\n", key, double(p.x), double(p.y));
    out += text;
}

}  // namespace

// Tabs and carriage returns stay in. Spaces go even between digits, so "1 5" becomes "15".
std::string StripSpacesAndNewLine(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c != ' ' && c != '\n') out.push_back(c);
    }
    return out;
}

MowerPlacement ReadMowerPlacement(std::string_view text, const char* fileName, std::vector<std::string>& errors) {
    return Reader(text, fileName, errors).Read();
}

std::string BuildMowerPlacement(const MowerPlacement& placement) {
    std::string out;
    for (int m = 0; m < kMowerPlacementMowers; ++m) {
        const MowerLawn& lawn = placement.lawns[m];
        if (!lawn.hasSection) continue;
        char text[64];
        // One height serves the whole lawn, taken from the top-left corner; the z of the other
        // corners and the players is not written.
        std::snprintf(text, sizeof text, "MOWER%d\nZ=%.9g\n", m + 1, double(lawn.tl.z));
        out += text;
        Point(out, "TL", lawn.tl);
        Point(out, "TR", lawn.tr);
        Point(out, "BL", lawn.bl);
        Point(out, "BR", lawn.br);
        out += "END_SECTION\n";
        Point(out, "PLAYER1", lawn.player1);
        Point(out, "PLAYER2", lawn.player2);
    }
    out += "END\n";
    return out;
}

}  // namespace formats
