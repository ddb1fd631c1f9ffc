#pragma once
// The minigames' pictures in the sample disc's streaming archive, each
// dictionary loaded only while its game runs: the two-player count-down's
// numerals and winner pictures ("Hud2PMG"), the information box's two
// backgrounds ("MG_Dialog"), the completion screen's crest ("crest"), the
// ball toss's ball and players ("MG_ballt"), the dunk tank's ball
// ("MG_dunkt") and the shooting gallery's targets, cursors and bullet
// ("MG_shgal"). Plain drawn pictures, each its own colours.
// The lawn-mowing game's tuft, flowers, weeds, orchid and mower badges: "PLawnM".
#include <vector>

#include "formats/ArchiveWriters.h"

namespace formats {

// "<name>.txd" members of the streaming archive, in a fixed order.
std::vector<NamedBytes> SampleMinigameTextureMembers();

}  // namespace formats
