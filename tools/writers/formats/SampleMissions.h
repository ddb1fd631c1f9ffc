#pragma once
// The sample missions' own texture dictionaries: "TXD/Missions/TestRun.TXD"
// with two item icons ("icon_lantern", a yellow disc on blue, and
// "icon_satchel", a brown square on green).
#include <cstdint>
#include <string>
#include <vector>

namespace tools {
class DiscBuild;

// The dictionary image of the sample mission.
std::vector<uint8_t> SampleMissionDictionary();
bool GenerateSampleMissionDictionaries(DiscBuild& build);
}  // namespace tools
