#pragma once
// The HUD's sample content: the layout file from "data/hud/hud_data.txt",
// the shared HUD textures and the map screens' pieces (plain marks drawn
// here, one colour per name, but for the few drawn as what they are), and the check of the radar's four map tables
// copied from the source tree.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/TexDictionary.h"

namespace tools {

class DiscBuild;

// The sample aiming sight's picture in "HUDElems", which the tuning's
// crosshair records name.
constexpr const char* kSampleSightTexture = "HUD_xhairsight";
// The carried items' icons in "HUDElems", which the items' tuning records
// name: the ticket's and the soda can's.
inline constexpr const char* kSampleItemIcons[] = {"inv_ticket", "inv_soda"};
// The weapons' icons in "HUDElems", which the weapons' tuning records name
// and the weapon display and its wheel draw: the slingshot's, the ball's,
// the firework's and the bat's.
inline constexpr const char* kSampleWeaponIcons[] = {"inv_slingshot", "inv_ball", "inv_firework", "inv_bat"};

// The pictures drawn as what they are rather than as a mark: the round
// frame, the clock's dial and hands and the player's arrow; false for
// any other name.
bool SampleHudPicture(const std::string& name, formats::TplPicture& pic);
// The "HUDElems" dictionary: every shared texture, radar icon and button.
std::vector<uint8_t> SampleHudElemsDictionary();
// The "Radar" dictionary of the map screens' pieces.
std::vector<uint8_t> SampleRadarItemsDictionary();

bool GenerateSampleHud(DiscBuild& build);
// Every line of the four tables must read: a line passed over is an error.
bool CheckRadarTables(DiscBuild& build);

}  // namespace tools
