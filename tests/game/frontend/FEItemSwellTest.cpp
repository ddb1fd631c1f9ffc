// The items' swell frame by frame: a picture grows to its range while
// active and settles back when not; a text grows, holds, and with pulse
// breathes without end; turned off mid-shrink it drops to rest; hidden it
// stands still.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Sprite2d.h"
#include "game/frontend/FEItem.h"
#include "game/frontend/FEText.h"
#include "support/RenderTestSupport.h"

namespace {

// Steps FEItem and FEText one UpdateAndDraw at a time and reads status, offset and scale in
// between. One call both advances the swell and draws, so a loop count here is a frame count, and
// the render fixture is needed even where no pixel is read. SetActive, SetPulse and SetVisible
// steer the swell, while the range and the offset speed decide how many frames it takes.
class FEItemSwell : public rendertest::RenderWorldTest {};

// The status is read after the update, so the first entry is the state the first frame led to, not
// the one the item began in.
std::vector<int> Statuses(FEItem& item, int frames) {
    std::vector<int> seen;
    for (int i = 0; i < frames; ++i) {
        item.UpdateAndDraw();
        seen.push_back(item.GetStatus());
    }
    return seen;
}

TEST_F(FEItemSwell, APictureGrowsToItsRangeAndSettlesBack) {
    FEItem item;
    item.SetPosition(320.0f, 240.0f);
    item.SetMaxRange(0.8f);
    item.SetOffsetSpeed(0.02f);
    item.SetActive(true);
    item.UpdateAndDraw();  // idle → growing
    EXPECT_EQ(item.GetStatus(), FEItem::GROWING);
    // The frame before only changed the status. From here the scale moves 0.02 a frame, so (1 -
    // 0.8) / 0.02 = 10 frames reach the range.
    for (int i = 0; i < 10; ++i) item.UpdateAndDraw();
    EXPECT_NEAR(item.GetScaleFactor(), 0.8f, 1e-4f);  // drawn at 1 / 0.8 = 125 %
    // Spare frames, so that rounding in the ten steps cannot decide whether the item is already
    // held.
    for (int i = 0; i < 3; ++i) item.UpdateAndDraw();
    EXPECT_EQ(item.GetStatus(), FEItem::HELD);
    EXPECT_NEAR(item.GetScaleFactor(), 0.8f, 1e-4f);

    item.SetActive(false);
    for (int i = 0; i < 13; ++i) item.UpdateAndDraw();
    EXPECT_NEAR(item.GetScaleFactor(), 1.0f, 1e-4f);
    item.UpdateAndDraw();
    item.UpdateAndDraw();
    EXPECT_EQ(item.GetStatus(), FEItem::IDLE);
    EXPECT_FLOAT_EQ(item.GetOffset(), 0.0f);
}

TEST_F(FEItemSwell, APulsingActiveTextBreathesWithoutEnd) {
    FEText text;
    text.SetText(FEText::CopyText("FE_STORY"));
    text.SetOriginalScale(1.0f);
    text.SetMaxRange(1.5f);
    text.SetOffsetSpeed(0.25f);
    text.SetPulse(true);
    text.SetActive(true);
    // An offset of 0.5 at 0.25 a frame takes 2 frames to grow. A full round is 1, 1, 2, 3, 3, 3,
    // 4, so 16 frames cover two rounds and the start of a third without returning to idle.
    const std::vector<int> seen = Statuses(text, 16);
    // idle → growing (2 frames to the range) → held → shrinking → settled → growing ...
    const std::vector<int> want = {1, 1, 2, 3, 3, 3, 4, 1, 1, 2, 3, 3, 3, 4, 1, 1};
    EXPECT_EQ(seen, want);
    EXPECT_LE(text.GetOffset(), 0.5f);
}

TEST_F(FEItemSwell, ATextTurnedOffWhileShrinkingDropsToRest) {
    FEText text;
    text.SetText(FEText::CopyText("FE_STORY"));
    text.SetMaxRange(1.2f);
    text.SetOffsetSpeed(0.1f);
    text.SetPulse(true);
    text.SetActive(true);
    // The offset of 0.2 is reached in two steps of 0.1 and held for one frame, so the fourth frame
    // is the first of the shrinking.
    for (int i = 0; i < 4; ++i) text.UpdateAndDraw();
    ASSERT_EQ(text.GetStatus(), FEItem::SHRINKING);
    text.SetActive(false);
    text.UpdateAndDraw();
    EXPECT_EQ(text.GetStatus(), FEItem::IDLE);
    // The frame that turns idle leaves the offset alone and the next one clears it, so idle does
    // not yet mean at rest.
    EXPECT_GT(text.GetOffset(), 0.0f);
    text.UpdateAndDraw();
    EXPECT_EQ(text.GetStatus(), FEItem::IDLE);
    EXPECT_FLOAT_EQ(text.GetOffset(), 0.0f);
}

TEST_F(FEItemSwell, AHiddenTextStandsStillAndANumberShowsThroughItsKey) {
    FEText text;
    text.SetText(FEText::CopyText("42"));
    text.SetTextIsInt(true);
    text.SetMaxRange(2.0f);
    text.SetOffsetSpeed(0.1f);
    text.SetActive(true);
    // Two steps of 0.1 towards an offset of 1 leave the text in mid-growth, so if it stops now,
    // hiding it is the reason.
    text.UpdateAndDraw();
    text.UpdateAndDraw();
    const float offset = text.GetOffset();
    text.SetVisible(false);
    for (int i = 0; i < 5; ++i) text.UpdateAndDraw();
    EXPECT_EQ(text.GetStatus(), FEItem::GROWING);
    EXPECT_FLOAT_EQ(text.GetOffset(), offset);
    text.SetVisible(true);
    text.UpdateAndDraw();
    EXPECT_GT(text.GetOffset(), offset);
}

TEST_F(FEItemSwell, AnItemOfNoSizeAndNoTextureDrawsOnePixel) {
    rendertest::SetUpFlatDrawing();
    const float savedPar[4] = {CSprite2d::s_gPAR_x, CSprite2d::s_gPAR_y, CSprite2d::s_gPhysical_PAR_x,
                               CSprite2d::s_gPhysical_PAR_y};
    CSprite2d::SetPixelAspectRatio(1.0f, 1.0f, 1.0f, 1.0f);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    platform::Framebuffer cleared;
    GXCopyDisp(cleared, GX_TRUE);
    FEItem item;
    item.SetPosition(100.5f, 100.5f);  // from the screen's centre
    item.SetColor(CRGBA(255, 255, 255, 255));
    item.UpdateAndDraw();
    int lit = 0;
    // The item lies at 320 + 100.5 and 240 + 100.5, inside this 20 by 20 window. A point between
    // pixels may touch up to four of them.
    for (int y = 330; y < 350; ++y)
        for (int x = 410; x < 430; ++x) lit += rendertest::EfbPixel(x, y).r > 0;
    EXPECT_GE(lit, 1);
    EXPECT_LE(lit, 4);
    CSprite2d::SetPixelAspectRatio(savedPar[0], savedPar[1], savedPar[2], savedPar[3]);
}

}  // namespace
