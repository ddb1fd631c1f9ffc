#pragma once
// The fly-through (--flythrough): the player stand-in moves at a steady
// speed along the point list "TownTour" (area 0), from its first point to
// its last, in a fixed number of frames (kDefaultTourFrames, or
// --flythrough-frames); the camera looks along the route from the player's
// position; streaming follows the player, and the walk-in trigger at the
// route's end hands the player to the area transition. The game clock runs
// from kStartHour in the morning through dusk into the night over the tour.
// After the tour, kTailFrames more frames show the transition and the
// place it leads to; a headless fly-through then ends as a power-off.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Vector.h"

// The route: a polyline walked by distance.
class FlyThroughRoute {
public:
    // Keeps the points, dropping each that repeats the one before. False
    // when fewer than two distinct points remain.
    bool Set(const std::vector<CVector>& points);
    float Length() const { return m_length.empty() ? 0.0f : m_length.back(); }
    const std::vector<CVector>& Points() const { return m_points; }
    // The point at distance d along the route (clamped to its ends).
    CVector PointAt(float d) const;
    // The unit direction of the leg at distance d.
    CVector DirectionAt(float d) const;

private:
    size_t LegAt(float d) const;
    std::vector<CVector> m_points;
    std::vector<float> m_length;  // distance of each point from the first
};

class FlyThrough {
public:
    static constexpr const char* kRouteName = "TownTour";
    // The world data file read for the route (and the town's doors) when no
    // loaded list has it.
    static constexpr const char* kRouteFile = "town.dat";
    static constexpr int kDefaultTourFrames = 2400;
    static constexpr int kTailFrames = 180;
    // The clock starts at 07:00 and, on the default tour, moves one game
    // minute every 2 frames of 16.7 ms (30 ms a game minute): 20 hours over
    // the tour, so it passes dusk near frame 1,440 and ends at 03:00.
    static constexpr uint8_t kStartHour = 7;
    static constexpr uint32_t kDefaultMsPerGameMinute = 30;
    // The player faces the route's point this far ahead, so that he turns
    // smoothly before each corner.
    static constexpr float kLookAhead = 12.0f;
    // A player found farther than this from where the tour put him was
    // moved by someone else (a transition): the tour stops moving him.
    static constexpr float kMovedAway = 4.0f;

    // Before each frame of the running game: the first call finds the
    // route, makes the player stand-in, loads the scene at the start and
    // sets the clock; each then moves the player along the route.
    static void BeforeFrame();
    static bool Enabled();
    // The tour's length in frames, and the whole run's (tour and tail).
    static int TourFrames();
    static int RunFrames() { return TourFrames() + kTailFrames; }
    // The game minute's length in milliseconds for a tour of the given
    // length: kDefaultMsPerGameMinute scaled with it (at least 1).
    static uint32_t MsPerGameMinute(int tourFrames);

    // Where the player stands and faces on the tour's frame (0 to
    // TourFrames()); kept apart from the game for tests.
    static void PlaceOnRoute(const FlyThroughRoute& route, int frame, int tourFrames, CVector* position,
                             CVector* lookAt);
};
