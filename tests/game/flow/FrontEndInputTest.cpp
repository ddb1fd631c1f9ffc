// The menus' shared navigation: a held direction acts on the frame it is
// pressed, again after the first delay and then at the shorter one, and
// every consumer of a frame's input may act on it.
#include <gtest/gtest.h>

#include <vector>

#include "support/InputFixture.h"
#include "game/frontend/FrontEnd.h"

namespace {

class FrontEndInput : public ScriptedPads {
protected:
    void SetUp() override {
        ScriptedPads::SetUp();
        FrontEnd::ResetInputState();
        FrontEnd::ms_iTimeInputDelayedFirst = 300;
        FrontEnd::ms_iTimeInputDelayed = 100;
        CTimer::m_snTimeInMillisecondsPauseMode = 0;
    }
    void TearDown() override {
        FrontEnd::ms_iTimeInputDelayedFirst = FrontEnd::ms_iTimeInputDelayed = 0;
        FrontEnd::ResetInputState();
        ScriptedPads::TearDown();
    }
    // One frame of the game's pad 0 and the front end's record, the pause
    // clock following the script's.
    void MenuFrame() {
        player.AdvanceBy(kFrameMs);
        CTimer::m_snTimeInMillisecondsPauseMode = static_cast<uint32_t>(player.Now());
        CPads::GetPad(0)->Update();
        FrontEnd::UpdateInputState();
    }
    // A menu that steps while right is held and input is ready.
    bool MenuSteps() {
        if (!FrontEnd::ms_bIsRightDown || !FrontEnd::IsInputReady()) return false;
        FrontEnd::SetActionPerformedRepeatable();
        return true;
    }
};

TEST_F(FrontEndInput, AHeldDirectionStepsAtOnceThenAfterEachDelay) {
    Start("0 0 connect\n100 0 press RIGHT\n700 0 release RIGHT\n800 0 press RIGHT\n820 0 release RIGHT\n");
    CPads::GetPad(0)->Init(0);
    std::vector<int64_t> steps;
    while (player.Now() < 900) {
        MenuFrame();
        if (MenuSteps()) steps.push_back(player.Now());
    }
    // Pressed at 100: then 300 ms, then every 100 ms; let go and pressed
    // again, it steps at once.
    EXPECT_EQ(steps, (std::vector<int64_t>{100, 400, 500, 600, 800}));
}

TEST_F(FrontEndInput, EveryConsumerOfTheFramesInputMayActOnIt) {
    Start("0 0 connect\n100 0 press RIGHT\n");
    CPads::GetPad(0)->Init(0);
    while (player.Now() < 100) MenuFrame();
    EXPECT_TRUE(FrontEnd::ms_bNewInputProduced);
    EXPECT_TRUE(MenuSteps());
    EXPECT_TRUE(MenuSteps()) << "a second widget in the same frame";
    MenuFrame();
    EXPECT_FALSE(MenuSteps()) << "the next frame waits for the first delay";
    EXPECT_FALSE(FrontEnd::ms_bNewInputProduced) << "held on is no new input";
}

}  // namespace
