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
// A source's texts in file order; false with `error` naming the line.
bool ParseTextSource(const std::string& text, TextPairs& out, std::string& error);

}  // namespace formats

namespace tools {
bool GenerateSampleTexts(DiscBuild& build);
}  // namespace tools
