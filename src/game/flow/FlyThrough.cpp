#include "game/flow/FlyThrough.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "base/Hash.h"
#include "base/Timer.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/flow/Game.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Clock.h"
#include "game/streaming/Streaming.h"
#include "game/visuals/Weather.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/world/World.h"
#include "host/Host.h"
#include "host/OSSystem.h"
#include "host/Platform.h"
#include "host/Settings.h"

bool FlyThroughRoute::Set(const std::vector<CVector>& points) {
    m_points.clear();
    m_length.clear();
    for (const CVector& p : points) {
        if (!m_points.empty() && (p - m_points.back()).Magnitude() < 1.0e-3f) continue;
        m_length.push_back(m_points.empty() ? 0.0f : m_length.back() + (p - m_points.back()).Magnitude());
        m_points.push_back(p);
    }
    if (m_points.size() >= 2) return true;
    m_points.clear();
    m_length.clear();
    return false;
}

size_t FlyThroughRoute::LegAt(float d) const {
    size_t leg = 0;
    while (leg + 2 < m_points.size() && d > m_length[leg + 1]) ++leg;
    return leg;
}

CVector FlyThroughRoute::PointAt(float d) const {
    if (m_points.empty()) return CVector();
    if (d <= 0.0f) return m_points.front();
    if (d >= Length()) return m_points.back();
    const size_t leg = LegAt(d);
    const float t = (d - m_length[leg]) / (m_length[leg + 1] - m_length[leg]);
    return m_points[leg] + (m_points[leg + 1] - m_points[leg]) * t;
}

CVector FlyThroughRoute::DirectionAt(float d) const {
    if (m_points.size() < 2) return CVector(0.0f, 1.0f, 0.0f);
    const size_t leg = LegAt(d);
    CVector dir = m_points[leg + 1] - m_points[leg];
    dir.Normalize();
    return dir;
}

void FlyThrough::PlaceOnRoute(const FlyThroughRoute& route, int frame, int tourFrames, CVector* position,
                              CVector* lookAt) {
    const float share = tourFrames > 0 ? float(std::min(std::max(frame, 0), tourFrames)) / float(tourFrames) : 1.0f;
    const float d = route.Length() * share;
    *position = route.PointAt(d);
    // Past the end the look goes on along the last leg.
    *lookAt = d + kLookAhead <= route.Length() ? route.PointAt(d + kLookAhead)
                                               : route.PointAt(d) + route.DirectionAt(d) * kLookAhead;
}

CVector FlyThrough::HeadTargetOnRoute(const FlyThroughRoute& route, int frame, int tourFrames) {
    const float share = tourFrames > 0 ? float(std::min(std::max(frame, 0), tourFrames)) / float(tourFrames) : 1.0f;
    const float d = route.Length() * share;
    const CVector ahead = d + kHeadLookAhead <= route.Length()
                              ? route.PointAt(d + kHeadLookAhead)
                              : route.PointAt(d) + route.DirectionAt(d) * kHeadLookAhead;
    return ahead + CVector(0.0f, 0.0f, kEyeHeight);
}

namespace {

struct TourState {
    bool started = false;
    OSTime clockTicks = 0;  // the tour's frame clock
    bool onRoute = false;  // the tour still moves the player
    bool movedAway = false;  // a transition took him off the route
    int frame = 0;
    FlyThroughRoute route;
    CVector placed;
    unsigned clockMinutes = 0;  // past kStartHour
    bool raining = false;  // the tour has forced its shower
};

TourState& State() {
    static TourState state;
    return state;
}

PointList* FindRoute() {
    // Lists read from placement files carry a leading "_".
    for (const char* name : {FlyThrough::kRouteName, "_TownTour"}) {
        if (PointList* list = g_PointListManager.GetPointList(name)) return list;
    }
    return nullptr;
}

bool ReadRoute(FlyThroughRoute* route) {
    PointList* list = FindRoute();
    if (list == nullptr && DATManager::IsLoaded(FlyThrough::kRouteFile) == false) {
        DATManager::LoadDat(FlyThrough::kRouteFile, 0);
        // As a script does after loading world data: the file's doors become
        // transition points.
        DATManager::InitAfterLoad();
        list = FindRoute();
    }
    if (list == nullptr) {
        std::fprintf(stderr, "marrowfen: fly-through: the disc has no point list \"%s\"; the camera stays put\n",
                     FlyThrough::kRouteName);
        return false;
    }
    std::vector<CVector> points;
    for (WorldPoint* p = list->Begin(); p != nullptr; p = list->Next()) points.push_back(p->m_vecPosition);
    if (!route->Set(points)) {
        std::fprintf(stderr, "marrowfen: fly-through: the point list \"%s\" has fewer than two distinct points\n",
                     FlyThrough::kRouteName);
        return false;
    }
    return true;
}

// The ground's height under a point of the route (the route's own height
// where there is none).
float TourGroundZ(const CVector& at) {
    CColPoint ground;
    CEntity* under = nullptr;
    const CVector from = at + CVector(0.0f, 0.0f, 3.0f);
    // Buildings and objects: not the peds, the player among them.
    if (CWorld::ProcessVerticalLine(from, at.z - 10.0f, ground, under, CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS,
                                    nullptr)) {
        return ground.m_point.z;
    }
    return at.z;
}

// The player on the route's point, on the ground, facing along it, his
// head looking on ahead.
void Place(CPed* player, const CVector& position, const CVector& lookAt, const CVector& headTarget) {
    const float ground = TourGroundZ(position);
    player->SetPosition(CVector(position.x, position.y, ground));
    player->SetPedHeading(std::atan2(-(lookAt.x - position.x), lookAt.y - position.y));
    player->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    // The head's target keeps its height above the route, taken from the
    // ground he stands on.
    player->m_SpineControl.SetTargetPosition(CVector(headTarget.x, headTarget.y, ground + headTarget.z - position.z));
}

// The ped stat that paces his trees' time (100 = the trees' own speed).
constexpr int kTreePaceStat = 20;

// His run cycle, looped, and the spine control that turns his head.
void StartTourAnimation(CPed* player) {
    // The tour plays his cycle itself: his trees' time is held, or a player
    // with his model's pace (one the main script made) would have his tree
    // choose its own stand or walk over the cycle.
    player->SetStat(kTreePaceStat, 0);
    // Always on the move: he stays on the moving list, so the world's step
    // runs his control and animation every frame.
    player->SetFlag(CPhysical::kEfRestSuspendPed, true);
    player->SetIsStatic(false);
    player->m_SpineControl.m_nEnabled = 1;
    AM_RenObj* body = player->m_pAnimInstance;
    if (body == nullptr || body->m_pModel == nullptr) return;
    const unsigned hash = HashUCstring(FlyThrough::kTourCycle);
    int index = -1;
    RV_AnimationManager::gAnimationManager.GetAnimIndex(nullptr, &hash, &index, 1, body->m_pModel->m_pHierarchy, 0);
    if (index < 0 ||
        RV_AnimationManager::gAnimationManager.PlayAnimExclusive(body, index, nullptr, 3, 1.0f, 0.0f) != 0) {
        std::fprintf(stderr, "marrowfen: fly-through: the player's model has no cycle \"%s\"; he stands still\n",
                     FlyThrough::kTourCycle);
    }
}

}  // namespace

const char* FlyThrough::EndNote(bool onRoute, bool movedAway) {
    if (onRoute) return "";
    return movedAway ? " (moved by a transition)" : " (not moved: there is no route to follow)";
}

bool FlyThrough::Enabled() { return platform::CurrentOptions().flythrough; }

int FlyThrough::TourFrames() {
    const int frames = platform::CurrentOptions().flythroughFrames;
    return frames > 0 ? frames : kDefaultTourFrames;
}

unsigned FlyThrough::ClockMinutesAt(int frame, int tourFrames) {
    if (tourFrames <= 0) return kTourMinutes - kTourMinutes % kClockStepMinutes;
    const uint64_t f = uint64_t(std::min(std::max(frame, 0), tourFrames));
    const unsigned minutes = unsigned(f * kTourMinutes / uint64_t(tourFrames));
    return minutes - minutes % kClockStepMinutes;
}

namespace {

// A step of the time-lapse: the clock set forward to the tour's time, a jump
// of more than 5 minutes.
void StepClock(unsigned minutesPastStart) {
    const unsigned at = (unsigned(FlyThrough::kStartHour) * 60 + minutesPastStart) % (24 * 60);
    Clock::SetGameClock(uint8_t(at / 60), uint8_t(at % 60));
}

// The shower starts or clears at once, with the clock's jump: rain and wet
// roads from the step into it; sunshine again, free to change, from the
// step out of it (left to itself rain takes two changes to clear).
void SetTourRain(bool rain) {
    if (rain) {
        Weather::ForceWeatherNow(Weather::kRainy, false);
    } else {
        Weather::ForceWeatherNow(Weather::kSunny, false);
        Weather::ReleaseWeather();
    }
    std::printf("fly-through: at %02d:%02d the weather %s\n", int(Clock::ms_nGameClockHours),
                int(Clock::ms_nGameClockMinutes), rain ? "turns to rain" : "clears");
    std::fflush(stdout);
}

}  // namespace

OSTime FlyThrough::TourClock() { return State().clockTicks; }

void FlyThrough::BeforeFrame() {
    if (!Enabled()) return;
    TourState& s = State();
    CPed* player = FindPlayerPed();
    if (!s.started) {
        // From here on game time passes one retrace a frame, whatever the
        // frames and the loads within them take.
        s.clockTicks = CTimer::ms_pfnGetTime();
        CTimer::ms_pfnGetTime = &TourClock;
    }
    s.clockTicks += OSMillisecondsToTicks(1000) / (platform::GetConsoleSettings().euRgb60 ? 60 : 50);
    if (!s.started) {
        s.started = true;
        // The tour places the player each frame; in the world's lists he is
        // animated, drawn and kept on the ground by the world's step.
        if (player == nullptr) player = SetupPlayerPed();
        if (player == nullptr || !ReadRoute(&s.route)) return;
        s.onRoute = true;
        CVector position, lookAt;
        PlaceOnRoute(s.route, 0, TourFrames(), &position, &lookAt);
        CStreaming::LoadScene(position);
        Place(player, position, lookAt, HeadTargetOnRoute(s.route, 0, TourFrames()));
        StartTourAnimation(player);
        s.placed = player->GetPosition();
        // The follow camera starts behind the player where the tour begins.
        g_CameraManager.ResetActiveCamera();
        Clock::SetGameClock(kStartHour, 0);
        Clock::SetMillisecondsPerGameMinute(kHeldMsPerGameMinute, 0);
        s.clockMinutes = 0;
        s.raining = false;
        std::printf("fly-through: %zu points, %.0f m in %d frames (%.2f m a frame), clock from %02d:00 in steps "
                    "of %u minutes\n",
                    s.route.Points().size(), double(s.route.Length()), TourFrames(),
                    double(s.route.Length() / float(TourFrames())), int(kStartHour), kClockStepMinutes);
        std::fflush(stdout);
        return;
    }
    ++s.frame;
    if (s.onRoute && s.frame <= TourFrames()) {
        const unsigned minutes = ClockMinutesAt(s.frame, TourFrames());
        if (minutes != s.clockMinutes) {
            StepClock(minutes);
            s.clockMinutes = minutes;
            if (RainsAt(minutes) != s.raining) {
                s.raining = !s.raining;
                SetTourRain(s.raining);
            }
        }
    }
    if (s.onRoute && player != nullptr) {
        // The time-lapse runs the clock through the small hours: the tour's
        // player never tires, collapses or passes out.
        CWorld::Player.SetPhysicalState(0);
        if ((player->GetPosition() - s.placed).Magnitude() > kMovedAway) {
            s.onRoute = false;  // a transition took the player elsewhere
            s.movedAway = true;
        } else if (s.frame <= TourFrames()) {
            CVector position, lookAt;
            PlaceOnRoute(s.route, s.frame, TourFrames(), &position, &lookAt);
            Place(player, position, lookAt, HeadTargetOnRoute(s.route, s.frame, TourFrames()));
            s.placed = player->GetPosition();
            // The tour carries the player metres a frame, faster than any
            // follow filter keeps up with: the camera is put behind him
            // again each frame, its reset sweep keeping it out of walls.
            g_CameraManager.ResetActiveCamera();
        }
    }
    if (s.frame == RunFrames() && player != nullptr) {
        const CVector& at = player->GetPosition();
        std::printf("fly-through: over at %02d:%02d, the player at (%.1f, %.1f, %.1f) in area %d%s\n",
                    int(Clock::ms_nGameClockHours), int(Clock::ms_nGameClockMinutes), double(at.x), double(at.y),
                    double(at.z), int(CGame::currArea), FlyThrough::EndNote(s.onRoute, s.movedAway));
        std::fflush(stdout);
    }
    if (s.frame == RunFrames() && platform::CurrentOptions().benchmarkFrames == 0) {
        const std::shared_ptr<platform::HostBackend> backend = platform::CurrentBackend();
        if (backend != nullptr && std::string(backend->Name()) == "null") platform::RaisePowerOff();
    }
}
