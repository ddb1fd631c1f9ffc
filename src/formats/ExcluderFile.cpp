/*
 * Cuts a text at runs of separators into views, skips the first token and copies the rest out two
 * at a time as pairs.
 */
#include "formats/ExcluderFile.h"

namespace formats {

namespace {

bool IsExcluderSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<ExcluderPair> ReadExcluderText(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsExcluderSeparator(text[at])) ++at;
        const size_t start = at;
        while (at < text.size() && !IsExcluderSeparator(text[at])) ++at;
        // Separators at the end of the text leave nothing between start and at, so no empty token
        // is stored.
        if (at > start) tokens.push_back(text.substr(start, at - start));
    }
    std::vector<ExcluderPair> pairs;
    // The first token is the heading.
    for (size_t i = 1; i + 1 < tokens.size(); i += 2)
        pairs.push_back({std::string(tokens[i]), std::string(tokens[i + 1])});
    return pairs;
}

}  // namespace formats
