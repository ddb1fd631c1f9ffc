// The radar's map data and blip table: which area and floor a position is
// in, where a blip in another area shows on each map, the full table and
// stale indexes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/hud/radar/HUDRadar.h"

namespace {

// A square outside, a two-storey hall (multi-floor, 0 to 30 high) and a
// shop, as the disc's tables give them.
constexpr char kAreas[] =
    "# area x y z map\n"
    "MainMap -800 800 -800 800 -50 200 Outdoor\n"
    "Tenement 360 440 -440 -380 0 30 Indoor_MultiFloor\n"
    "Poor_Cloth 360 440 -380 -360 0 30 Indoor_FirstFloor\n";
constexpr char kExits[] =
    "MainMap 0 -90 -398 0\n"
    "MainMap 1 11 -400 0\n"
    "Tenement 0 399 -405 0\n"
    "Poor_Cloth 0 400 -361 0\n";

std::string BlipLine(const char* area, int shopExit) {
    std::string line = area;
    for (int k = 0; k < 64; ++k) {
        line += ' ';
        line += std::to_string(k == 34 ? shopExit : 0);
    }
    return line + "\n";
}

class RadarTables : public ::testing::Test {
protected:
    void SetUp() override {
        HUDRadar::LoadAreaBoxes(kAreas, std::strlen(kAreas), "areabbox.dat");
        HUDRadar::LoadAreaExits(kExits, std::strlen(kExits), "ExitLocs.dat");
        const std::string blips = BlipLine("MainMap", 1) + BlipLine("Tenement", 0);
        HUDRadar::LoadBlipExits(blips.data(), blips.size(), "BlipLocs.dat");
    }
    void TearDown() override {
        HUDRadar::SetMapState(HUDRadar::MINIMAP);
        HUDRadar::LoadAreaBoxes("", 0, "areabbox.dat");
        HUDRadar::LoadAreaExits("", 0, "ExitLocs.dat");
        HUDRadar::LoadBlipExits("", 0, "BlipLocs.dat");
    }
};

TEST_F(RadarTables, AreasAndFloors) {
    const struct {
        CVector at;
        int zone;
        int level;
    } cases[] = {
        {CVector(0, -400, 0), 0, RadarMapEnum::OUTDOOR},       // the main map is area 0, never searched
        {CVector(400, -400, 5), 36, 1},                        // the hall's ground floor
        {CVector(400, -400, 15), 36, 2},                       // its second
        {CVector(400, -400, 25), 36, 3},                       // its third
        {CVector(400, -370, 1), 34, RadarMapEnum::FIRST_FLOOR},
        {CVector(360, -400, 5), 0, RadarMapEnum::OUTDOOR},     // on the edge: outside
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HUDRadar::GetBlipZone(c.at), c.zone) << c.at.x << "," << c.at.y << "," << c.at.z;
        EXPECT_EQ(HUDRadar::GetRadarLevel(c.at), c.level) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
    EXPECT_TRUE(HUDRadar::IsInSchool(CVector(400, -400, 5)));
    EXPECT_FALSE(HUDRadar::IsInSchool(CVector(0, -400, 0)));
}

// On the mini-map a blip in another area than the viewer's shows at the
// viewer's area's exit towards it; on the big map an interior blip shows at
// the main map's door of its area.
TEST_F(RadarTables, ExitsOnBothMaps) {
    HUDRadar& radar = HUDRadar::Get();
    const CVector shop(400, -370, 1), street(5, -420, 0);
    radar.m_RadarCentre = CVector(0, -420, 0);
    const CVector shown = HUDRadar::GetBlipCoordBasedOnZone(shop);
    EXPECT_FLOAT_EQ(shown.x, 11.0f) << "the main map's exit 1, the shop's door";
    EXPECT_FLOAT_EQ(shown.y, -400.0f);
    EXPECT_FLOAT_EQ(HUDRadar::GetBlipCoordBasedOnZone(street).x, street.x) << "same area: where it is";

    radar.m_RadarCentre = CVector(400, -400, 5);  // in the hall
    const CVector fromHall = HUDRadar::GetBlipCoordBasedOnZone(street);
    EXPECT_FLOAT_EQ(fromHall.x, 399.0f) << "the hall's own door";
    EXPECT_FLOAT_EQ(fromHall.y, -405.0f);

    HUDRadar::SetMapState(HUDRadar::BIGMAP);
    const CVector big = HUDRadar::GetBlipCoordBasedOnZone(shop);
    EXPECT_FLOAT_EQ(big.x, 11.0f);
    EXPECT_FLOAT_EQ(HUDRadar::GetBlipCoordBasedOnZone(street).x, street.x);
}

class RadarBlips : public ::testing::Test {
protected:
    void SetUp() override { HUDRadar::InitBlips(); }
    void TearDown() override { HUDRadar::InitBlips(); }
};

TEST_F(RadarBlips, AFullTableRefusesAndStaleIndexesNameNothing) {
    std::vector<int> blips;
    for (int i = 0; i < HUDRadar::kBlips; ++i) {
        const int blip = HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::COORD, CVector(float(i + 1), 2, 3), CRGBA(),
                                                         BlipStyleEnum::RADAR, RadarIconEnum::MISSION, false);
        ASSERT_NE(blip, -1) << i;
        blips.push_back(blip);
    }
    EXPECT_EQ(HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::COORD, CVector(1, 2, 3), CRGBA(), BlipStyleEnum::RADAR,
                                               RadarIconEnum::MISSION, false),
              -1)
        << "300 in use";
    EXPECT_EQ(HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::COORD, CVector(0, 0, 0), CRGBA(), BlipStyleEnum::RADAR,
                                               RadarIconEnum::MISSION, false),
              -1)
        << "the origin is no place";

    const int old = blips[7];
    HUDRadar::ClearBlip(old);
    EXPECT_EQ(HUDRadar::Blip(old), nullptr) << "a cleared blip";
    const int reused = HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::COORD, CVector(9, 9, 9), CRGBA(),
                                                        BlipStyleEnum::RADAR, RadarIconEnum::SAVE, false);
    ASSERT_NE(reused, -1);
    EXPECT_EQ(HUDRadar::GetActualBlipArrayIndex(reused), 7) << "the freed slot";
    EXPECT_NE(reused, old);
    EXPECT_EQ(HUDRadar::Blip(old), nullptr) << "the old index names nothing once its slot is reused";
    EXPECT_EQ(HUDRadar::GetActualBlipArrayIndex(old), -1);
    HUDRadar::ClearBlip(old);
    ASSERT_NE(HUDRadar::Blip(reused), nullptr) << "clearing by a stale index leaves the new blip";
    EXPECT_EQ(HUDRadar::Blip(reused)->icon, RadarIconEnum::SAVE);
    for (int bad : {-1, 0x7FFFFFFF, 299 | (0 << 12), 4095}) EXPECT_EQ(HUDRadar::Blip(bad), nullptr) << bad;
}

TEST_F(RadarBlips, MissionsFlashingAndEntityRules) {
    const int blip = HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::COORD, CVector(5, 5, 0), CRGBA(),
                                                      BlipStyleEnum::RADAR, RadarIconEnum::MISSION, false);
    HUDRadar::AssociateMissionWithBlip(blip, 12);
    EXPECT_EQ(HUDRadar::GetAssociatedBlipForMission(12), blip);
    EXPECT_EQ(HUDRadar::GetAssociatedBlipForMission(13), -1);
    HUDRadar::ClearExclusiveBlipFlashing(blip);
    EXPECT_EQ(HUDRadar::Blip(blip)->flashUntil, 0u);
    HUDRadar::SetBlipsFlashing(RadarIconEnum::MISSION);
    EXPECT_NE(HUDRadar::Blip(blip)->flashUntil, 0u);
    // The dot icons stand only for peds.
    EXPECT_EQ(HUDRadar::SetEntityBlip(BlipTypeEnum::VEHICLE, 3, CRGBA(), BlipStyleEnum::RADAR, RadarIconEnum::DOT,
                                      false),
              -1);
    const int ped = HUDRadar::SetEntityBlip(BlipTypeEnum::PED, 3, CRGBA(), BlipStyleEnum::RADAR, RadarIconEnum::DOT,
                                            false);
    ASSERT_NE(ped, -1);
    EXPECT_TRUE(HUDRadar::IsPedBlipped(3));
    HUDRadar::ClearBlipForEntity(BlipTypeEnum::PED, 3);
    EXPECT_EQ(HUDRadar::Blip(ped), nullptr);
    EXPECT_NE(HUDRadar::Blip(blip), nullptr);
}

}  // namespace
