// The picture behind the menus: the title pictures' cycle (1, 2, 3, 4, 3,
// 2, 1, 2 ..., each shown 1.5 s and faded into the next over 1.5 s), the
// picture's rectangle on tall and 4:3 screens, the two texture sets loaded
// once while a menu is up and released after, missing dictionaries named
// without a crash, and the title menu's first frame on the software GPU
// (compared with tests/data/pictures/frontend-title.png; with
// MARROWFEN_UPDATE_PICTURES=1 the picture drawn is stored instead).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/frontend/FEBackground.h"
#include "game/frontend/FEItem.h"
#include "game/frontend/FETextures.h"
#include "game/frontend/FrontEnd.h"
#include "game/streaming/TxdStore.h"
#include "host/Disc.h"
#include "host/Framebuffer.h"
#include "support/RenderTestSupport.h"
#include "support/StillCheck.h"
#include "support/TempDir.h"
#include "writers/formats/SampleFrontEnd.h"

namespace {

// Mounts a temporary folder as the disc, fills it with generated dictionaries or leaves it bare,
// and checks what FETextures loads, releases and draws from it. FrontEnd::m_bTitleScreenFlag picks
// the set that LoadTextures reads, so a test sets the flag before loading. The cycle, the texture
// slots, the screen height and the pixel aspect are statics, which the fixture resets or restores
// around its tests. The cycle test needs no disc and passes the time in by hand, while the drawing
// tests look at the pixels that come out.
void WriteBytes(const TempDir& dir, const std::string& relative, const std::vector<uint8_t>& bytes) {
    // Built from the iterator range, so zero bytes inside a dictionary are kept and do not end the
    // string.
    dir.Write(relative, std::string(bytes.begin(), bytes.end()));
}

// A disc folder holding the front end's dictionaries as the writer makes
// them (or none), mounted for the test; the title flag and the screen's
// aspect as the test wants them, restored after.
class FEBackgroundDisc : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        m_savedRoot = platform::DiscRoot();
        m_savedTitle = FrontEnd::m_bTitleScreenFlag;
        m_savedPar[0] = CSprite2d::s_gPAR_x;
        m_savedPar[1] = CSprite2d::s_gPAR_y;
        m_savedPar[2] = CSprite2d::s_gPhysical_PAR_x;
        m_savedPar[3] = CSprite2d::s_gPhysical_PAR_y;
        m_savedHeight = SCREEN_HEIGHT;
        // Square pixels, so neither the rectangles nor the compared picture depend on the aspect
        // an earlier test left behind.
        CSprite2d::SetPixelAspectRatio(1.0f, 1.0f, 1.0f, 1.0f);
        CTxdStore::Initialise();
        // A set left loaded by an earlier test would make LoadTextures keep it and not read the
        // folder mounted here.
        FETextures::UnLoadTextures(true);
        FETextures::ResetBackground();
    }
    void TearDown() override {
        FrontEnd::m_bTitleScreenFlag = false;
        FETextures::UnLoadTextures(true);
        FETextures::ResetBackground();
        FrontEnd::m_bTitleScreenFlag = m_savedTitle;
        SCREEN_HEIGHT = m_savedHeight;
        CSprite2d::SetPixelAspectRatio(m_savedPar[0], m_savedPar[1], m_savedPar[2], m_savedPar[3]);
        // The old root comes back while m_disc still exists; as a member it is destroyed only
        // after TearDown.
        platform::DiscMount(m_savedRoot);
    }
    // Puts both the title's and the pause menus' dictionaries on the disc, so the title flag alone
    // decides which set a test gets. The files are written before the mount.
    void MountSampleDictionaries() {
        WriteBytes(m_disc, "TXD/fe1.TXD", tools::SampleFrontEndTitleDictionary());
        WriteBytes(m_disc, "TXD/fe2.TXD", tools::SampleFrontEndMenuDictionary());
        for (int picture = 1; picture <= 4; ++picture) {
            WriteBytes(m_disc, tools::SampleTitlePictureFile(picture, false),
                       tools::SampleTitlePictureDictionary(picture, false));
        }
        Mount();
    }
    // ASSERT_TRUE returns from this function only, so after a failed mount the test is marked
    // failed but its body still runs on.
    void Mount() {
        m_disc.Write("disc.txt", "front-end test disc\n");
        ASSERT_TRUE(platform::DiscMount(m_disc.Path().string()));
    }

    TempDir m_disc;

private:
    std::string m_savedRoot;
    bool m_savedTitle = false;
    float m_savedPar[4] = {};
    uint32_t m_savedHeight = 480;
};

TEST(FEBackgroundCycle, PicturesPlayForwardThenBackward) {
    FETextures::ResetBackground();
    FETextures::BackgroundInfo& bg = FETextures::ms_BackgroundInfo;
    // Time counts from the cycle's own start, so the first 1501 ms is just past the 1500 ms show
    // time whatever the clock reads.
    uint32_t now = bg.phaseStart;
    std::vector<int> shown{bg.index};
    // Seven steps from picture 1 give eight entries and pass both turning points, which shows that
    // 4 and 1 are not repeated when the direction changes.
    for (int step = 0; step < 7; ++step) {
        now += 1501;  // past the show time: the fade begins
        FETextures::StepBackground(now);
        ASSERT_EQ(bg.phase, 1);
        // Half of the fade gives 255 * 750 / 1500 = 127.5, hence the tolerance of 1 below. The
        // current picture keeps its full alpha and only the next one's rises. The variable now is
        // not moved here, so the 1501 ms added after it still count from the start of the fade.
        FETextures::StepBackground(now + 750);  // half way
        EXPECT_EQ(bg.currentAlpha, 255);
        EXPECT_NEAR(bg.nextAlpha, 127, 1);
        now += 1501;  // past the fade time
        FETextures::StepBackground(now);
        ASSERT_EQ(bg.phase, 0);
        EXPECT_EQ(bg.nextAlpha, 255);
        shown.push_back(bg.index);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 3, 2, 1, 2}));
    FETextures::ResetBackground();
}

TEST_F(FEBackgroundDisc, ThePictureRectangleOnTallAndNarrowScreens) {
    // The top is centred, (528 - 400) / 2 = 64, but the bottom lies at 480 and not at 464, so one
    // edge cannot be worked out from the other by symmetry.
    SCREEN_HEIGHT = 528;
    const FETextures::PictureRect tall = FETextures::PictureRectFor(400.0f);
    EXPECT_FLOAT_EQ(tall.top, 64.0f);
    EXPECT_FLOAT_EQ(tall.bottom, 480.0f);
    SCREEN_HEIGHT = 480;
    // A picture taller than the screen overhangs it equally at both ends: (480 - 520) / 2 = -20
    // and -20 + 520 = 500. Its v is 0.92 exactly; the ratio 480 / 520, about 0.923, would fail the
    // comparison.
    const FETextures::PictureRect taller = FETextures::PictureRectFor(520.0f);
    EXPECT_FLOAT_EQ(taller.top, -20.0f);
    EXPECT_FLOAT_EQ(taller.bottom, 500.0f);
    EXPECT_FLOAT_EQ(taller.v, 0.92f);
    EXPECT_FLOAT_EQ(FETextures::PictureRectFor(480.0f).v, 1.0f);
}

TEST_F(FEBackgroundDisc, EachSetLoadsOnceWhileAMenuIsUpAndGoesWhenItCloses) {
    MountSampleDictionaries();
    FrontEnd::m_bTitleScreenFlag = true;
    FETextures::LoadTextures();
    EXPECT_STREQ(FETextures::LastFault(), "");
    // Kept to compare after the second load: the same address shows that the texture was not read
    // again.
    CTexture* const logo = FETextures::GetFrontEndTexturePtr(FETextures::LOGO);
    ASSERT_NE(logo, nullptr);
    EXPECT_NE(FETextures::GetFrontEndTexturePtr(FETextures::POINTER2), nullptr);
    EXPECT_EQ(FETextures::GetFrontEndTexturePtr(FETextures::PERIOD), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_NE(FETextures::ms_BackgroundInfo.pictures[i], nullptr) << i;
    const int slot = CTxdStore::FindTxdSlot(FETextures::kSlotName, false);
    ASSERT_GE(slot, 0);
    // A second LoadTextures must not add a reference, because the single UnLoadTextures further
    // down has to free the slot.
    const int refs = CTxdStore::GetNumRefs(slot);
    FETextures::LoadTextures();  // opened again without closing
    EXPECT_EQ(FETextures::GetFrontEndTexturePtr(FETextures::LOGO), logo);
    EXPECT_EQ(CTxdStore::GetNumRefs(slot), refs);

    FETextures::UnLoadTextures(false);
    EXPECT_FALSE(FETextures::AreLoaded());
    EXPECT_EQ(FETextures::GetFrontEndTexturePtr(FETextures::LOGO), nullptr);
    EXPECT_EQ(FETextures::ms_BackgroundInfo.pictures[0], nullptr);
    // A negative index means that no slot has the name: the slot itself is gone, not just its
    // textures.
    EXPECT_LT(CTxdStore::FindTxdSlot(FETextures::kSlotName, false), 0);

    FrontEnd::m_bTitleScreenFlag = false;  // the pause menus' set
    FETextures::LoadTextures();
    EXPECT_NE(FETextures::GetFrontEndTexturePtr(FETextures::PERIOD), nullptr);
    EXPECT_NE(FETextures::GetFrontEndTexturePtr(FETextures::BACKGROUND), nullptr);
    EXPECT_EQ(FETextures::GetFrontEndTexturePtr(FETextures::LOGO), nullptr);
    // Slot -1, slot 14 and a name that finds nothing all answer null, so a caller need only test
    // the pointer.
    EXPECT_EQ(FETextures::GetFrontEndTexturePtr(-1), nullptr);
    EXPECT_EQ(FETextures::GetFrontEndTexturePtr(14), nullptr);
    EXPECT_EQ(FETextures::GetFrontEndTexturePtr("FE_colramps"), nullptr);
}

TEST_F(FEBackgroundDisc, MissingDictionariesAreNamedAndTheMenusDrawWithoutThem) {
    Mount();  // no dictionary at all
    FrontEnd::m_bTitleScreenFlag = true;
    testing::internal::CaptureStderr();
    FETextures::LoadTextures();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("TXD/fe1.TXD cannot be read"), std::string::npos) << said;
    EXPECT_NE(said.find("TXD/Singles/cycle_bkgd_1.txd: no picture"), std::string::npos) << said;
    // The dictionary's fault is the one kept here, although the missing picture was reported as
    // well.
    EXPECT_STREQ(FETextures::LastFault(), "TXD/fe1.TXD cannot be read");
    for (int slot = 0; slot < FETextures::kSlots; ++slot) EXPECT_EQ(FETextures::GetFrontEndTexturePtr(slot), nullptr);
    rendertest::SetUpFlatDrawing();
    FEBackground background;
    // Both forms of the call have to cope with null textures; what they leave in the middle of the
    // screen is a plain fill colour.
    FETextures::DrawBackground(&background, true);
    FETextures::DrawBackground(&background, false);
    const GXColor fill = rendertest::EfbPixel(320, 240);
    EXPECT_EQ(fill.r, 89);
    EXPECT_EQ(fill.g, 121);
    EXPECT_EQ(fill.b, 137);
}

TEST_F(FEBackgroundDisc, TheTitleMenusFirstFrame) {
    MountSampleDictionaries();
    FrontEnd::m_bTitleScreenFlag = true;
    FETextures::LoadTextures();
    rendertest::SetUpFlatDrawing();
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    platform::Framebuffer cleared;
    // The copy with GX_TRUE clears the frame buffer to the colour and depth set above once it is
    // done. Only that clear is wanted, and the copied image is thrown away.
    GXCopyDisp(cleared, GX_TRUE);

    FEBackground background;
    FETextures::DrawBackground(&background, true);
    FEItem logo;
    logo.SetTexture(FETextures::GetFrontEndTexturePtr(FETextures::LOGO));
    // Items are placed from the screen's centre, so on a 640 by 480 screen this is the point 320,
    // 130.
    logo.SetPosition(0.0f, -110.0f);
    logo.SetWidth(192.0f);
    logo.SetHeight(144.0f);
    logo.UpdateAndDraw();
    FEItem pointer;
    pointer.SetTexture(FETextures::GetFrontEndTexturePtr(FETextures::POINTER1));
    pointer.SetPosition(150.0f, 120.0f);
    pointer.UpdateAndDraw();
    // The textures belong to the loaded set, which TearDown releases, so the items let go of them
    // first.
    logo.SetTexture(nullptr);
    pointer.SetTexture(nullptr);

    stillcheck::CheckStill("frontend-title");
}

}  // namespace
