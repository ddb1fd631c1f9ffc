#pragma once
// The hall cabinet's game, the catcher: its texture dictionary
// "TXD/Arcade/Catch.txd" with the night sky behind the play ("catch_sky"),
// a falling light ("catch_light", a glowing disc with its mask
// "catch_light_x") and the basket ("catch_basket", with "catch_basket_x").
#include <cstdint>
#include <vector>

namespace tools {
class DiscBuild;

std::vector<uint8_t> SampleCatcherDictionary();
bool GenerateSampleArcadeDictionaries(DiscBuild& build);
}  // namespace tools
