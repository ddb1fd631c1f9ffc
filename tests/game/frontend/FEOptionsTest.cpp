// The options screen over a settings double: moving through the groups,
// editing and going back, the brightness levels, the screen position's
// limits and the refusal a held step earns at them, and the reset to the
// defaults.
#include <gtest/gtest.h>

#include <vector>

#include "base/Timer.h"
#include "game/frontend/FEOptions.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameOptions.h"

namespace {

// Overrides just the music preview, the video offset and the base origin; volumes, brightness,
// screen offset and flags are those of IGameOptions itself.
class OptionsDouble : public IGameOptions {
public:
    void PlayMusicPreview() override { ++previewsStarted; }
    void StopMusicPreview() override { ++previewsStopped; }
    void SetVideoOffset(uint16_t x, uint16_t y) override { video = {x, y}; }
    void BaseOrigin(float& x, float& y) const override { x = baseX, y = 0.0f; }
    int previewsStarted = 0, previewsStopped = 0;
    // Holds the last offset applied as x, y, and stays empty until one is.
    std::vector<uint16_t> video;
    // Added to the horizontal screen offset, so offsets of -10 to 10 give video positions of 30 to
    // 50.
    float baseX = 40.0f;
};

// Frame turns this into the four direction flags, so at most one direction is down in a frame.
enum Held { NONE, LEFT, RIGHT, UP, DOWN };

class FEOptionsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The double goes in before the screen is entered, and TearDown takes it out again before
        // the fixture destroys it.
        SetGameOptions(&settings);
        FrontEnd::ResetInputState();
        CTimer::m_snTimeInMillisecondsPauseMode = 1000;
        screen.OnEnter();
    }
    void TearDown() override {
        FrontEnd::ResetInputState();
        FrontEnd::m_bIsInSubMenu = false;
        SetGameOptions(nullptr);
    }
    // One frame of input; the pause clock moves on far enough that every
    // held direction is ready again.
    void Frame(Held held, bool a = false, bool b = false) {
        CTimer::m_snTimeInMillisecondsPauseMode += 1000;
        FrontEnd::ms_bIsLeftDown = held == LEFT;
        FrontEnd::ms_bIsRightDown = held == RIGHT;
        FrontEnd::ms_bIsUpDown = held == UP;
        FrontEnd::ms_bIsDownDown = held == DOWN;
        // Both report flags are cleared before the input, so what a test reads afterwards belongs
        // to this frame alone.
        FrontEnd::ms_bActionPerformed = false;
        FrontEnd::ms_bNewInputProduced = false;
        screen.Input(a, b);
    }
    // A refusal shows as new input with no action performed; a frame that reports nothing is not
    // one.
    bool Refused() const { return FrontEnd::ms_bNewInputProduced && !FrontEnd::ms_bActionPerformed; }
    // The option a group's index holds, by its label's place in the screen.
    void Select(int group, int index) {
        while (screen.CurrentGroup() != group) Frame(RIGHT);
        while (screen.CurrentIndex() != index) Frame(DOWN);
        // Lets go of the direction, so the caller starts with nothing held. The loops above end
        // only if the screen has such a group and index.
        Frame(NONE);
    }

    OptionsDouble settings;
    FEOptions screen;
};

TEST_F(FEOptionsScreen, MovesThroughOptionsAndGroupsWrappingAtTheEnds) {
    EXPECT_EQ(screen.CurrentGroup(), FEOptions::AUDIO);
    EXPECT_EQ(screen.GetActiveOption(), screen.GroupOption(FEOptions::AUDIO, 0));
    Frame(UP);
    EXPECT_EQ(screen.CurrentIndex(), 2);  // up from the music volume: the speech volume
    Frame(DOWN);
    EXPECT_EQ(screen.CurrentIndex(), 0);
    // Moves to index 1 first, so that the 0 seen after the group change is a real reset.
    Frame(DOWN);
    Frame(RIGHT);  // a new group starts at its first option
    EXPECT_EQ(screen.CurrentGroup(), FEOptions::DISPLAY);
    EXPECT_EQ(screen.CurrentIndex(), 0);
    Frame(RIGHT);
    Frame(RIGHT);
    EXPECT_EQ(screen.CurrentGroup(), FEOptions::AUDIO);
    Frame(LEFT);
    EXPECT_EQ(screen.CurrentGroup(), FEOptions::MISC);
    EXPECT_EQ(screen.GroupCount(FEOptions::AUDIO) + screen.GroupCount(FEOptions::DISPLAY) +
                  screen.GroupCount(FEOptions::MISC),
              7);
    // With no edit open, B leaves the sub menu instead of reverting something.
    FrontEnd::m_bIsInSubMenu = true;
    Frame(NONE, false, true);
    EXPECT_FALSE(FrontEnd::m_bIsInSubMenu);
}

TEST_F(FEOptionsScreen, BRevertsAnEditAndStopsTheMusicPreview) {
    settings.SetVolume(IGameOptions::MUSIC, 4);
    Frame(NONE, true);  // edit the music volume
    ASSERT_TRUE(screen.Editing());
    // Two steps take the volume from 4 to 6 in the settings at once, yet the preview starts a
    // single time for the whole edit.
    Frame(RIGHT);
    Frame(RIGHT);
    EXPECT_EQ(settings.GetVolume(IGameOptions::MUSIC), 6);
    EXPECT_EQ(FrontEnd::ms_eActionType, 10);  // music up
    EXPECT_EQ(settings.previewsStarted, 1);
    Frame(NONE, false, true);
    EXPECT_FALSE(screen.Editing());
    EXPECT_EQ(settings.GetVolume(IGameOptions::MUSIC), 4);
    EXPECT_EQ(settings.previewsStopped, 1);

    // A keeps it; a volume stops at 10 and reports nothing beyond.
    Frame(DOWN);
    Frame(NONE, true);
    // Twelve steps are more than the way from 0 to 10, so the last frame is spent at the limit
    // wherever the volume began.
    for (int i = 0; i < 12; ++i) Frame(RIGHT);
    EXPECT_EQ(settings.GetVolume(IGameOptions::EFFECTS), 10);
    EXPECT_FALSE(FrontEnd::ms_bActionPerformed);
    Frame(NONE, true);
    EXPECT_EQ(settings.GetVolume(IGameOptions::EFFECTS), 10);
    // Still the one from the music edit: changing the effects volume starts no music preview.
    EXPECT_EQ(settings.previewsStarted, 1);
}

TEST(FEOptionsBrightness, LevelsAndStoredValuesMapBothWays) {
    struct Case {
        int32_t brightness;
        uint16_t level;
    };
    // A level is 13 units above a base of 150: 163 gives (163 - 150) / 13 = 1 and 215 gives 5.
    // Values outside 150 to 280 clamp to level 0 or 10.
    const Case toLevel[] = {{100, 0}, {150, 0}, {163, 1}, {215, 5}, {280, 10}, {400, 10}};
    for (const Case& c : toLevel) EXPECT_EQ(CBrightnessOption::LevelOfBrightness(c.brightness), c.level) << c.brightness;
    for (int level = 0; level <= 10; ++level) {
        EXPECT_EQ(CBrightnessOption::BrightnessOfLevel(level), 150 + 13 * level);
        EXPECT_EQ(CBrightnessOption::LevelOfBrightness(CBrightnessOption::BrightnessOfLevel(level)), level);
    }
}

TEST_F(FEOptionsScreen, BrightnessStepsApplyAtOnceAndTheEndRefusesOncePerHold) {
    settings.SetBrightness(254);  // level 8
    // SetUp entered the screen before this brightness was stored, so it is entered again.
    screen.OnEnter();
    Select(FEOptions::DISPLAY, 0);
    Frame(NONE, true);
    Frame(RIGHT);
    EXPECT_EQ(settings.Brightness(), 267);
    Frame(RIGHT);
    EXPECT_EQ(settings.Brightness(), 280);
    // 280 is level 10, the top. The first held step beyond it is refused, and the next frame of
    // the same hold stays silent.
    Frame(RIGHT);
    EXPECT_TRUE(Refused());
    Frame(RIGHT);
    EXPECT_FALSE(Refused());
    Frame(NONE, false, true);
    EXPECT_EQ(settings.Brightness(), 254);  // level 8 again
}

TEST_F(FEOptionsScreen, ScreenPositionStopsAtItsLimitsAndRefusesOncePerHold) {
    Select(FEOptions::DISPLAY, 2);
    Frame(NONE, true);
    float x = 0.0f, y = 0.0f;
    std::vector<bool> refused;
    for (int i = 0; i < 7; ++i) {
        Frame(LEFT);
        refused.push_back(Refused());
    }
    settings.ScreenOffset(x, y);
    EXPECT_FLOAT_EQ(x, -10.0f);
    // The first five held frames earn no refusal, the sixth does, and the seventh is silent
    // because this hold has had its refusal.
    EXPECT_EQ(refused, (std::vector<bool>{false, false, false, false, false, true, false}));
    // The base origin of 40 plus -10 gives 30 across; down, 0 plus 0.
    EXPECT_EQ(settings.video, (std::vector<uint16_t>{30, 0}));
    // Releasing the direction ends the hold, so the next press counts as a new one.
    Frame(NONE);
    Frame(LEFT);  // a fresh press at the limit reports nothing itself
    EXPECT_FALSE(Refused());
    EXPECT_FALSE(FrontEnd::ms_bActionPerformed);

    for (int i = 0; i < 3; ++i) Frame(UP);  // the vertical range starts at 0
    settings.ScreenOffset(x, y);
    EXPECT_FLOAT_EQ(y, 0.0f);
    // Fourteen frames each way are enough to reach the far limits, across from -10 to 10 and down
    // from 0 to 10.
    for (int i = 0; i < 14; ++i) Frame(DOWN);
    for (int i = 0; i < 14; ++i) Frame(RIGHT);
    settings.ScreenOffset(x, y);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 10.0f);
    EXPECT_EQ(settings.video, (std::vector<uint16_t>{50, 10}));
    // B drops the whole edit, so both axes return to the 0, 0 they had when it began.
    Frame(NONE, false, true);
    settings.ScreenOffset(x, y);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
}

TEST(FEOptionsScreenPos, AVideoOffsetNeverWrapsBelowZero) {
    struct Case {
        float offset, base;
        uint16_t video;
    };
    // The sum is held at zero before it becomes unsigned: -10 + 4 = -6 gives 0, where a wrap would
    // give 65530. Fractions are cut off, so 0.9 gives 0.
    const Case cases[] = {{-10.0f, 40.0f, 30}, {-10.0f, 4.0f, 0}, {-2.5f, 0.0f, 0}, {10.0f, 40.0f, 50}, {0.9f, 0.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(CAdjustScreenPosOption::VideoOffsetOf(c.offset, c.base), c.video) << c.offset;
}

TEST_F(FEOptionsScreen, ResetToDefaultsAsksFirstAndOnYesPutsEveryDefaultBack) {
    // Each setting is moved off its default first, so that the checks at the end can tell a reset
    // from a value left alone.
    settings.SetVolume(IGameOptions::MUSIC, 1);
    settings.SetVolume(IGameOptions::EFFECTS, 2);
    settings.SetVolume(IGameOptions::SPEECH, 3);
    settings.SetBrightness(150);
    settings.SetScreenOffset(-6.0f, 4.0f);
    settings.SetFlag(IGameOptions::SUBTITLES, false);
    Select(FEOptions::MISC, 0);
    Frame(NONE, true);
    // The cast is unchecked and relies on Select having landed on the reset option, the first of
    // its group.
    const auto* reset = static_cast<const CResetToDefaultsOption*>(screen.GetActiveOption());
    // The question opens on 1, "no", so pressing A twice by accident resets nothing.
    EXPECT_EQ(reset->Answer(), 1);
    Frame(NONE, true);  // "no" changes nothing
    EXPECT_EQ(settings.GetVolume(IGameOptions::MUSIC), 1);
    EXPECT_EQ(settings.Brightness(), 150);

    // Asks again, and Up moves the answer from 1 to 0, "yes", before A confirms it.
    Frame(NONE, true);
    Frame(UP);
    EXPECT_EQ(reset->Answer(), 0);
    Frame(NONE, true);
    EXPECT_EQ(settings.GetVolume(IGameOptions::MUSIC), 6);
    EXPECT_EQ(settings.GetVolume(IGameOptions::EFFECTS), 8);
    EXPECT_EQ(settings.GetVolume(IGameOptions::SPEECH), 7);
    EXPECT_EQ(settings.Brightness(), 215);
    EXPECT_TRUE(settings.GetFlag(IGameOptions::SUBTITLES));
    // Starting at 1 shows that the zeros checked below were written by ScreenOffset.
    float x = 1.0f, y = 1.0f;
    settings.ScreenOffset(x, y);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_EQ(settings.video, (std::vector<uint16_t>{40, 0}));  // applied again
}

}  // namespace
