/*
 * Splits a text buffer at line feeds into mission names and reports refused lines through an
 * optional problem list.
 */
#include "formats/CheatTables.h"

namespace formats {

std::vector<std::string> ReadCheatMissionList(std::string_view text, std::vector<CheatListProblem>* problems) {
    std::vector<std::string> names;
    int lineNumber = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // A last line without a line feed runs to the end of the text and ends the loop.
        at = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The CR is already gone, so 255 characters plus CR LF still pass.
        if (line.size() > kCheatListMaxLine || line.find('\0') != std::string_view::npos) {
            if (problems != nullptr)
                problems->push_back({lineNumber, line.size() > kCheatListMaxLine ? "line too long" : "NUL in line"});
            continue;
        }
        if (line.empty() || line == "Level") continue;
        names.emplace_back(line);
    }
    return names;
}

}  // namespace formats
