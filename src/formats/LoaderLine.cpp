/*
 * Splits text tables into lines and turns their words into numbers. NextLoaderLine and
 * NextTextLine keep their place in a position and line number held by the caller, so a loop starts
 * both at 0 and calls until false, while CleanLoaderLine works in place on one buffered line. The
 * word parsers leave out untouched when they refuse.
 */
#include "formats/LoaderLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace formats {

bool NextLoaderLine(const char* text, size_t size, size_t& pos, int& number, std::string& out, bool& cut) {
    if (text == nullptr || pos >= size) return false;
    size_t end = pos;
    while (end < size && text[end] != '\n' && text[end] != '\0') ++end;
    ++number;
    const size_t length = end - pos;
    cut = length > kLoaderLineMax;
    out.assign(text + pos, cut ? kLoaderLineMax : length);
    pos = end + 1;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < ' ' || c == ',' || c == 0x7F) c = ' ';
    size_t first = 0;
    while (first < out.size() && out[first] == ' ') ++first;
    out.erase(0, first);
    return true;
}

bool NextTextLine(std::string_view text, size_t& at, int& number, std::string_view& line) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

char* CleanLoaderLine(char* line) {
    for (char* p = line; *p != '\0'; ++p) {
        if (*p == '\n') {
            *p = '\0';
            break;
        }
        // The signed cast makes bytes from 0x80 up negative and so blank; DEL, 127, is kept here,
        // unlike in NextLoaderLine.
        if (static_cast<signed char>(*p) < ' ' || *p == ',') *p = ' ';
    }
    char* p = line;
    while (*p == ' ') ++p;
    return p;
}

bool LoaderTextHasEntries(const char* text, size_t size) {
    size_t pos = 0;
    int number = 0;
    std::string line;
    bool cut = false;
    while (NextLoaderLine(text, size, pos, number, line, cut)) {
        if (!line.empty() && line[0] != '#') return true;
    }
    return false;
}

bool LoaderWordWhole(const std::string& word, long lo, long hi, long& out) {
    // strtol sets errno on overflow but does not clear it, so an old error would refuse a good
    // word.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool LoaderWordDecimal(const std::string& word, float& out) {
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    // strtof takes "inf" and "nan" without an error, so the finite test has to refuse them.
    if (errno != 0 || end == word.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace formats
