#pragma once
// Writes the factions' attitude table ("Config/Dat/Attitude.dat").
#include <array>
#include <string>
#include <vector>

#include "formats/AttitudeFile.h"

namespace formats {

// A comment header, then one data line per faction, its names two blanks
// apart, lines ended by CR LF.
std::string WriteAttitudes(const std::vector<std::array<std::string, kAttitudeTargets>>& rows);

}  // namespace formats
