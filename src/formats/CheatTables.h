#pragma once
// "Config/cht_move.txt" and "Config/cht_wrst.txt": the missions whose
// fighting moves or grapples a cheat unlocks. Text, one mission name a line;
// a line "Level" is a heading and names none.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

constexpr const char* kCheatMovesFile = "Config/cht_move.txt";
constexpr const char* kCheatGrapplesFile = "Config/cht_wrst.txt";
// The largest list read; a longer file is refused as a whole.
constexpr size_t kCheatListMaxBytes = 65536;
// The longest line; a longer one is skipped.
constexpr size_t kCheatListMaxLine = 255;

struct CheatListProblem {
    int line = 0;
    std::string message;
};

// The mission names in file order. Each line loses one final CR (the line
// end is LF or CR LF); blank lines and headings are not names. A line
// longer than kCheatListMaxLine or holding a NUL is skipped and reported.
std::vector<std::string> ReadCheatMissionList(std::string_view text, std::vector<CheatListProblem>* problems);

}  // namespace formats
