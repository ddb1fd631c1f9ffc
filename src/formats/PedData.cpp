/*
 * Turns ped table text into records and back again. ReadPedData takes the numbered lines from
 * SplitPedTableLines, cuts each into tokens with PedTableTokens and converts these in order,
 * floats before integers; a data line yields one record or is dropped with a message on stderr.
 * The splitter turns separators into plain blanks, and the tokenizer relies on that, since it
 * looks for nothing else.
 */
#include "formats/PedData.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace formats {

namespace {

// strtof must consume the whole token, so "1.5x" fails, and the finite test also turns away "nan",
// "inf" and an overflow such as "1e99". On failure out keeps its value.
bool PedDataFloat(const std::string& token, float& out) {
    char* end = nullptr;
    const float v = std::strtof(token.c_str(), &end);
    if (end == token.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

void SayPedDataSkip(const char* file, int line, const char* why) {
    std::fprintf(stderr, "%s: line %d: %s; line skipped\n", file, line, why);
}

}  // namespace

std::vector<std::string> PedTableTokens(const std::string& line) {
    std::vector<std::string> tokens;
    size_t at = line.find_first_not_of(' ');
    while (at != std::string::npos) {
        const size_t stop = line.find(' ', at);
        tokens.push_back(line.substr(at, stop == std::string::npos ? std::string::npos : stop - at));
        at = stop == std::string::npos ? stop : line.find_first_not_of(' ', stop);
    }
    return tokens;
}

// Base 10 only: "0x10" stops at the x and is refused, as is "4.5". The 64-bit result is clamped,
// so "3000000000" gives 2147483647; strtoll itself stops at the 64-bit limits, so longer runs of
// digits clamp the same way.
bool ParsePedTableInteger(const std::string& token, int32_t& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(token.c_str(), &end, 10);
    if (end == token.c_str() || *end != '\0') return false;
    out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
    return true;
}

std::vector<PedTableLine> SplitPedTableLines(const char* text, size_t size) {
    std::vector<PedTableLine> lines;
    if (text == nullptr) return lines;
    size_t at = 0;
    int number = 0;
    while (at < size) {
        PedTableLine line;
        line.line = ++number;
        while (at < size) {
            const char c = text[at++];
            if (c == '\n') break;
            // Characters past the limit are dropped but still consumed up to the line feed, so the
            // tail is not taken for another line and later line numbers stay right.
            if (line.text.size() >= kPedTableLineLength) {
                line.tooLong = true;
                continue;
            }
            // Control characters, NULs and commas all separate values.
            const bool blank = static_cast<unsigned char>(c) < 32 || c == ',' || c == 127;
            line.text.push_back(blank ? ' ' : c);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<PedDataLine> ReadPedData(const char* text, size_t size, const char* file) {
    std::vector<PedDataLine> out;
    for (const PedTableLine& l : SplitPedTableLines(text, size)) {
        const std::vector<std::string> tokens = PedTableTokens(l.text);
        // Tested before the length, so an overlong comment line is passed over without a message.
        if (tokens.empty() || tokens[0][0] == '#') continue;
        if (l.tooLong) {
            SayPedDataSkip(file, l.line, "longer than 255 characters");
            continue;
        }
        if (tokens[0].size() > kPedTypeNameLength) {
            SayPedDataSkip(file, l.line, "ped type name longer than 31 characters");
            continue;
        }
        PedDataLine record;
        record.type = tokens[0];
        record.line = l.line;
        const int values = kPedDataNumbers + kPedDataIntegers;
        // "COP 1 2 3" has four tokens and gives 3; the last four values then stay 0. Tokens past
        // the seventh value are neither counted nor checked.
        record.given = tokens.size() - 1 < size_t(values) ? static_cast<int>(tokens.size()) - 1 : values;
        bool ok = true;
        for (int k = 0; k < record.given && ok; ++k) {
            const std::string& token = tokens[size_t(k) + 1];
            ok = k < kPedDataNumbers ? PedDataFloat(token, record.numbers[k])
                                     : ParsePedTableInteger(token, record.integers[k - kPedDataNumbers]);
        }
        if (!ok) {
            SayPedDataSkip(file, l.line, "a value is not a number");
            continue;
        }
        out.push_back(std::move(record));
    }
    return out;
}

std::string WritePedData(const std::vector<PedDataLine>& lines) {
    std::string text = "# ped type, five tuning values (the first three scaled by 1/50 when read), two whole numbers\n";
    for (const PedDataLine& l : lines) {
        text += l.type;
        char value[48];
        for (float f : l.numbers) {
            // Nine significant digits bring a float back to the same value when read again. Values
            // beyond given are written too, so a short line comes back with all seven.
            std::snprintf(value, sizeof value, "\t%.9g", static_cast<double>(f));
            text += value;
        }
        for (int32_t i : l.integers) {
            std::snprintf(value, sizeof value, "\t%d", static_cast<int>(i));
            text += value;
        }
        text += '\n';
    }
    return text;
}

}  // namespace formats
