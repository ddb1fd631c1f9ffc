// The tasks screen with nothing running and nothing available: both
// sections say so, and neither A nor up and down find a row to act on.
#include <gtest/gtest.h>

#include <string>

#include "base/Hash.h"
#include "base/Timer.h"
#include "game/frontend/FETasks.h"
#include "game/frontend/FrontEnd.h"

namespace {

TEST(FETasksScreen, EmptySectionsSayThatTheyAreEmpty) {
    FrontEnd::ResetInputState();
    CTimer::m_snTimeInMillisecondsPauseMode = 1000;
    ASSERT_FALSE(FETasks::OnMission());
    FETasks screen;
    screen.OnEnter();
    std::string kinds;
    for (int i = 0; i < screen.RowCount(); ++i) kinds += char('0' + screen.Row(i)->m_kind);
    const std::string expected = {char('0' + FETasks::CTaskItem::TITLE), char('0' + FETasks::CTaskItem::NO_ITEMS),
                                  char('0' + FETasks::CTaskItem::TITLE), char('0' + FETasks::CTaskItem::NO_ITEMS)};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(screen.Row(1)->m_key, HashUCstring("FE_NOTASKS"));
    EXPECT_EQ(screen.Row(3)->m_key, HashUCstring("FE_NOCLASSES"));
    EXPECT_EQ(screen.RowList().GetSelectedItemIndex(), -1);
    FrontEnd::ms_bActionPerformed = false;
    screen.Input(true);
    EXPECT_FALSE(FrontEnd::ms_bActionPerformed) << "A with no task does nothing";
    FrontEnd::ms_bIsDownDown = true;
    screen.Input(false);
    EXPECT_FALSE(FrontEnd::ms_bActionPerformed);
    FrontEnd::ResetInputState();
}

}  // namespace
