#pragma once
// The sample town's authored paths, carried in "town.dat": a prefects'
// patrol along the main street's south pavement ("MainStreetPatrol") and a
// stroll from the park's gate round its pond and back ("ParkRoute"), and a
// vehicles' route round the square on the main street ("SquareRound"),
// and the town crier's round of the square on foot ("CrierRound"), and the
// bicycle race's course round the park with its shortcut across it, and
// the way the errand "TonicRun"'s loafer makes off ("TonicRunFlight").
#include <string>
#include <vector>

#include "formats/WorldData.h"

namespace formats {

inline constexpr const char* kTownSquareRoute = "SquareRound";
inline constexpr const char* kTownCrierRound = "CrierRound";
inline constexpr const char* kTownRaceCourse = "TownRace";
inline constexpr const char* kTownRaceShortcut = "TownRaceShortcut";
inline constexpr const char* kTownTonicFlight = "TonicRunFlight";

std::vector<DatPath> SampleTownPaths();
// The DAT file as the plan gives it, with the town's paths added to
// "town.dat".
DatFile WithSampleTownPaths(const std::string& name, DatFile dat);

}  // namespace formats
