#pragma once
// Writes the two cheat lists ("Config/cht_move.txt", "Config/cht_wrst.txt")
// and the sample disc's own.
#include <string>
#include <vector>

namespace tools {
class DiscBuild;
}

namespace formats {

// A "Level" heading, then one mission name a line, CR LF line ends.
std::string WriteCheatMissionList(const std::vector<std::string>& missions);

// The sample missions whose fighting moves and whose grapples the cheats
// unlock.
std::vector<std::string> SampleCheatMoveMissions();
std::vector<std::string> SampleCheatGrappleMissions();

}  // namespace formats

namespace tools {
bool GenerateSampleCheatLists(DiscBuild& build);
}
