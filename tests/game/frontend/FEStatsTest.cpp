// The statistics screen over a layout of its own: one title per group and
// no more than the list holds, a group's rows up to the next group and no
// more than the store holds, headings the only rows the selection rests
// on, and the groups wrapping.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/frontend/FEStats.h"
#include "game/frontend/FrontEnd.h"
#include "game/progress/Stats.h"

namespace {

class FEStatsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        CStats::Initialise();
        FrontEnd::ResetInputState();
        CTimer::m_snTimeInMillisecondsPauseMode = 1000;
    }
    void TearDown() override {
        screen.OnExit();
        CStats::Shutdown();
        FrontEnd::ResetInputState();
    }
    static void Line(uint8_t kind, int stat = 0) {
        switch (kind) {
            case CStatLayout::GROUP: CStats::LayoutAddGroup("ST_GROUP"); break;
            case CStatLayout::HEADING: CStats::LayoutAddHeading("ST_HEADING"); break;
            default: CStats::LayoutAddStat("ST_STAT", stat); break;
        }
    }
    void Frame(bool right, bool left = false) {
        CTimer::m_snTimeInMillisecondsPauseMode += 1000;
        FrontEnd::ms_bIsRightDown = right;
        FrontEnd::ms_bIsLeftDown = left;
        screen.Input(false);
    }
    FEStats screen;
};

TEST_F(FEStatsScreen, GroupsHoldTheirLinesUpToTheNextGroupAndWrap) {
    Line(CStatLayout::GROUP);
    Line(CStatLayout::HEADING);
    Line(CStatLayout::STAT, 1);
    Line(CStatLayout::STAT, 2);
    Line(CStatLayout::GROUP);  // empty
    Line(CStatLayout::GROUP);
    Line(CStatLayout::STAT, 3);
    screen.OnEnter();
    EXPECT_EQ(screen.GroupCount(), 3);
    ASSERT_EQ(screen.RowCount(), 3);
    EXPECT_TRUE(screen.Row(0)->m_bSelectable);
    EXPECT_FALSE(screen.Row(1)->m_bSelectable);
    EXPECT_EQ(screen.Row(2)->Line(), CStats::GetLayoutItem(3));
    EXPECT_NE(screen.Row(2)->Value()[0], u'\0');
    EXPECT_EQ(screen.RowList().GetSelectedItemIndex(), 0);
    Frame(true);
    EXPECT_EQ(screen.CurrentGroup(), 1);
    EXPECT_EQ(screen.RowCount(), 0);
    Frame(true);
    EXPECT_EQ(screen.RowCount(), 1);
    Frame(true);  // past the last: the first again, from its top
    EXPECT_EQ(screen.CurrentGroup(), 0);
    EXPECT_EQ(screen.RowCount(), 3);
    Frame(false, true);
    EXPECT_EQ(screen.CurrentGroup(), 2);
    screen.OnExit();
    screen.OnEnter();
    EXPECT_EQ(screen.CurrentGroup(), 0) << "every entry starts at the first group";
}

TEST_F(FEStatsScreen, GroupsAndRowsStopAtWhatTheirStoresHold) {
    for (int g = 0; g < FEStats::kGroups + 3; ++g) Line(CStatLayout::GROUP);
    for (int i = 0; i < FEStats::kRows + 20; ++i) Line(CStatLayout::STAT, 4);
    screen.OnEnter();
    EXPECT_EQ(screen.GroupCount(), FEStats::kGroups);
    EXPECT_EQ(screen.RowCount(), 0);
    Frame(false, true);  // the last group shown: the twelfth, whose lines are past three more groups
    EXPECT_EQ(screen.CurrentGroup(), FEStats::kGroups - 1);
    EXPECT_EQ(screen.RowCount(), 0);

    CStats::Shutdown();
    Line(CStatLayout::GROUP);
    for (int i = 0; i < FEStats::kRows + 20; ++i) Line(CStatLayout::STAT, 4);
    screen.OnExit();
    screen.OnEnter();
    EXPECT_EQ(screen.RowCount(), FEStats::kRows);
}

}  // namespace
