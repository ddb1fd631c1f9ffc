// The HUD clock: its layout record, when it shows, and its hands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/PlainHudComponent.h"
#include "base/BinArchive.h"
#include "engine/render/Sprite2d.h"
#include "game/flow/EngineHooks.h"
#include "game/hud/HUDTimeCycle.h"
#include "game/progress/Clock.h"
#include "game/missions/MissionMgr.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "support/StandIns.h"

namespace {

std::vector<uint8_t> ClockRecord(const char* h, const char* v, int16_t x, int16_t y, int16_t w, int16_t hgt,
                                 bool cut = false) {
    formats::ByteWriter b;
    b.fixed(h, 8);
    b.fixed(v, 8);
    b.u16(uint16_t(x));
    b.u16(uint16_t(y));
    b.u16(uint16_t(w));
    if (!cut) b.u16(uint16_t(hgt));
    return b.data();
}

bool ReadClock(HUDTimeCycle& clock, std::vector<uint8_t> record) {
    BinArchive archive;
    if (!archive.LoadFromMemory(formats::BuildBinArchive({{"Time_Cycle", std::move(record)}}), "hud_test.htb"))
        return false;
    return archive.Read(&clock, "Time_Cycle");
}

class HudClock : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallGameHooks(); }  // the clock and missions the face reads
    void TearDown() override {
        Clock::m_bPaused = false;
        standins::SetTopMissionKind(-1);
        CHud::m_HUDComponentPtrArray[41] = CHud::m_HUDComponentPtrArray[10] = nullptr;
    }
};

TEST_F(HudClock, ReadsItsAlignmentAndRectangle) {
    HUDTimeCycle clock;
    ASSERT_TRUE(ReadClock(clock, ClockRecord("Right", "Top", 20, 30, 64, 48)));
    EXPECT_EQ(clock.m_HorizontalAlignment, HorizontalEnum::RIGHT);
    EXPECT_EQ(clock.m_VerticalAlignment, VerticalEnum::TOP);
    const CRect expected = CSprite2d::CreateRectBasedOnAlignment(20, 30, 64, 48, HorizontalEnum::RIGHT,
                                                                 VerticalEnum::TOP, false);
    EXPECT_FLOAT_EQ(clock.m_Rect.left, expected.left);
    EXPECT_FLOAT_EQ(clock.m_Rect.right, expected.right);
    EXPECT_FLOAT_EQ(clock.m_Rect.top, expected.top);
    EXPECT_FLOAT_EQ(clock.m_Rect.bottom, expected.bottom);

    HUDTimeCycle odd;
    ASSERT_TRUE(ReadClock(odd, ClockRecord("Middle", "Center", 0, 0, 10, 10)));
    EXPECT_EQ(odd.m_HorizontalAlignment, -1);
    EXPECT_EQ(odd.m_VerticalAlignment, VerticalEnum::CENTRE);

    // A record cut short leaves the rectangle as it was.
    HUDTimeCycle cut;
    const CRect before = cut.m_Rect;
    ASSERT_TRUE(ReadClock(cut, ClockRecord("Left", "Top", 5, 5, 5, 5, true)));
    EXPECT_FLOAT_EQ(cut.m_Rect.left, before.left);
    EXPECT_FLOAT_EQ(cut.m_Rect.right, before.right);
}

TEST_F(HudClock, HidesWhileTheClockStopsOrOtherElementsOrMissionsTakeTheScreen) {
    HUDTimeCycle clock;
    EXPECT_TRUE(clock.GetVisibility());
    Clock::m_bPaused = true;
    EXPECT_FALSE(clock.GetVisibility());
    Clock::m_bPaused = false;

    PlainHudComponent other;
    other.m_bVisible = true;
    for (int slot : {41, 10}) {
        CHud::m_HUDComponentPtrArray[slot] = &other;
        EXPECT_FALSE(clock.GetVisibility()) << slot;
        other.m_bVisible = false;
        EXPECT_TRUE(clock.GetVisibility()) << slot;
        other.m_bVisible = true;
        CHud::m_HUDComponentPtrArray[slot] = nullptr;
    }

    standins::SetTopMissionKind(5);
    EXPECT_FALSE(clock.GetVisibility());
    standins::SetTopMissionKind(4);
    EXPECT_TRUE(clock.GetVisibility());

    // Forced, only its own flag counts.
    Clock::m_bPaused = true;
    clock.m_bForceVisibility = true;
    clock.m_bVisible = true;
    EXPECT_TRUE(clock.GetVisibility());
    clock.m_bVisible = false;
    Clock::m_bPaused = false;
    EXPECT_FALSE(clock.GetVisibility());
}

TEST_F(HudClock, HandsPointAtTheTime) {
    EXPECT_FLOAT_EQ(HUDTimeCycle::MinuteHandDegrees(15), 90.0f);
    EXPECT_FLOAT_EQ(HUDTimeCycle::HourHandDegrees(15, 30), 105.0f);
    EXPECT_FLOAT_EQ(HUDTimeCycle::HourHandDegrees(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(HUDTimeCycle::HourHandDegrees(23, 59), 359.5f);

    const float parX = CSprite2d::s_gPAR_x, parY = CSprite2d::s_gPAR_y;
    CSprite2d::s_gPAR_x = 0.75f;
    CSprite2d::s_gPAR_y = 1.0f;
    CVector2D p[4];
    HUDTimeCycle::HandCorners(0.0f, CVector2D(100.0f, 200.0f), p);
    EXPECT_FLOAT_EQ(p[0].x, 103.0f);
    EXPECT_FLOAT_EQ(p[0].y, 264.0f);
    EXPECT_FLOAT_EQ(p[2].x, 97.0f);
    EXPECT_FLOAT_EQ(p[2].y, 136.0f);
    // A quarter turn lays the hand across the face.
    HUDTimeCycle::HandCorners(90.0f, CVector2D(100.0f, 200.0f), p);
    EXPECT_NEAR(p[0].x, 100.0f - 64.0f * 0.75f, 1e-3f);
    EXPECT_NEAR(p[0].y, 204.0f, 1e-3f);
    CSprite2d::s_gPAR_x = parX;
    CSprite2d::s_gPAR_y = parY;

    EXPECT_EQ(HUDTimeCycle::FaceColour(0.5f).red, 128);
    EXPECT_EQ(HUDTimeCycle::FaceColour(1.0f).green, 100);
    EXPECT_EQ(HUDTimeCycle::OverlayColour(0.99f).alpha, 128);
    EXPECT_EQ(HUDTimeCycle::OverlayColour(0.995f).alpha, 255);
}

}  // namespace
