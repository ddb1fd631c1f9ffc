#include "writers/formats/SampleTownPaths.h"

namespace formats {

namespace {

DatPath PathThrough(const char* name, int patrolType, const std::vector<std::array<float, 2>>& at, float z) {
    DatPath path;
    path.name = name;
    path.patrolType = patrolType;
    int id = 1;
    for (const auto& p : at) {
        DatPathPoint point;
        point.position = {p[0], p[1], z};
        point.id = id++;
        path.points.push_back(point);
    }
    return path;
}

}  // namespace

std::vector<DatPath> SampleTownPaths() {
    // West to east along the south pavement, from the square past the
    // shops' doors; prefects (ped type 0) patrol it.
    DatPath patrol = PathThrough("MainStreetPatrol", 0,
                                 {{-75.0f, -397.5f}, {-50.0f, -397.5f}, {-25.0f, -397.5f}, {0.0f, -397.5f},
                                  {25.0f, -397.5f}, {45.0f, -397.5f}},
                                 0.2f);
    // A stop half-way, looking out over the street, and a look at the
    // shops' doors further on.
    patrol.points[2].waitTime = 3.0f;
    patrol.points[2].yawPitchRoll = {90.0f, 0.0f, 0.0f};
    DatPathAction lookAtShops;
    lookAtShops.type = 0;
    lookAtShops.orientation = {270.0f, 0.0f, 0.0f};
    lookAtShops.waitTime = 2.0f;
    patrol.points[4].actions.push_back(lookAtShops);
    // In at the gate, round the pond outside its benches, and out again;
    // a pause by the bench that looks south over the water.
    DatPath park = PathThrough("ParkRoute", 255,
                               {{50.0f, -372.0f}, {45.0f, -356.0f}, {44.0f, -337.5f}, {45.0f, -319.0f},
                                {62.5f, -317.0f}, {81.0f, -320.0f}, {82.0f, -337.5f}, {80.0f, -356.0f},
                                {62.5f, -358.0f}, {50.0f, -372.0f}},
                               0.1f);
    park.points[4].waitTime = 4.0f;
    // A vehicle's route round the square in front of the Gullhouse: anticlockwise
    // on the main street, in the middle of its right-hand lanes, from its west
    // end and back to it, so that a looped drive goes on without a jump.
    DatPath square = PathThrough(kTownSquareRoute, 255,
                                 {{-110.0f, -390.0f}, {-90.5f, -390.0f}, {-70.0f, -390.0f}, {-66.0f, -387.5f},
                                  {-70.0f, -385.0f}, {-90.5f, -385.0f}, {-110.0f, -385.0f}, {-114.0f, -387.5f},
                                  {-110.0f, -390.0f}},
                                 0.0f);
    // The town crier's round of the square on foot: out of the Gullhouse's
    // door, west along its front, across the street to the square's north
    // side, east along it, back across and home to the door's step; clear
    // of the parked car, the bicycle, the bench and the ring.
    DatPath crier = PathThrough(kTownCrierRound, 255,
                                {{-91.15f, -394.8f}, {-103.5f, -394.8f}, {-103.5f, -379.5f}, {-78.0f, -379.5f},
                                 {-78.0f, -391.5f}, {-89.0f, -391.5f}, {-91.15f, -394.8f}},
                                0.1f);
    // The town's bicycle race ("Race.lua"): one lap anticlockwise round the
    // park, east along the main street from the middle crossing, north up
    // the east road, west along the north road and south down the middle
    // road to the finish half-way down it; its shortcut leaves the
    // main street at the fence's wide gap and crosses the park west of the
    // pond to the north road (it joins the course at its twelfth point). The
    // course's second point lies short of the gap, so that a rider passing
    // it already heads for the shortcut's first point. No point lies on a
    // ground tile's edge, where a probe finds no ground.
    DatPath race = PathThrough(kTownRaceCourse, 255,
                               {{26.0f, -387.5f}, {41.0f, -387.5f}, {80.0f, -387.5f}, {101.0f, -387.5f},
                                {109.0f, -385.0f}, {112.5f, -378.0f}, {112.5f, -345.0f}, {112.5f, -298.0f},
                                {110.0f, -291.0f}, {103.0f, -287.5f}, {80.0f, -287.5f}, {51.0f, -287.5f},
                                {15.0f, -287.5f}, {-1.0f, -287.5f}, {-8.0f, -290.0f}, {-11.0f, -298.0f},
                                {-11.0f, -322.0f}, {-11.0f, -349.0f}},
                               0.2f);
    DatPath shortcut = PathThrough(kTownRaceShortcut, 255,
                                   {{51.0f, -380.0f}, {51.0f, -369.0f}, {44.0f, -355.0f}, {43.0f, -337.5f},
                                    {44.0f, -320.0f}, {51.0f, -303.0f}},
                                   0.1f);
    // The errand's loafer makes off from the fence's wide gap on the main
    // street: east along the street's north side, round the corner and a
    // little way up the east road beside the park (on the streets, which
    // the peds' navigation walks; the park's grass it does not). It stops
    // short of the north-east cell, whose streets are a mesh of their own.
    // No point lies on a ground tile's edge.
    DatPath flight = PathThrough(kTownTonicFlight, 255,
                                 {{53.0f, -381.0f}, {80.0f, -381.0f}, {101.0f, -381.0f}, {112.5f, -372.0f},
                                  {112.5f, -358.0f}},
                                 0.2f);
    return {patrol, park, square, crier, race, shortcut, flight};
}

DatFile WithSampleTownPaths(const std::string& name, DatFile dat) {
    if (name == "town.dat") {
        for (DatPath& path : SampleTownPaths()) dat.paths.push_back(std::move(path));
    }
    return dat;
}

}  // namespace formats
