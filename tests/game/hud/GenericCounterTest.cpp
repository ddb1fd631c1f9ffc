// The scripts' counter: its limits, the bar's colour by fill and the
// rolling digits starting at the first character that changes.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/hud/Font.h"
#include "game/hud/HUDGenericCounter.h"
#include "game/hud/TextManager.h"

namespace {

TEST(GenericCounter, IncrementStopsAtTheMaximumButNotAtZero) {
    const struct {
        int start, max, step, expected;
    } cases[] = {{8, 10, 5, 10}, {3, 10, 2, 5}, {1, 10, -4, -3}, {0, 0, 1, 0}};
    for (const auto& c : cases) {
        HUDGenericCounter counter;
        counter.SetCounterMax(c.max);
        counter.SetCounterCurrent(c.start);
        counter.IncrementCurrent(c.step);
        EXPECT_EQ(counter.m_nCurrent, c.expected) << c.start << " + " << c.step;
        EXPECT_EQ(counter.m_nPrevCurrent, c.start);
    }
    HUDGenericCounter fresh;
    EXPECT_EQ(fresh.m_nMax, 10);
    EXPECT_TRUE(fresh.m_bShowMax);
    EXPECT_FALSE(fresh.GetVisibility());
}

TEST(GenericCounter, BarColourFollowsTheFill) {
    const struct {
        float fill;
        CRGBA colour;
    } cases[] = {{0.0f, HUDGenericCounter::kColBar1},
                 {0.33f, HUDGenericCounter::kColBar1},
                 {0.34f, HUDGenericCounter::kColBar2},
                 {0.67f, HUDGenericCounter::kColBar3},
                 {1.0f, HUDGenericCounter::kColBar3}};
    for (const auto& c : cases) {
        const CRGBA got = HUDGenericCounter::BarColour(c.fill);
        EXPECT_EQ(got.green, c.colour.green) << c.fill;
        EXPECT_EQ(got.blue, c.colour.blue) << c.fill;
    }
    // A maximum of 0 draws an empty bar rather than dividing by it.
    HUDGenericCounter empty;
    empty.m_bUseMeter = true;
    empty.SetCounterMax(0);
    empty.SetCounterCurrent(3);
    empty.Draw();
    CFont::DrawFonts();
}

// 9 to 10 rolls from the first digit, 10 to 11 from the second; once the
// roll is done the shown value catches up.
TEST(GenericCounter, RollingStartsAtTheFirstChangedDigit) {
    const uint32_t saved = CTimer::m_snTimeInMilliseconds;
    TextManager::AddText("CNT_ROLLS", u"~i~");
    HUDGenericCounter counter;
    counter.SetRollNumbers(true, "CNT_ROLLS", nullptr, 0.0f);
    auto rollTo = [&](int value) {
        counter.SetCounterCurrent(value);
        CTimer::m_snTimeInMilliseconds += 16;
        counter.Draw();
        const int index = counter.Roll(0).rolling ? counter.Roll(0).index : -1;
        for (int frame = 0; frame < 200 && counter.m_nPrevCurrent != value; ++frame) {
            CTimer::m_snTimeInMilliseconds += 16;
            counter.Draw();
        }
        EXPECT_EQ(counter.m_nPrevCurrent, value);
        CFont::DrawFonts();
        return index;
    };
    EXPECT_EQ(rollTo(9), 0);
    EXPECT_EQ(rollTo(10), 0);
    EXPECT_EQ(rollTo(11), 1);
    EXPECT_EQ(rollTo(11), -1);  // no change, no roll
    TextManager::AddText("CNT_ROLLS", u"");
    CTimer::m_snTimeInMilliseconds = saved;
}

}  // namespace
