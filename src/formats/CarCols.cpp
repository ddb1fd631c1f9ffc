/*
 * Reads the vehicle colour table line by line and writes one as text. Line sorts each line by the
 * section state it keeps between calls and hands entries to Palette or Car; Finish judges the
 * whole from the counters and lists gathered on the way, so it must come after the last Line.
 * ReadCarCols drives both over a text in memory, and WriteCarCols lays its text out in the same
 * two sections.
 */
#include "formats/CarCols.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace formats {

namespace {

// Up to max whole numbers from text, as a scanf of "%d" fields would take
// them: the count stops at the first field that is not a number. Values
// beyond int saturate.
int ReadNumbers(const char* text, int* out, int max) {
    int n = 0;
    while (n < max) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(text, &end, 10);
        // strtol skips leading blanks itself, so "12 x 5" stops at the x with a count of 1.
        if (end == text) break;
        out[n++] = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
        text = end;
    }
    return n;
}

}  // namespace

void CarColsReader::Line(char* line) {
    ++m_lines;
    char* p = line;
    while (*p != '\0' && static_cast<unsigned char>(*p) < 33) ++p;
    for (char* c = p; *c != '\0'; ++c) {
        // Commas must become blanks, since strtol would stop at one and ReadNumbers would lose the
        // numbers after it.
        if (*c == ',' || *c == '\r') *c = ' ';
        if (*c == '\n') {
            *c = '\0';
            break;
        }
    }
    if (*p == '\0' || *p == '#') return;
    if (m_section == 0) {
        // Just three characters are compared, so "cols" opens the palette too; outside a section
        // other lines are passed over.
        if (std::strncmp(p, "col", 3) == 0) m_section = 1;
        if (std::strncmp(p, "car", 3) == 0) m_section = 2;
        if (m_section != 0) ++m_sectionsSeen;
        return;
    }
    if (std::strncmp(p, "end", 3) == 0) {
        m_section = 0;
        return;
    }
    if (m_section == 1)
        Palette(p);
    else
        Car(p);
}

void CarColsReader::Palette(const char* p) {
    if (m_result.palette.size() >= size_t(kCarColsPaletteSize)) {
        if (!m_toldFullPalette)
            std::fprintf(stderr, "%s: more than %d palette colours; the rest are ignored\n", m_file,
                         kCarColsPaletteSize);
        m_toldFullPalette = true;
        return;
    }
    int rgb[3] = {0, 0, 0};
    ReadNumbers(p, rgb, 3);
    m_result.palette.push_back(
        {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])});
}

void CarColsReader::Car(const char* p) {
    size_t n = 0;
    while (p[n] != '\0' && p[n] != ' ' && p[n] != '\t') ++n;
    const char* rest = p + n;
    CarColours car;
    car.model.assign(p, n < kCarColsNameLength ? n : kCarColsNameLength);
    int numbers[2 * kCarColsMaxPairs] = {};
    const int fields = ReadNumbers(rest, numbers, 2 * kCarColsMaxPairs);
    // fields / 2 drops a number without a partner: "3,4 7" gives the one pair (3, 4).
    for (int k = 0; k < fields / 2; ++k) car.pairs.push_back({numbers[2 * k], numbers[2 * k + 1]});
    m_result.cars.push_back(std::move(car));
}

bool CarColsReader::Finish() {
    const char* fault = nullptr;
    // The first fault found is the one told, so the order matters: without a section the palette
    // is empty as well, but the missing section is what gets named.
    if (m_lines == 0)
        fault = "empty";
    else if (m_sectionsSeen == 0)
        fault = "no \"col\" or \"car\" section (not a colour table)";
    else if (m_section != 0)
        fault = m_section == 1 ? "cut short: the \"col\" section has no \"end\"" : "cut short: the \"car\" section has no \"end\"";
    else if (m_result.palette.empty())
        fault = "no palette colour";
    else if (m_result.cars.empty())
        fault = "no car";
    if (fault == nullptr) return true;
    std::fprintf(stderr, "%s: %s; %s\n", m_file, fault,
                 m_result.cars.empty() ? "no vehicle colours" : "the colours read so far are used");
    return false;
}

CarColsFile ReadCarCols(const char* text, size_t size, const char* file) {
    CarColsReader reader(file);
    // Null text gives an empty result without a message, since Finish is not reached.
    if (text == nullptr) return reader.Result();
    // One more than the limit leaves room for the NUL that Line depends on.
    char line[kCarColsLineSize + 1];
    size_t at = 0;
    while (at < size) {
        size_t stored = 0;
        while (at < size) {
            const char c = text[at++];
            if (c == '\0' || c == '\n') break;
            if (c == '\r') continue;
            // Characters past the limit are read and dropped, so the rest of a long line is not
            // taken for a new one.
            if (stored < kCarColsLineSize) line[stored++] = c;
        }
        line[stored] = '\0';
        reader.Line(line);
    }
    reader.Finish();
    return reader.Result();
}

std::string WriteCarCols(const std::vector<std::array<uint8_t, 3>>& palette, const std::vector<CarColours>& cars) {
    std::string text = "# Vehicle colours: the palette, then each model's colour pairs.\r\n";
    text += "col\r\n";
    for (size_t i = 0; i < palette.size(); ++i) {
        const std::array<uint8_t, 3>& c = palette[i];
        text += std::to_string(c[0]);
        text += ',';
        text += std::to_string(c[1]);
        text += ',';
        text += std::to_string(c[2]);
        // The index after '#' is for people: Palette takes three numbers and looks no further.
        text += "\t# ";
        text += std::to_string(i);
        text += "\r\n";
    }
    text += "end\r\ncar\r\n";
    for (const CarColours& car : cars) {
        text += car.model;
        for (const std::pair<int, int>& p : car.pairs) {
            text += ' ';
            text += std::to_string(p.first);
            text += ',';
            text += std::to_string(p.second);
        }
        text += "\r\n";
    }
    text += "end\r\n";
    return text;
}

}  // namespace formats
