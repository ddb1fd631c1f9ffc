#pragma once
// The sample disc's texts: each source "data/text/<LANGUAGE>/<table>.txt"
// (one "KEY text" a line, UTF-8, '#' comments) becomes the member
// "<table>.bin" of the language archive "Config/Text/<LANGUAGE>.img" with
// its ".dir".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools {
class DiscBuild;
}

namespace formats {

using TextPairs = std::vector<std::pair<std::string, std::u16string>>;
// A source's texts in file order; false with `error` naming the line (a
// text that is not UTF-8 of the basic plane, or a key given twice).
bool ParseTextSource(const std::string& text, TextPairs& out, std::string& error);

// The string-test card's table, in every language: rows "STRINGTEST_1" to
// "STRINGTEST_8", each the 32 character codes from 32 + 32 × (row - 1)
// in order, so the eight rows show every glyph of a font. The token mark
// '~' cannot print as itself and is left out.
inline constexpr const char* kStringTestTable = "STRINGTEST";
inline constexpr const char* kStringTestKey = "STRINGTEST_";
inline constexpr int kStringTestRows = 8;
TextPairs StringTestTexts();

}  // namespace formats

namespace tools {
bool GenerateSampleTexts(DiscBuild& build);
}  // namespace tools
