// Screen filters: the per-area glow file, the frame's choices of filters,
// the mud's end and the heat-haze table's limits.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/device/ColourRamp.h"
#include "formats/ScreenEffectsFile.h"
#include "game/core/GameState.h"
#include "game/core/ReflectionActivity.h"
#include "game/visuals/ChannelFilter.h"
#include "game/visuals/ScreenParticles.h"
#include "game/visuals/TimeCycle.h"
#include "host/gx/GX.h"
#include "VisualsTestDoubles.h"
#include "support/RenderTestSupport.h"

namespace {

// Serves only as a label here: the tests pass their text from memory, and this name turns up in
// the fault messages.
constexpr const char* kEffectsFile = "effects.dat";

TEST(ScreenEffectsFile, MissingValuesCarryOverAndBadLinesAreNamed) {
    const std::string text =
        "# area on threshold strength scale offset\n"
        "\n"
        "MainMap 1 200 100 3 2\n"
        "Barber 0 50\n"
        "Library 1 x 4\n" +
        std::string(64, 'n') + " 1 1 1 1 1\n";
    const formats::ScreenEffectsTable t = formats::ReadScreenEffects(text.data(), text.size(), kEffectsFile);
    ASSERT_EQ(t.areas.size(), 2u);
    // Barber's line gives only 0 and 50; the 100, 3 and 2 are carried over from MainMap's line
    // above it.
    const int barber[5] = {0, 50, 100, 3, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.areas[1].values[i], barber[i]) << i;
    ASSERT_EQ(t.faults.size(), 2u);
    EXPECT_NE(t.faults[0].find("effects.dat line 5"), std::string::npos) << t.faults[0];
    EXPECT_NE(t.faults[1].find("line 6: area name longer than 63"), std::string::npos) << t.faults[1];
}

// The filters keep their state in statics shared by all tests, so each test starts from cleared
// filters and hands back the area and time cycle it found.
class ScreenFilters : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::ResetRenderWorld();
        m_area = CGameState::currArea;
        m_cycle = CTimeCycle::m_currentCycle;
        CChannelFilter::Reset();
        // Clears every area's glow, so a row loaded by an earlier test cannot switch bloom on in
        // this one.
        for (GlowSettings& s : CChannelFilter::m_sEffectsSettings) s = GlowSettings{};
        ColourRamp::ResetToInitialValues();
        CScreenParticles::LocalizedHeatHazeTableRemoveAllEntries();
        // At 255 the hour leaves the glow values whole, so a test sees a dimmed threshold only if
        // it lowers this byte itself.
        CTimeCycle::m_currentCycle.colourFilter[0] = 255;
        CTimeCycle::m_currentCycle.colourFilter[1] = 255;
        CTimeCycle::m_currentCycle.colourFilterMode = 0;
    }
    void TearDown() override {
        CChannelFilter::Reset();
        ColourRamp::ResetToInitialValues();
        CScreenParticles::LocalizedHeatHazeTableRemoveAllEntries();
        // -1 stands for no mirror; 0 already counts as one, as the glow test shows.
        ReflectionActivity::ms_nCurrentMirror = -1;
        CGameState::currArea = m_area;
        CTimeCycle::m_currentCycle = m_cycle;
    }
    static void Settings(const char* text) { CChannelFilter::LoadSettings(text, std::char_traits<char>::length(text), kEffectsFile); }
    int m_area = 0;
    cycleInterpolate m_cycle;
    visuals_test::PlacedCamera camera;
};

TEST_F(ScreenFilters, GlowFollowsTheAreaAndTheHourUnlessAMirrorShows) {
    // The row gives on, threshold, strength, scale and offset. With the hour's byte at 51 the
    // threshold becomes 200 * 51 / 255 = 40, while the strength stays at 100.
    Settings("Poor_Cloth 1 200 100 0 300\n");
    CGameState::currArea = 34;
    CTimeCycle::m_currentCycle.colourFilter[0] = 51;  // a fifth
    CChannelFilter::Render();
    EXPECT_TRUE(ColourRamp::m_bBloomEnable);
    EXPECT_EQ(CChannelFilter::m_iGlowThreshold, 40);
    EXPECT_EQ(CChannelFilter::m_iGlowStrength, 100);
    EXPECT_EQ(CChannelFilter::m_iGlowScale, 1) << "a scale of 0 or less becomes 1";
    // Only the low byte of the offset is kept, so 300 becomes 44.
    EXPECT_EQ(CChannelFilter::m_iGlowOffset, 300 & 0xFF);
    // Switches the effects off between renders, so a flag seen afterwards was set by the latest
    // Render and not left from the one before.
    ColourRamp::ResetToInitialValues();
    // The area and the hour stay as they were, yet the mirror's own fixed values replace the
    // row's. The threshold of 100 is not cut to a fifth, and the scale and offset differ too; the
    // strength is 100 either way and proves nothing.
    ReflectionActivity::ms_nCurrentMirror = 0;
    CChannelFilter::Render();
    EXPECT_EQ(CChannelFilter::m_iGlowThreshold, 100);
    EXPECT_EQ(CChannelFilter::m_iGlowStrength, 100);
    EXPECT_EQ(CChannelFilter::m_iGlowScale, 2);
    EXPECT_EQ(CChannelFilter::m_iGlowOffset, 1);
    ReflectionActivity::ms_nCurrentMirror = -1;
    // No row was loaded for 33, and -1 cannot index a table; neither may switch bloom on or fail.
    for (int area : {33, -1, 64}) {
        ColourRamp::ResetToInitialValues();
        CGameState::currArea = area;
        CChannelFilter::Render();
        EXPECT_FALSE(ColourRamp::m_bBloomEnable) << "area " << area;
    }
}

// Mode 1 multiplies the picture by the colour and mode 2 adds it.
TEST_F(ScreenFilters, MonochromeWinsOverTheTimeCyclesColour) {
    CGameState::currArea = 34;
    CTimeCycle::m_currentCycle.colourFilterMode = 1;
    CChannelFilter::Render();
    EXPECT_TRUE(ColourRamp::m_bModulateEnable);
    EXPECT_FALSE(ColourRamp::m_bAddEnable);
    ColourRamp::ResetToInitialValues();
    CTimeCycle::m_currentCycle.colourFilterMode = 2;
    CChannelFilter::Render();
    EXPECT_TRUE(ColourRamp::m_bAddEnable);
    ColourRamp::ResetToInitialValues();
    // The mode is still 2 here, so the missing add effect shows that monochrome took its place
    // rather than joining it.
    CChannelFilter::m_bMonochromeEnable = true;
    CChannelFilter::Render();
    EXPECT_TRUE(ColourRamp::m_bMonoEnable);
    EXPECT_FALSE(ColourRamp::m_bAddEnable);
}

// The last game's picture is not this one's: a new game's first frame
// through the pass is drawn as the first after start-up, untouched.
TEST_F(ScreenFilters, ANewGameStartsTheScreenPassOver) {
    rendertest::SetUpFlatDrawing();
    // Uses up the pass's first frame, so that the Reset below has something to start over.
    ColourRamp::Apply();
    CChannelFilter::Reset();
    GXPokeARGB(320, 240, GXColor{100, 50, 20, 255});
    // Full red added to the poked pixel would lift its 100; finding 100 again shows that the pass
    // drew nothing over it.
    ColourRamp::SetAddEffect(true, RGBA{255, 0, 0, 255});
    ColourRamp::Apply();
    const GXColor p = rendertest::EfbPixel(320, 240);
    EXPECT_EQ(p.r, 100);
    EXPECT_EQ(p.g, 50);
}

TEST_F(ScreenFilters, DepthOfFieldOnlyOutdoors) {
    for (int area : {0, 34}) {
        ColourRamp::ResetToInitialValues();
        CGameState::currArea = area;
        CChannelFilter::Render();
        // Compared with IsOutSide itself, so the test keeps to that function's ruling on both
        // areas.
        EXPECT_EQ(ColourRamp::m_bDOFEnable, CGameState::IsOutSide(area)) << area;
    }
}

TEST_F(ScreenFilters, MudEndsAtZeroOrBelowEvenFromAnOddStrength) {
    CGameState::currArea = 34;
    // Mud loses two a frame: 6 goes 4, 2, 0 and 5 goes 3, 1, -1. Both end in the third frame, and
    // the -1 is stored as 0.
    for (int start : {6, 5}) {
        CChannelFilter::m_bMudEffectEnable = true;
        CChannelFilter::m_iMudEffectStrength = start;
        int frames = 0;
        // The bound of ten ends the loop even if the mud never does; the count then fails the
        // check below.
        while (CChannelFilter::m_bMudEffectEnable && frames < 10) {
            ColourRamp::ResetToInitialValues();
            CChannelFilter::Render();
            ++frames;
        }
        EXPECT_EQ(frames, 3) << start;
        EXPECT_FALSE(ColourRamp::m_bMudEnable) << "the last frame draws no mud";
        EXPECT_EQ(CChannelFilter::m_iMudEffectStrength, 0);
    }
}

TEST_F(ScreenFilters, DizzinessComesBeforeMudAndMudBeforeTiredness) {
    CGameState::currArea = 34;
    CChannelFilter::m_bDizzynessEnable = true;
    CChannelFilter::m_rDizzynessStrength = 0.5f;
    CChannelFilter::m_bMudEffectEnable = true;
    CChannelFilter::m_iMudEffectStrength = 40;
    CChannelFilter::Render();
    EXPECT_TRUE(ColourRamp::m_bWobbleEnable);
    EXPECT_EQ(CChannelFilter::m_iMudEffectStrength, 40) << "the mud waits";
    CChannelFilter::m_bDizzynessEnable = false;
    // Tiredness is switched on while the mud still runs, so the mud's flag below is tested with
    // both wanting the frame.
    CChannelFilter::m_bTiredEffectEnable = true;
    CChannelFilter::m_rTiredEffectStrength = 1.0f;
    ColourRamp::ResetToInitialValues();
    CChannelFilter::Render();
    EXPECT_TRUE(ColourRamp::m_bMudEnable);
    // The strength is lowered from 40 before it is passed on, so the first muddy frame already
    // draws 38.
    EXPECT_EQ(ColourRamp::m_uMudStr, 38u);
    CChannelFilter::m_bMudEffectEnable = false;
    ColourRamp::ResetToInitialValues();
    CChannelFilter::Render();
    EXPECT_TRUE(ColourRamp::m_bMBEnable) << "tiredness blurs";
    // Tiredness stays on at full strength, so only the open photo view can account for the missing
    // blur.
    CChannelFilter::ms_bPhotoViewOpen = true;
    ColourRamp::ResetToInitialValues();
    CChannelFilter::Render();
    EXPECT_FALSE(ColourRamp::m_bMBEnable) << "not through the photo camera";
    CChannelFilter::ms_bPhotoViewOpen = false;
}

TEST_F(ScreenFilters, HeatHazeTableHoldsTenSourcesOfFourToTenParticles) {
    struct Case {
        float intensity;
        int particles;
    };
    // 0.05 lands on the lower limit of 4 and 2.0 on the upper limit of 10; 0.3 falls between them
    // at 6.
    for (const Case c : {Case{0.05f, 4}, Case{0.3f, 6}, Case{2.0f, 10}}) {
        const int i = CScreenParticles::LocalizedHeatHazeTableAddEntry(CVector(0, 10, 0), CVector(0, 0, 2), 1.0f,
                                                                       c.intensity);
        // Stops here on a refused entry, since -1 would index before the table.
        ASSERT_GE(i, 0);
        EXPECT_EQ(CScreenParticles::m_pLHTable[i].count, c.particles) << c.intensity;
        EXPECT_FLOAT_EQ(CScreenParticles::m_pLHTable[i].direction.z, 1.0f) << "the direction is made unit";
        EXPECT_FLOAT_EQ(CScreenParticles::m_pLHTable[i].spread.x, 2.0f);
    }
    // The three cases above are still in the table, so this adds the remaining seven. The next add
    // must be refused with -1 and not overwrite a source.
    while (CScreenParticles::m_iLHTableEntries < CScreenParticles::kHeatHazeEntries)
        CScreenParticles::LocalizedHeatHazeTableAddEntry(CVector(0, 10, 0), CVector(0, 0, 1), 1.0f, 0.5f);
    EXPECT_EQ(CScreenParticles::LocalizedHeatHazeTableAddEntry(CVector(), CVector(0, 0, 1), 1.0f, 0.5f), -1);
    CScreenParticles::LocalizedHeatHazeTableRemoveEntry(3);
    // The second removal of slot 3 must not lower the count again: 10 goes to 9, not 8.
    CScreenParticles::LocalizedHeatHazeTableRemoveEntry(3);
    EXPECT_EQ(CScreenParticles::m_iLHTableEntries, 9) << "removing a free entry changes nothing";
}

TEST_F(ScreenFilters, AtMostFourHeatHazeSourcesAreDrawnAFrameAndOnlyOnScreen) {
    // The resting camera stands at the origin looking along +y.
    for (int i = 0; i < 6; ++i)
        CScreenParticles::LocalizedHeatHazeTableAddEntry(CVector(float(i) - 3.0f, 10, 0), CVector(0, 0, 1), 1.0f, 0.5f);
    // Six sources stand ten units ahead at x from -3 to 2, more than the four a frame may draw.
    CScreenParticles::LocalizedHeatHazeTableUpdate();
    EXPECT_EQ(CScreenParticles::ms_nDrawnLastFrame, 4);
    // Empties the table so that the source behind the camera is the only one left; the drawn count
    // must then fall from 4 to 0.
    CScreenParticles::LocalizedHeatHazeTableRemoveAllEntries();
    CScreenParticles::LocalizedHeatHazeTableAddEntry(CVector(0, -10, 0), CVector(0, 0, 1), 1.0f, 0.5f);
    CScreenParticles::LocalizedHeatHazeTableUpdate();
    EXPECT_EQ(CScreenParticles::ms_nDrawnLastFrame, 0) << "behind the camera";
    // Left unset on purpose: they are read only after the projection that must succeed, and
    // ASSERT_TRUE ends the test if it does not.
    float x, y, w, h;
    EXPECT_FALSE(CScreenParticles::ScreenClipProject(CVector(0, -5, 0), 1.0f, &x, &y, &w, &h));
    ASSERT_TRUE(CScreenParticles::ScreenClipProject(CVector(0, 10, 0), 1.0f, &x, &y, &w, &h));
    // x is the left edge and w the width, so a point straight ahead has its middle at 320, half of
    // a screen 640 wide.
    EXPECT_NEAR(x + w * 0.5f, 320.0f, 1.0f) << "centred";
    EXPECT_GT(w, 0.0f);
}

}  // namespace
