/*
 * Turns mission names into the text of the two cheat lists and puts the sample disc's pair into
 * the build. Both lists go through the same writer, so they differ in names and target file alone.
 */
#include "writers/formats/CheatTablesWriter.h"

#include <cstdint>

#include "formats/CheatTables.h"
#include "writers/DiscBuilder.h"

namespace formats {

std::string WriteCheatMissionList(const std::vector<std::string>& missions) {
    // An empty list still gives the heading line.
    std::string text = "Level\r\n";
    for (const std::string& name : missions) {
        text += name;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> SampleCheatMoveMissions() { return {"Brawl_Reedhall1", "Brawl_Reedhall2", "Brawl_Reedhall3"}; }

std::vector<std::string> SampleCheatGrappleMissions() { return {"Grip_Mudflat1", "Grip_Mudflat2"}; }

}  // namespace formats

namespace tools {

bool GenerateSampleCheatLists(DiscBuild& build) {
    const std::string moves = formats::WriteCheatMissionList(formats::SampleCheatMoveMissions());
    const std::string grapples = formats::WriteCheatMissionList(formats::SampleCheatGrappleMissions());
    // If the first write fails, && skips the second, so the grapple list is not written.
    return build.WriteFile(formats::kCheatMovesFile, std::vector<uint8_t>(moves.begin(), moves.end())) &&
           build.WriteFile(formats::kCheatGrapplesFile, std::vector<uint8_t>(grapples.begin(), grapples.end()));
}

}  // namespace tools
