#pragma once
// The sample town's points of interest, carried by "town.dat": two benches
// and a hang-out on the square in front of the Gullhouse, and a spot by the
// tailor's door.
#include <string>

#include "formats/WorldData.h"

namespace formats {

// The hang-out's centre on the square, and how many gather there.
inline constexpr float kTownHangOutX = -90.5f;
inline constexpr float kTownHangOutY = -383.5f;
inline constexpr int kTownHangOutPeds = 4;

// Adds the town's lists to the DAT file of that name (only "town.dat" has
// any).
void AddSampleTownPOIs(const std::string& datName, DatFile& dat);

}  // namespace formats
