// The radar's map sections: which dictionary and picture the mini-map
// draws and asks the streaming for, outdoors at a door, inside on each
// floor (and on a floor a script locks), and in winter; and the big map's
// input: zoom and scroll held at their bounds, the legend's rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/GameTime.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/TxdStore.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/PadPress.h"
#include "support/StreamingRecords.h"

namespace {

// The street outside and a three-storey hall (0 to 30 high) east of it.
constexpr char kStreetAndHall[] =
    "MainMap -800 800 -800 800 -50 200 Outdoor\n"
    "Tenement 360 440 -440 -380 0 30 Indoor_MultiFloor\n";

// The door at (-90, -398) lies in section (8, 14), number 288, whose
// exterior pair is 289; the hall's middle in section (15, 14), 295.
const CVector kDoor(-90.0f, -398.0f, 0.0f);
constexpr int kDoorColumn = 8, kHallColumn = 15, kRow = 14;

struct WinterTime : IGameTime {
    int CurrentSeason() const override { return 2; }
};

class RadarSections : public ::testing::Test {
protected:
    void SetUp() override {
        CTxdStore::Initialise();
        StartStreamingRecords();
        HUDRadar::LoadAreaBoxes(kStreetAndHall, std::strlen(kStreetAndHall), "areabbox.dat");
        // The hall has pictures of its first two floors only.
        m_Exterior = AddDictionary("EXTradar289", {"radar288", "radar289"});
        m_Winter = AddDictionary("EXTwinradar289", {"winradar288", "winradar289"});
        m_Hall = AddDictionary("radar295", {"1stradar295", "2ndradar295"});
        HUDRadar::SetupRadarTxdIds();
        HUDRadar::ChangeSeason();
    }
    void TearDown() override {
        SetGameTime(nullptr);
        HUDRadar::ReleaseLock();
        HUDRadar::ChangeSeason();
        for (int slot : {m_Exterior, m_Winter, m_Hall}) CTxdStore::RemoveTxdSlot(slot);
        HUDRadar::SetupRadarTxdIds();
        HUDRadar::LoadAreaBoxes("", 0, "areabbox.dat");
        CStreaming::ResetIndex();
        CTxdStore::DropIndex();
    }
    static int AddDictionary(const char* name, const std::vector<const char*>& textures) {
        const int slot = CTxdStore::AddTxdSlot(name);
        CTexDictionary* dict = CTexDictionary::Create();
        for (const char* t : textures) {
            auto* texture = new CTexture();
            texture->SetName(t);
            dict->AddTexture(texture);
        }
        CTxdStore::SetDictionary(slot, dict);
        return slot;
    }
    // The picture the mini-map draws for a section now, by name ("" none).
    static std::string Drawn(int column, int row) {
        const CTexture* t = HUDRadar::SectionTexture(column, row, HUDRadar::LookForInteriorTxd());
        return t != nullptr ? t->GetName() : "";
    }
    static bool Requested(int slot) {
        const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(StreamIndex::kFirstTxd + slot);
        return info != nullptr && info->m_status == STREAMSTATE_REQUESTED;
    }
    int m_Exterior = -1, m_Winter = -1, m_Hall = -1;
};

TEST_F(RadarSections, ThroughADoorUpTheFloorsAndIntoWinter) {
    HUDRadar::StreamRadarSections(kDoor);
    EXPECT_FALSE(HUDRadar::LookForInteriorTxd());
    EXPECT_EQ(Drawn(kDoorColumn, kRow), "radar288");
    EXPECT_EQ(Drawn(kDoorColumn + 1, kRow), "radar289") << "the pair's other half";
    EXPECT_TRUE(Requested(m_Exterior));
    EXPECT_FALSE(Requested(m_Hall)) << "interiors are not asked for outdoors";

    // Inside, by height: each floor's own picture, none for the third.
    const struct {
        float z;
        const char* drawn;
    } floors[] = {{5.0f, "1stradar295"}, {15.0f, "2ndradar295"}, {25.0f, ""}};
    for (const auto& f : floors) {
        HUDRadar::StreamRadarSections(CVector(400.0f, -400.0f, f.z));
        EXPECT_TRUE(HUDRadar::LookForInteriorTxd()) << f.z;
        EXPECT_EQ(Drawn(kHallColumn, kRow), f.drawn) << f.z;
        EXPECT_EQ(Drawn(kDoorColumn, kRow), "") << "no interior picture under the street";
    }
    EXPECT_TRUE(Requested(m_Hall));
    // A script's floor lock shows its floor whatever the height.
    HUDRadar::LockOnFloor(2);
    HUDRadar::StreamRadarSections(CVector(400.0f, -400.0f, 5.0f));
    EXPECT_EQ(Drawn(kHallColumn, kRow), "2ndradar295");
    HUDRadar::ReleaseLock();

    // Winter: the exterior comes from the winter dictionaries, and those
    // are what the streaming is asked for.
    WinterTime winter;
    SetGameTime(&winter);
    HUDRadar::ChangeSeason();
    HUDRadar::StreamRadarSections(kDoor);
    EXPECT_EQ(Drawn(kDoorColumn, kRow), "winradar288");
    EXPECT_TRUE(Requested(m_Winter));
    SetGameTime(nullptr);
    HUDRadar::ChangeSeason();
    EXPECT_EQ(Drawn(kDoorColumn, kRow), "radar288") << "summer again";
}

// A section whose dictionary is missing or not loaded, or outside the map,
// is not drawn; one whose dictionary lacks its picture neither.
TEST_F(RadarSections, MissingDictionariesAndPicturesDrawNothing) {
    HUDRadar::StreamRadarSections(kDoor);
    EXPECT_EQ(Drawn(kDoorColumn + 2, kRow), "") << "no dictionary of that name";
    EXPECT_EQ(Drawn(-1, kRow), "");
    EXPECT_EQ(Drawn(kDoorColumn, 20), "");
    CTxdStore::RemoveTxd(m_Exterior);
    EXPECT_EQ(Drawn(kDoorColumn, kRow), "") << "not loaded";
}

class RadarBigMap : public ::testing::Test {
protected:
    void SetUp() override {
        CTxdStore::Initialise();
        // The bounds as reading the layout leaves them.
        HUDRadar::Get().CalculateBigMapVariables();
        HUDRadar::SetMapState(HUDRadar::BIGMAP);
    }
    void TearDown() override {
        HUDRadar& radar = HUDRadar::Get();
        for (bool& on : radar.m_abToggles) on = true;
        HUDRadar::SetMapState(HUDRadar::MINIMAP);
        padpress::ReleasePad0();
        CTxdStore::DropIndex();
    }
    // One frame of the big map's input with pad 0 doing `what` ("press Z",
    // "stick 0 1") from this frame on.
    void Input(const char* what) {
        padpress::ReleasePad0();
        std::string error;
        ASSERT_TRUE(m_Pad.Load(std::string("0 0 connect\n20 0 ") + what + "\n", &error)) << error;
        m_Pad.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
        CPads::GetPad(0)->Update();
        m_Pad.AdvanceBy(20);
        CPads::GetPad(0)->Update();
        HUDRadar::Get().ProcessBigMapInput();
    }
    remote::ScriptPlayer m_Pad;
};

TEST_F(RadarBigMap, ZoomAndScrollStopAtTheirBounds) {
    HUDRadar& radar = HUDRadar::Get();
    ASSERT_LT(radar.m_fZoomLower, radar.m_fZoomUpper);
    EXPECT_FLOAT_EQ(radar.m_fBigMapZoom, 0.5f * (radar.m_fZoomLower + radar.m_fZoomUpper)) << "opens half way";
    for (int i = 0; i < 40; ++i) Input("press UP");
    EXPECT_FLOAT_EQ(radar.m_fBigMapZoom, radar.m_fZoomLower);
    Input("press UP");
    EXPECT_FLOAT_EQ(radar.m_fBigMapZoom, radar.m_fZoomLower) << "no closer than the lower bound";
    for (int i = 0; i < 40; ++i) Input("press DOWN");
    EXPECT_FLOAT_EQ(radar.m_fBigMapZoom, radar.m_fZoomUpper);

    // The map lies a quarter turn round: the stick forward scrolls east.
    const CVector2D start = radar.m_BigMapCentre;
    Input("stick 0 1");
    EXPECT_GT(radar.m_BigMapCentre.x, start.x);
    EXPECT_EQ(radar.m_BigMapCentre.y, start.y);
    for (const char* stick : {"stick 0 1", "stick 0 -1", "stick 1 0", "stick -1 0"}) {
        for (int i = 0; i < 400; ++i) Input(stick);
        const CVector2D bound = radar.m_BigMapCentre;
        Input(stick);
        EXPECT_EQ(radar.m_BigMapCentre.x, bound.x) << stick << ": held at the bound";
        EXPECT_EQ(radar.m_BigMapCentre.y, bound.y) << stick;
        EXPECT_LE(std::fabs(bound.x), 800.0f) << stick;
        EXPECT_LE(std::fabs(bound.y), 800.0f) << stick;
    }
    // Recentred, zoomed in (zoomed out the bounds are too tight for it).
    for (int i = 0; i < 40; ++i) Input("press UP");
    Input("press C");
    EXPECT_EQ(radar.m_BigMapCentre.x, 198.0f) << "centred again";
    EXPECT_EQ(radar.m_BigMapCentre.y, -73.0f);
}

TEST_F(RadarBigMap, TheLegendsRowsAreChosenAndToggled) {
    HUDRadar& radar = HUDRadar::Get();
    Input("press Z");
    ASSERT_TRUE(radar.m_bLegendEdit);
    EXPECT_EQ(radar.m_nLegendRow, 0);
    Input("stick 0 -1");
    Input("stick 0 -1");
    EXPECT_EQ(radar.m_nLegendRow, 2) << "the stick back moves down the rows";
    Input("press A");
    EXPECT_FALSE(radar.m_abToggles[2]) << "the jobs' row off";
    EXPECT_TRUE(radar.m_abToggles[1]);
    Input("press A");
    EXPECT_TRUE(radar.m_abToggles[2]) << "and on again";
    for (int i = 0; i < 12; ++i) Input("stick 0 -1");
    EXPECT_EQ(radar.m_nLegendRow, HUDRadar::kLegendRows - 1) << "the last row at most";
    Input("press Z");
    EXPECT_FALSE(radar.m_bLegendEdit);
    Input("stick 0 1");
    EXPECT_EQ(radar.m_nLegendRow, 0) << "scrolling the map leaves the legend's choice";
}

}  // namespace
