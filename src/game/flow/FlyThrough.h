#pragma once
// The fly-through (--flythrough): the player ped moves at a steady speed
// along the point list "TownTour" (area 0), from its first point to its
// last, in a fixed number of frames (kDefaultTourFrames, or
// --flythrough-frames), on the ground, running on his own run cycle and
// turning his head towards the route ahead; the follow camera keeps behind
// him; streaming follows the player, and the walk-in trigger at the
// route's end hands the player to the area transition. The game clock runs
// from kStartHour in the morning through dusk into the night over the tour.
// After the tour, kTailFrames more frames show the transition and the
// place it leads to; a headless fly-through then ends as a power-off.
//
// The clock is a time-lapse: it stands between steps, and the tour moves it
// on kClockStepMinutes at a time. A step of more than 5 minutes counts as a
// jump of the clock, which the time cycle shows at once; a clock running
// smoothly at this speed would leave the time cycle's colours, which ease a
// little a frame, hours behind the clock (day at dusk, dusk at midnight).
// The weather keeps to the time-lapse too: sunshine, but for a shower
// around midday that begins and clears with steps of the clock, so that the
// afternoon's shadows, the low sun and the night's moon and stars stay.
//
// Game time runs on the tour's own frame clock: one retrace of game time
// a frame, so that a tour plays the same on any machine however long its
// blocking loads take (the transition's area load would otherwise pass
// into the game's step as much time as the loading screen drew meanwhile).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Vector.h"
#include "host/OSTime.h"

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
    // The clock starts at 07:00 and passes kTourMinutes (20 hours) over the
    // tour, whatever its length: dusk (19:00) at 60% of it, 03:00 at its end.
    static constexpr uint8_t kStartHour = 7;
    static constexpr unsigned kTourMinutes = 20 * 60;
    static constexpr unsigned kClockStepMinutes = 6;
    // The clock's own rate while the tour holds it: a game minute a day, so
    // that it stands between the tour's steps.
    static constexpr uint32_t kHeldMsPerGameMinute = 24u * 60u * 60u * 1000u;
    // The shower, in game minutes past kStartHour: from 12:00 until 14:00.
    static constexpr unsigned kRainFromMinutes = 5 * 60;
    static constexpr unsigned kRainToMinutes = 7 * 60;
    // The player faces the route's point this far ahead, so that he turns
    // smoothly before each corner.
    static constexpr float kLookAhead = 12.0f;
    // His head looks at the route's point this far ahead (at his eyes'
    // height), so that it turns into each corner before his body does.
    static constexpr float kHeadLookAhead = 30.0f;
    static constexpr float kEyeHeight = 1.6f;
    // The cycle he runs the tour on.
    static constexpr const char* kTourCycle = "Run";
    // A player found farther than this from where the tour put him was
    // moved by someone else (a transition): the tour stops moving him.
    static constexpr float kMovedAway = 4.0f;

    // Before each frame of the running game: the first call finds the
    // route, makes the player stand-in, loads the scene at the start and
    // sets the clock; each then moves the player along the route.
    static void BeforeFrame();
    // What the closing line adds about where the player ended: nothing while
    // the tour moved him to the end, else whether a transition took him
    // away or there was no route to move him along.
    static const char* EndNote(bool onRoute, bool movedAway);
    static bool Enabled();
    // The tour's frame clock (installed as the game timer's time base by the
    // first BeforeFrame): the OS time when the tour started plus one retrace
    // for each frame begun since, in OS ticks.
    static OSTime TourClock();
    // The tour's length in frames, and the whole run's (tour and tail).
    static int TourFrames();
    static int RunFrames() { return TourFrames() + kTailFrames; }
    // The game minutes past kStartHour that the clock shows on the tour's
    // frame (0 to tourFrames): a whole number of steps.
    static unsigned ClockMinutesAt(int frame, int tourFrames);
    // Whether the tour's weather is rain at that many minutes past
    // kStartHour.
    static bool RainsAt(unsigned minutesPastStart) {
        return minutesPastStart >= kRainFromMinutes && minutesPastStart < kRainToMinutes;
    }

    // Where the player stands and faces on the tour's frame (0 to
    // TourFrames()); kept apart from the game for tests.
    static void PlaceOnRoute(const FlyThroughRoute& route, int frame, int tourFrames, CVector* position,
                             CVector* lookAt);
    // Where his head looks on that frame: the route's point kHeadLookAhead
    // ahead (past the end, on along the last leg), at eye height above the
    // route.
    static CVector HeadTargetOnRoute(const FlyThroughRoute& route, int frame, int tourFrames);
};
