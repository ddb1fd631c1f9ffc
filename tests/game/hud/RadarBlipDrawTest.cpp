// The blips one radar frame draws: which of a town's blips (the offered
// mission's mark, a shop, two save points, a bus stop) reach the screen on
// the mini-map and the big map, and which the frame's filters hold back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/MissionProgress.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/streaming/TxdStore.h"
#include "support/RadarDrawnIcons.h"

namespace {

constexpr int kShopIcon = 14;  // the tailor's
constexpr int kBusIcon = RadarIconEnum::BUS;

// Stands in for the game's mission state. Both flags start false, which is free roam, and a case
// sets one of them through the fixture.
struct Missions : IMissionProgress {
    bool OnMission() const override { return on; }
    bool OnClassMission() const override { return inClass; }
    bool on = false, inClass = false;
};

using radar_test::DrawnIcons;

// Radar, clock and mission state are global, so SetUp builds one small town around the origin and
// TearDown puts the globals back. The test also calls both by hand between its cases.
class RadarBlipDraw : public ::testing::Test {
protected:
    void SetUp() override {
        CTxdStore::Initialise();
        HUDRadar::LoadAreaBoxes("", 0, "areabbox.dat");
        HUDRadar::InitBlips();
        HUDRadar::Get().CalculateBigMapVariables();
        // SetUp runs again on the same object for each case, so a flag set by the case before has
        // to be cleared here.
        m_missions = Missions{};
        SetMissionProgress(&m_missions);
        // Distances count from here: the save points lie 3 and 30 away, so the mini-map's single
        // save point is the nearer.
        HUDRadar::Get().m_RadarCentre = CVector(0, 0, 0);
        m_mark = Coord(BlipTypeEnum::COORD, CVector(5, 5, 0), RadarIconEnum::MISSION);
        Coord(BlipTypeEnum::COORD, CVector(8, -3, 0), kShopIcon);
        Coord(BlipTypeEnum::SAVE_POINT, CVector(3, 0, 0), RadarIconEnum::SAVE);
        Coord(BlipTypeEnum::SAVE_POINT, CVector(30, 0, 0), RadarIconEnum::SAVE);
        Coord(BlipTypeEnum::COORD, CVector(2, 2, 0), kBusIcon);
        // New blips flash a while; the frames here come after.
        CTimer::m_snTimeInMilliseconds = m_savedClock + 60000;
    }
    void TearDown() override {
        HUDRadar& radar = HUDRadar::Get();
        for (bool& on : radar.m_abToggles) on = true;
        // Done before InitBlips, while m_mark is still the handle this round's SetUp got.
        HUDRadar::ClearExclusiveBlipFlashing(m_mark);
        HUDRadar::LockRadarIcon(kShopIcon, false);
        HUDRadar::ShowBusStops(true);
        HUDRadar::SetMapState(HUDRadar::MINIMAP);
        HUDRadar::InitBlips();
        SetMissionProgress(nullptr);
        CTxdStore::DropIndex();
        trace::Clear();
        CTimer::m_snTimeInMilliseconds = m_savedClock;
    }
    // Places one blip and returns its handle. A failed placement is reported but doesn't stop the
    // test, so the caller may get -1.
    static int Coord(int type, const CVector& at, int icon) {
        const int blip = HUDRadar::SetCoordBlipWithSprite(type, at, CRGBA(), BlipStyleEnum::RADAR, icon, false);
        EXPECT_NE(blip, -1);
        return blip;
    }

public:
    // Public because the table's lambdas reach these through a RadarBlipDraw reference, which
    // protected access from the derived test class would not allow.
    Missions m_missions;
    int m_mark = -1;
    // Read at construction, before SetUp moves the clock, so repeated rounds all start from the
    // same time and the 60000 never adds up.
    uint32_t m_savedClock = CTimer::m_snTimeInMilliseconds;
};

TEST_F(RadarBlipDraw, FiltersHoldBackTheirBlipsAndLetTheRestThrough) {
    const int S = RadarIconEnum::SAVE, M = RadarIconEnum::MISSION;
    const struct {
        const char* what;
        HUDRadar::MapState map;
        std::function<void(RadarBlipDraw&)> set;
        std::vector<int> drawn;
    } cases[] = {
        {"free roam: one save point, the nearest bus stop", HUDRadar::MINIMAP, nullptr, {M, S, kShopIcon, kBusIcon}},
        {"the big map shows every save point", HUDRadar::BIGMAP, nullptr, {M, S, S, kShopIcon, kBusIcon}},
        {"on a mission no save points", HUDRadar::MINIMAP, [](RadarBlipDraw& t) { t.m_missions.on = true; },
         {M, kShopIcon, kBusIcon}},
        {"in class nothing placed", HUDRadar::MINIMAP, [](RadarBlipDraw& t) { t.m_missions.inClass = true; }, {}},
        {"a locked icon", HUDRadar::MINIMAP, [](RadarBlipDraw&) { HUDRadar::LockRadarIcon(kShopIcon, true); },
         {M, S, kBusIcon}},
        {"bus stops hidden", HUDRadar::MINIMAP, [](RadarBlipDraw&) { HUDRadar::ShowBusStops(false); },
         {M, S, kShopIcon}},
        {"the shops' legend row off", HUDRadar::BIGMAP,
         [](RadarBlipDraw&) { HUDRadar::Get().m_abToggles[3] = false; }, {M, S, S, kBusIcon}},
        {"the shops' row off leaves the mini-map", HUDRadar::MINIMAP,
         [](RadarBlipDraw&) { HUDRadar::Get().m_abToggles[3] = false; }, {M, S, kShopIcon, kBusIcon}},
        {"one blip flashing alone", HUDRadar::BIGMAP,
         [](RadarBlipDraw& t) { HUDRadar::SetExclusiveBlipFlashing(t.m_mark); }, {M}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each round first undoes the previous one;
        // the framework's own TearDown clears up after the last.
        TearDown();
        SetUp();
        HUDRadar::SetMapState(c.map);
        if (c.set) c.set(*this);
        // The table lists icons in reading order. Vector equality minds order and count, so the
        // list is sorted, and {M, S, S} demands two save icons.
        std::vector<int> expected = c.drawn;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DrawnIcons(), expected);
    }
}

}  // namespace
