// 3D markers, bright lights and beams: reuse and freeing of markers with
// their blips, the fades, and the full lists.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/core/HudService.h"
#include "game/visuals/3dMarkers.h"
#include "game/visuals/Beams.h"
#include "game/visuals/BrightLights.h"
#include "game/visuals/SpecialFX.h"
#include "VisualsTestDoubles.h"

namespace {

// The radar's side of the markers: blips made and cleared.
class MarkerBlipCounter : public NoHudService {
public:
    // Hands out ids counting up from 40, so a test can tell from the number alone which marker a
    // blip was made for.
    int AddMarkerBlip(int, const CVector&, unsigned int, int, bool, int) override { return next++; }
    void ClearMarkerBlip(int blip) override { cleared.push_back(blip); }
    int next = 40;
    std::vector<int> cleared;
};

// Markers, beams and lights live in static arrays, so each test starts from a fresh
// CSpecialFX::Init and an empty beam count, with the clock held at a known time.
class Markers : public ::testing::Test {
protected:
    void SetUp() override {
        m_time = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds = 100000;
        // The counter goes in before CSpecialFX::Init and comes out after Shutdown, so marker code
        // run in between reaches this object. It is a member of the fixture and must not stay
        // installed once the test ends.
        SetHudService(&hud);
        CSpecialFX::Init();
        Beams::beamCount = 0;
    }
    void TearDown() override {
        CSpecialFX::Shutdown();
        Beams::beamCount = 0;
        SetHudService(nullptr);
        CTimer::m_snTimeInMilliseconds = m_time;
    }
    // Fixes the size at 2 and the colour at 10, 20, 30, leaving what the tests vary: type,
    // position, direction, icon and owner. An owner is only an address used as a key.
    static C3dMarker* Place(int type, CVector at, CVector direction = CVector(), int icon = -1, void* owner = nullptr) {
        return C3dMarkers::PlaceMarker(int8_t(type), int8_t(icon), false, at, 2.0f, direction, -1, 10, 20, 30, owner,
                                       false, 5);
    }
    static int Used() {
        int n = 0;
        // Type -1 marks a free entry, so this counts the entries in use, drawn or not.
        for (const C3dMarker& m : C3dMarkers::m_aMarkerArray) n += m.m_nType != -1 ? 1 : 0;
        return n;
    }
    MarkerBlipCounter hud;
    visuals_test::PlacedCamera camera;
    uint32_t m_time = 0;
};

TEST_F(Markers, ReusedWhilePlacedFreedWithItsBlipWhenNotPlacedAgain) {
    C3dMarker* a = Place(7, CVector(10, 0, 0), CVector(0, 0, 1), 3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nBlip, 40);
    EXPECT_EQ(Place(7, CVector(10, 0, 0), CVector(0, 0, 1), 3), a) << "same place and direction: the same marker";
    // Only the length of the direction differs, 2 against 1, and that is enough to miss the
    // existing marker.
    EXPECT_NE(Place(7, CVector(10, 0, 0), CVector(0, 0, 2)), a) << "another direction: another marker";
    EXPECT_EQ(Used(), 2);
    C3dMarkers::Render();  // both were placed: both stay
    EXPECT_EQ(Used(), 2);
    // Only the first marker is placed again after the last Render, so the next Render keeps it and
    // frees the other.
    Place(7, CVector(10, 0, 0), CVector(0, 0, 1), 3);
    C3dMarkers::Render();
    EXPECT_EQ(Used(), 1) << "the one not placed again is gone";
    C3dMarkers::Render();
    EXPECT_EQ(Used(), 0);
    // A single clear is expected: three placings shared one blip, and the second marker was placed
    // with icon -1.
    EXPECT_EQ(hud.cleared, std::vector<int>{40}) << "its blip went with it";
}

TEST_F(Markers, AnOwnerFindsItsMarkerAndReleasingFreesIt) {
    int owner = 0;
    C3dMarker* m = Place(3, CVector(0, 5, 0), CVector(), -1, &owner);
    EXPECT_EQ(Place(3, CVector(9, 9, 9), CVector(), -1, &owner), m) << "an owner's marker follows it";
    EXPECT_FLOAT_EQ(m->m_vecPosition.z, 0.75f) << "arrows stand raised";
    C3dMarkers::ReleaseMarkerFromEntity(&owner);
    EXPECT_EQ(m->m_pOwner, nullptr);
    // The marker was placed since the last Render and would otherwise survive this one, so it is
    // the release that frees it.
    C3dMarkers::Render();
    EXPECT_EQ(Used(), 0);
}

TEST_F(Markers, EveryEntryPlacedThisFrameRefusesANewMarker) {
    // Each x is different, so no call can reuse an earlier marker, and without a Render in between
    // no entry is given back.
    for (int i = 0; i < C3dMarkers::kNumMarkers; ++i) ASSERT_NE(Place(7, CVector(float(i), 0, 0)), nullptr);
    EXPECT_EQ(Place(7, CVector(-1, 0, 0)), nullptr);
}

TEST_F(Markers, BeamMarkersFadeInOverHalfASecond) {
    Place(8, CVector(10, 0, 0));  // minigame beam: alpha 100
    CTimer::m_snTimeInMilliseconds += 250;
    // Same type and place, so this finds the marker made 250 ms earlier and its fade goes on: 100
    // * 250 / 500 = 50.
    Place(8, CVector(10, 0, 0));
    C3dMarkers::Render();
    ASSERT_EQ(Beams::beamCount, 1);
    EXPECT_EQ(Beams::ms_aBeams[0].colour.alpha, 50);
    // Place passes 30 for blue, so 255 can't have come from the caller.
    EXPECT_EQ(Beams::ms_aBeams[0].colour.blue, 255) << "the type's own colour";
    EXPECT_FLOAT_EQ(Beams::ms_aBeams[0].range, 40.0f);
}

TEST_F(Markers, FarMarkersStayPlacedButAreNotDrawn) {
    Place(8, CVector(150, 0, 0));
    C3dMarkers::Render();
    EXPECT_EQ(Beams::beamCount, 0);
    // It was placed since the last Render, so distance stops the drawing but does not free the
    // entry.
    EXPECT_EQ(Used(), 1);
}

TEST_F(Markers, ModelMarkersVanishNearThePlayer) {
    struct Case {
        float distance, fade;
    };
    // The fade rises over one unit, from 0 at 1.5 to 1 at 2.5, and is held outside it: 2.0 gives
    // 0.5.
    for (const Case c : {Case{0.0f, 0.0f}, Case{1.5f, 0.0f}, Case{2.0f, 0.5f}, Case{2.5f, 1.0f}, Case{40.0f, 1.0f}})
        EXPECT_FLOAT_EQ(C3dMarker::DistanceFade(c.distance), c.fade) << c.distance;
}

TEST_F(Markers, BrightLightAlphaByDistanceAndType) {
    struct Case {
        int type;
        float distance;
        int alpha;
    };
    // Beyond 45 units the alpha falls as 255 * (60 - distance) / 15: 50 gives 170, 55 gives 85 and
    // 60 gives 0. Types 4 and 8 are also dim close by: 64 at 20 units, with type 4 full at 40,
    // while type 1 is already full at 30.
    const Case cases[] = {{4, 20.0f, 64},  {8, 20.0f, 64},   {4, 0.0f, 1},    {4, 40.0f, 255},
                          {4, 55.0f, 85},  {1, 30.0f, 255},  {1, 50.0f, 170}, {12, 60.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(CBrightLights::Alpha(c.type, c.distance), c.alpha) << c.type << " " << c.distance;
}

TEST_F(Markers, BrightLightsPastSixtyUnitsOrTheThirtyThirdAreDropped) {
    CBrightLights::RegisterOne(CVector(61, 0, 0), CVector(0, 0, 1), CVector(1, 0, 0), CVector(0, 1, 0), 4, 0, 0, 0);
    EXPECT_EQ(CBrightLights::NumBrightLights, 0);
    // These x values stay within 60 units of the camera at the origin, so only a full table can
    // turn the last one away.
    for (int i = 0; i < CBrightLights::kMaxLights + 1; ++i)
        CBrightLights::RegisterOne(CVector(float(i), 0, 0), CVector(0, 0, 1), CVector(1, 0, 0), CVector(0, 1, 0), 4,
                                   0, 0, 0);
    EXPECT_EQ(CBrightLights::NumBrightLights, CBrightLights::kMaxLights);
    // The light at x = 31 is still in the last entry, so the refused one at x = 32 overwrote
    // nothing.
    EXPECT_FLOAT_EQ(CBrightLights::aBrightLights[31].m_camDist, 31.0f);
}

TEST_F(Markers, BeamsFadeOverTheLastUnitOfTheirRange) {
    struct Case {
        float distance, fade;
    };
    // With a range of 40 the fade is 40 - distance, held to 0..1, so 39.5 gives 0.5.
    for (const Case c : {Case{5.0f, 1.0f}, Case{39.0f, 1.0f}, Case{39.5f, 0.5f}, Case{40.0f, 0.0f}})
        EXPECT_FLOAT_EQ(Beams::Fade(c.distance, 40.0f), c.fade) << c.distance;
    Beam b;
    for (int i = 0; i < Beams::kMaxBeams; ++i) EXPECT_TRUE(Beams::Add(b));
    EXPECT_FALSE(Beams::Add(b)) << "the 33rd beam of a frame is dropped";
}

}  // namespace
