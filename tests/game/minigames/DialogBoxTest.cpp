// The modal dialog box: one- and two-control boxes answered from the first
// remote, and open boxes holding the game clock until the last is answered.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/minigames/DialogBoxType.h"
#include "game/minigames/MinigameLinks.h"
#include "support/PadPress.h"

namespace {

class MenuLinks : public IMinigameLinks {
public:
    bool MenuShowing() override { return menu; }
    bool menu = false;
};

class DialogBox : public ::testing::Test {
protected:
    void SetUp() override {
        SetMinigameLinks(&links);
        DialogBoxType::NumActiveBoxes = 0;
        CTimer::m_UserPause = false;
    }
    void TearDown() override {
        padpress::ReleasePad0();
        DialogBoxType::NumActiveBoxes = 0;
        CTimer::m_UserPause = false;
        SetMinigameLinks(nullptr);
    }
    // The answer to the box with a button pressed on the first remote.
    int AnswerWith(DialogBoxType& box, const char* button) {
        remote::ScriptPlayer pad;
        padpress::PressOnPad0(pad, button);
        const int answer = box.GetDialogResponse();
        pausedAfter = CTimer::m_UserPause;
        padpress::ReleasePad0();
        CTimer::m_UserPause = DialogBoxType::NumActiveBoxes > 0;
        return answer;
    }
    MenuLinks links;
    bool pausedAfter = false;
};

TEST_F(DialogBox, ControlsAnswerByTheBoxesKind) {
    const struct {
        UserInput::Type second;
        const char* button;
        int answer;
    } cases[] = {
        {UserInput::INPUT_NONE, "A", 2},  // a one-button box's only answer
        {UserInput::INPUT_NONE, "B", 0},
        {UserInput::INPUT_B, "A", 1},  // the lower line starts highlighted
        {UserInput::INPUT_B, "B", 1},
    };
    for (const auto& c : cases) {
        DialogBoxType box;
        box.SetDialog(1, "MG_QUIT", "MG_QUIT_BUTTONS", UserInput::INPUT_A, c.second);
        EXPECT_EQ(AnswerWith(box, c.button), c.answer) << c.button;
        EXPECT_EQ(box.IsOpen(), c.answer == 0);
        box.Answer(0);
    }
    // The highlight moved up: the confirm control says yes; the second
    // control still says no.
    DialogBoxType box;
    box.SetDialog(1, "MG_QUIT", "MG_QUIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
    EXPECT_EQ(AnswerWith(box, "UP"), 0);
    EXPECT_EQ(box.Choice(), 2);
    EXPECT_EQ(AnswerWith(box, "A"), 2);
    box.SetDialog(1, "MG_QUIT", "MG_QUIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
    EXPECT_EQ(AnswerWith(box, "UP"), 0);
    EXPECT_EQ(AnswerWith(box, "B"), 1);

    // Not while a front-end menu covers the game.
    box.SetDialog(1, "MG_QUIT", "MG_QUIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_NONE);
    links.menu = true;
    EXPECT_EQ(AnswerWith(box, "A"), 0);
    links.menu = false;
    EXPECT_EQ(AnswerWith(box, "A"), 2);
}

TEST_F(DialogBox, TwoOpenBoxesHoldTheClockUntilBothAreAnswered) {
    DialogBoxType game, mission;
    game.SetDialog(1, "MG_QUIT", "MG_QUIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_NONE);
    mission.SetDialog(2, "EXIT_MISSION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
    mission.SetDialog(2, "EXIT_MISSION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
    EXPECT_EQ(DialogBoxType::NumActiveBoxes, 2) << "re-opening an open box counts it once";
    EXPECT_TRUE(CTimer::m_UserPause);
    EXPECT_EQ(AnswerWith(game, "A"), 2);
    EXPECT_TRUE(pausedAfter) << "the mission's box still holds it";
    EXPECT_EQ(AnswerWith(mission, "B"), 1);
    EXPECT_EQ(DialogBoxType::NumActiveBoxes, 0);
    EXPECT_FALSE(pausedAfter);
}

}  // namespace
