// The status screen: what each cell of a class shows by level, failure and
// whether the class runs; the respect colours at their edges; a new game's
// list of the report card and the line saying no task is done.
#include <gtest/gtest.h>

#include <string>

#include "game/frontend/FEStatus.h"

namespace {

std::string Cells(int level, bool failed, bool running) {
    std::string out;
    for (int k = 0; k < 5; ++k) out += "PFDR"[FEStatus::CellMark(k, level, failed, running)];
    return out;
}

TEST(FEStatusReportCard, ClassCellsByLevelFailureAndRunning) {
    struct Case {
        int level;
        bool failed, running;
        const char* cells;
    };
    const Case cases[] = {
        {2, true, false, "PPFDD"}, {0, false, true, "RDDDD"}, {5, false, true, "PPPPP"},
        {3, false, false, "PPPDD"}, {0, true, true, "FDDDD"},
    };
    for (const Case& c : cases) EXPECT_EQ(Cells(c.level, c.failed, c.running), c.cells) << c.level;
    EXPECT_EQ(FEStatus::RespectColour(49), TextColourEnum::RED);
    EXPECT_EQ(FEStatus::RespectColour(50), TextColourEnum::BLUE);
    EXPECT_EQ(FEStatus::RespectColour(74), TextColourEnum::BLUE);
    EXPECT_EQ(FEStatus::RespectColour(75), TextColourEnum::GREEN);
}

TEST(FEStatusScreen, ANewGameShowsTheReportCardAndNoTasks) {
    FEStatus screen;
    screen.OnEnter();
    EXPECT_EQ(screen.TaskCount(), 0);
    EXPECT_EQ(screen.RowList().Count(), 2);
    const auto* none = static_cast<const FEStatus::CCompletedTask*>(screen.RowList().GetItem(1));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->m_nMission, -1);
}

}  // namespace
