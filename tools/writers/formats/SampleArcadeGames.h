#pragma once
// The hall cabinet's game, the catcher: its texture dictionary
// "TXD/Arcade/Catch.txd" with the night sky behind the play ("catch_sky"),
// a falling light ("catch_light", a glowing disc with its mask
// "catch_light_x") and the basket ("catch_basket", with "catch_basket_x").
// Beside it, the car game's nine cabinet screens, each in two forms
// ("Arcade1" .. "Arcade9" and, at dusk, "Arcade1b" .. "Arcade9b"), one
// picture each.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools {
class DiscBuild;

std::vector<uint8_t> SampleCatcherDictionary();
// The screens' dictionaries by name (without folder or ".txd").
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleRaceScreenDictionaries();
bool GenerateSampleArcadeDictionaries(DiscBuild& build);
}  // namespace tools
