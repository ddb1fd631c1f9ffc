#pragma once
// The stop zones' world data file "StopSigns.dat": a DAT file of the world
// data archive (the DAT text of formats/WorldData) loaded with kind 3, every
// trigger of which is the area in front of a stop sign. The game reads it
// through the world data manager; what is checked here is shared by the
// game (which skips a zone it cannot use) and the writer (which refuses
// to write one).
#include <array>
#include <string>
#include <vector>

#include "formats/WorldData.h"

namespace formats {

constexpr const char* kStopSignsFile = "StopSigns.dat";
// The kind its triggers are loaded with.
constexpr int kStopSignsDatKind = 3;

// Why an outline (a perimeter's corners, in order) cannot hold a vehicle:
// nullptr when it can. No corners: "has no perimeter"; fewer than three, or
// an enclosed area of (nearly) nothing: "is a zone of zero size".
const char* StopZoneFault(const std::vector<std::array<float, 2>>& corners);

// The first zone of the file that cannot be used, named: "StopSigns.dat:
// trigger \"Name\" has no perimeter"; empty when every zone is sound.
std::string CheckStopSignsDat(const DatFile& dat);

}  // namespace formats
