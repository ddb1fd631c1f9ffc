// The message screen draws a frame of its own, with the key it was given,
// only when the game loop's frame start lets it; keys are kept bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "game/frontend/FEMessage.h"
#include "support/RenderTestSupport.h"

namespace {

// The frame hooks below capture nothing, so they talk to the test through these globals:
// g_frameStarts is the answer the start hook gives, the other two record what the screen did.
int g_frameEnds = 0;
bool g_frameStarts = false;
bool g_askedBackground = false;

class FEMessageScreen : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        rendertest::SetUpFlatDrawing();
        // The hooks are static and outlive the test, so the originals are kept here and put back
        // in TearDown.
        saved = FEMessage::ms_Frame;
        FEMessage::ms_Frame.start = [](bool background) {
            g_askedBackground = background;
            return g_frameStarts;
        };
        FEMessage::ms_Frame.end = [] { ++g_frameEnds; };
        g_frameEnds = 0;
    }
    void TearDown() override {
        FEMessage::ms_Frame = saved;
        FEMessage::SetMessage("", false);
        trace::Enable(false);
    }
    static int Draws(const std::vector<std::string>& calls) {
        return int(std::count(calls.begin(), calls.end(), "FEMessage::Draw(LOADCOL)"));
    }
    FEMessageFrameHooks saved;
};

TEST_F(FEMessageScreen, DrawsItsOwnFrameOnlyWhenOneStarts) {
    FEMessage screen;
    FEMessage::SetMessage("LOADCOL", true);
    trace::Enable(true);
    trace::Clear();
    // A refused start must lead to neither a draw nor a frame end; the hook is still asked, and
    // receives the background flag given to SetMessage.
    g_frameStarts = false;
    screen.OnUpdateActive();
    EXPECT_EQ(Draws(trace::Take()), 0);
    EXPECT_TRUE(g_askedBackground);
    EXPECT_EQ(g_frameEnds, 0);
    g_frameStarts = true;
    screen.OnUpdateActive();
    EXPECT_EQ(Draws(trace::Take()), 1);
    EXPECT_EQ(g_frameEnds, 1);

    // Of these 400 characters the first 254 are kept; the rest are dropped without a failure.
    const std::string longKey(400, 'K');
    FEMessage::SetMessage(longKey.c_str(), false);
    EXPECT_EQ(std::string(FEMessage::Key()), longKey.substr(0, 254));
    EXPECT_FALSE(FEMessage::Background());
}

}  // namespace
