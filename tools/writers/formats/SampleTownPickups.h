#pragma once
// The sample town's placed pickups, carried by "town.dat": a tonic bottle
// on the square's west edge, over 40 m (the distance pickups build their
// objects at) from the town route until it comes back west.
#include <string>

#include "formats/WorldData.h"

namespace formats {

// Where the square's tonic lies, and the model it is drawn with.
inline constexpr float kTownTonicX = -104.5f;
inline constexpr float kTownTonicY = -383.0f;
inline constexpr float kTownTonicZ = 0.2f;
inline constexpr const char* kTownTonicModel = "town_tonic";

// Adds the town's pickup list to the DAT file of that name (only
// "town.dat" has one).
void AddSampleTownPickups(const std::string& datName, DatFile& dat);

}  // namespace formats
