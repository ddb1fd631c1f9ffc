// The HUD element commands: elements by number (and numbers naming none),
// the money display's lock, saved visibility, the pad's vibration and the
// optional arguments of the fight style and the social errands.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "base/Timer.h"
#include "engine/input/InputHooks.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/core/FrameServices.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMissionTimer.h"
#include "game/hud/HUDMoney.h"
#include "game/hud/HUDMonitor.h"
#include "game/hud/HUDTutorial.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/HUDSocialErrands.h"
#include "game/script/commands/HUDCommands.h"

namespace {

template <typename T>
T& Element(int id) {
    // The cast gives null when the slot holds another class, and the result is dereferenced at
    // once, so T must be the class that sits at that id.
    return *dynamic_cast<T*>(CHud::m_HUDComponentPtrArray[id]);
}

// Every component back as the HUD's reset leaves it, with the fields the
// commands set cleared.
void ResetComponents() {
    // The components must exist before Element can reach into the array, so this comes before
    // every other step.
    CHud::CreateComponents();
    // Not every slot need hold a component, so null ones are passed over.
    for (HUDComponent* component : CHud::m_HUDComponentPtrArray)
        if (component != nullptr) component->Reset();
    Element<HUDMoney>(HUDComponentEnum::MONEY).m_bLockedVisible = false;
    // Assigning a fresh object over the old one resets all its fields while the component keeps
    // its address, so the pointer in the HUD's array stays good.
    Element<HUD2Player>(HUDComponentEnum::TWO_PLAYER) = HUD2Player();
    Element<HUDMonitor>(HUDComponentEnum::MONITOR) = HUDMonitor();
    Element<HUDSocialErrands>(HUDComponentEnum::SOCIAL_ERRANDS) = HUDSocialErrands();
    Element<HUDMissionTimer>(HUDComponentEnum::MISSION_TIMER) = HUDMissionTimer();
    HUDSecondaryHealthBar::Get().m_bFightStyle = false;
}

// The HUD components and the pad are global, so they are put back both before and after each test;
// only the Lua state belongs to a single test.
class HUDCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = ScriptVM::Open();
        ResetComponents();
    }
    void TearDown() override {
        ResetComponents();
        // A vibration started by one test must not run on into the next.
        Platform_PadStopVibration(0);
        ScriptVM::Close(L);
    }
    // Clears the stack first, so the first argument sits at position 1 and the count the command
    // sees is exactly the count given. It pushes numbers only; tests that need strings or booleans
    // fill the stack themselves.
    int Call(int (*command)(lua_State*), std::initializer_list<double> args) {
        ScriptVM::SetTop(L, 0);
        for (double a : args) ScriptVM::PushNumber(L, a);
        return command(L);
    }
    // Reads the answer from position 1, where the argument had been pushed, so it relies on the
    // command leaving its result there and not above the argument.
    bool Flag(int (*command)(lua_State*), double element) {
        EXPECT_EQ(Call(command, {element}), 1);
        return LuaParam::GetBool(L, 1);
    }
    lua_State* L = nullptr;
};

TEST_F(HUDCommands, ElementsByNumberAndNumbersNamingNone) {
    // Number 13 is the money display: showing it by number must also set the lock that HUDMoney
    // keeps.
    Call(cmdToggleHUDComponentVisibility, {13, 1});
    EXPECT_TRUE(Flag(cmdHUDComponentGetVisibility, 13));
    EXPECT_TRUE(Element<HUDMoney>(HUDComponentEnum::MONEY).m_bLockedVisible);
    // The money display decides its own visibility: hiding it does not
    // unlock it, so it stays shown while held.
    Call(cmdToggleHUDComponentVisibility, {13, 0});
    EXPECT_TRUE(Flag(cmdHUDComponentGetVisibility, 13));
    EXPECT_TRUE(Element<HUDMoney>(HUDComponentEnum::MONEY).m_bLockedVisible) << "hiding does not unlock";

    // 49 and 0 are accepted, while the loop below tries -1 and 50, the first numbers outside them
    // on either side.
    Call(cmdToggleHUDComponentFlashing, {49, 1});
    Call(cmdToggleHUDComponentLocked, {0, 1});
    EXPECT_TRUE(Flag(cmdHUDComponentGetFlashing, 49));
    EXPECT_TRUE(Flag(cmdHUDComponentGetLocked, 0));
    for (double outside : {-1.0, 50.0, 4096.0}) {
        // The element is shown and locked before it is asked about, so a false answer means the
        // request was dropped and not merely never made.
        Call(cmdToggleHUDComponentVisibility, {outside, 1});
        Call(cmdToggleHUDComponentLocked, {outside, 1});
        EXPECT_FALSE(Flag(cmdHUDComponentGetVisibility, outside)) << outside;
        EXPECT_FALSE(Flag(cmdHUDComponentGetLocked, outside)) << outside;
    }
}

// The tutorial box takes a key, a time and the shower's flag as far as they
// are given, and is emptied; the weapons element is locked and freed.
TEST_F(HUDCommands, TutorialMessagesAndTheWeaponsLock) {
    HUDTutorial& box = HUDTutorial::Get();
    // The key is a string, so Call cannot pass it and the stack is built by hand.
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushString(L, "TUT_WELCOME");
    cmdTutorialShowMessage(L);
    EXPECT_STREQ(box.GetText(), "TUT_WELCOME");
    EXPECT_TRUE(box.GetVisibility());
    // With only the key given, the time becomes -1 and the flag stays false.
    EXPECT_EQ(box.m_nDisplayMs, -1);
    EXPECT_FALSE(box.m_bOpenFlag);
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushString(L, "TUT_AGAIN");
    ScriptVM::PushNumber(L, 4000);
    ScriptVM::PushBool(L, true);
    cmdTutorialShowMessage(L);
    EXPECT_EQ(box.m_nDisplayMs, 4000);
    EXPECT_TRUE(box.m_bOpenFlag);
    // Set by hand to 3500 of the 4000 ms, so that the 0 expected after the next message proves the
    // clock starts over.
    box.m_nElapsedMs = 3500;
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushString(L, "TUT_STAY");
    cmdTutorialShowMessage(L);
    EXPECT_EQ(box.m_nDisplayMs, -1) << "a text without a time stays until removed";
    EXPECT_EQ(box.m_nElapsedMs, 0);
    // The stack still holds "TUT_STAY" here; removal empties the box whatever is left on it.
    cmdTutorialRemoveMessage(L);
    EXPECT_STREQ(box.GetText(), "");
    EXPECT_FALSE(box.GetVisibility());

    HUDWeapons* weapons = HUDWeapons::Get();
    // Fatal, since the lines below dereference the pointer.
    ASSERT_NE(weapons, nullptr);
    Call(cmdPlayerWeaponHudLock, {1});
    EXPECT_TRUE(weapons->m_bScriptLocked);
    Call(cmdPlayerWeaponHudLock, {0});
    EXPECT_FALSE(weapons->m_bScriptLocked);
}

TEST_F(HUDCommands, ClearedElementsComeBackAsSaved) {
    // Elements 11 and 48 make up the saved picture; 12 is still hidden when it is taken.
    Call(cmdToggleHUDComponentVisibility, {11, 1});
    Call(cmdToggleHUDComponentVisibility, {48, 1});
    Call(cmdHUDSaveVisibility, {});
    EXPECT_FALSE(Flag(cmdHUDComponentGetVisibility, 11)) << "saving hides every element";
    // Shown again after the save, so that clearing has something to hide. The saved picture must
    // not be touched by this.
    Call(cmdToggleHUDComponentVisibility, {11, 1});
    Call(cmdHUDClearAllElements, {});
    EXPECT_FALSE(Flag(cmdHUDComponentGetVisibility, 11));
    // Shown only after the save, so restoring must hide it again: the saved state replaces the
    // present one and is not added to it.
    Call(cmdToggleHUDComponentVisibility, {12, 1});
    Call(cmdHUDRestoreVisibility, {});
    EXPECT_TRUE(Flag(cmdHUDComponentGetVisibility, 11));
    EXPECT_TRUE(Flag(cmdHUDComponentGetVisibility, 48));
    EXPECT_FALSE(Flag(cmdHUDComponentGetVisibility, 12));
}

TEST_F(HUDCommands, VibrationByMode) {
    // A pad that may vibrate: no pause, no hook that forbids it.
    const InputHooks savedHooks = GetInputHooks();
    SetInputHooks(InputHooks{});
    // Both pause flags are global. The checks below are all non-fatal, so the lines at the end
    // that put them back are reached even when one fails.
    const bool userPause = CTimer::m_UserPause, codePause = CTimer::m_CodePause;
    CTimer::m_UserPause = false;
    CTimer::m_CodePause = false;
    const Pad* pad = CPads::GetPad(0);
    // The arguments are mode, duration and strength. Mode 1 sets the full flag, and mode 0 below
    // leaves it off.
    Call(cmdStartVibration, {1, 30, 200});
    EXPECT_TRUE(pad->GetVibrationFull());
    EXPECT_EQ(pad->GetVibrationTimeLeft(), 30);
    // 150 + 256 is 406, whose low 8 bits are 150 again.
    Call(cmdStartVibration, {0, 40, 150 + 256});
    EXPECT_FALSE(pad->GetVibrationFull());
    EXPECT_EQ(pad->GetVibrationIntensity(), 150) << "the strength's low 8 bits";
    Call(cmdStopVibration, {});
    EXPECT_EQ(pad->GetVibrationTimeLeft(), 0);
    // The stop just before left the time at 0, so any time left now could only come from this
    // call.
    Call(cmdStartVibration, {5, 30, 200});
    EXPECT_EQ(pad->GetVibrationTimeLeft(), 0) << "an unknown mode does nothing";
    // The fourth argument picks the pad. The check reads pad 0, so it shows that a request for pad
    // 7 does not fall back to the first pad.
    Call(cmdStartVibration, {2, 30, 200, 7});
    EXPECT_EQ(pad->GetVibrationTimeLeft(), 0) << "no pad 7";
    CTimer::m_UserPause = userPause;
    CTimer::m_CodePause = codePause;
    SetInputHooks(savedHooks);
}

TEST_F(HUDCommands, OptionalArgumentsAndCutTexts) {
    // References to the live components, so each check below sees what the last command wrote.
    const HUDMissionTimer& timer = Element<HUDMissionTimer>(HUDComponentEnum::MISSION_TIMER);
    const HUDSocialErrands& errands = Element<HUDSocialErrands>(HUDComponentEnum::SOCIAL_ERRANDS);
    Call(cmdHUDSetFightStyle, {});
    EXPECT_TRUE(HUDSecondaryHealthBar::FightStyle());
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushBool(L, false);
    cmdHUDSetFightStyle(L);
    EXPECT_FALSE(HUDSecondaryHealthBar::FightStyle());

    ScriptVM::SetTop(L, 0);
    ScriptVM::PushBool(L, true);
    ScriptVM::PushString(L, "ERRAND_MILK");
    cmdDoSocialErrands(L);
    EXPECT_TRUE(errands.m_bErrandMode);
    EXPECT_STREQ(errands.m_acTextKey, "ERRAND_MILK");
    EXPECT_FALSE(errands.m_bExtraFlag);
    EXPECT_TRUE(errands.GetVisibility());
    // Pushed on top of the two arguments still there from the call before, which makes three.
    // Clearing the stack first would turn this number into the first argument.
    ScriptVM::PushNumber(L, 2.0);
    cmdDoSocialErrands(L);
    EXPECT_TRUE(errands.m_bExtraFlag) << "exactly three arguments";
    EXPECT_EQ(errands.m_fNumber, 2.0f);

    ScriptVM::SetTop(L, 0);
    // The title has 39 characters, and 31 of them are kept.
    ScriptVM::PushString(L, "A timer title far longer than the field");
    cmdObjTimerSetText(L);
    EXPECT_EQ(std::strlen(timer.GetTitle()), 31u);
    Call(cmdHUD2PSetScore, {1, 7.5});
    // Only 0 and 1 are read back below: score 1 keeps its 7.5 and score 0 stays untouched by the
    // call for 2.
    Call(cmdHUD2PSetScore, {2, 9.0});
    // Nothing is checked afterwards; the call itself, with a player number below 0, is the test.
    Call(cmdHUD2PSetScorePos, {-1, 9.0, 9.0});
    const HUD2Player& twoPlayer = Element<HUD2Player>(HUDComponentEnum::TWO_PLAYER);
    EXPECT_EQ(twoPlayer.m_afScore[1], 7.5f);
    EXPECT_EQ(twoPlayer.m_afScore[0], 0.0f);
    Call(cmdMonitorSetGreyed, {256 + 2, 1});
    EXPECT_TRUE(Element<HUDMonitor>(HUDComponentEnum::MONITOR).m_Lines[2].greyed) << "the line's low 8 bits";
    // 200 fits in 8 bits and so reaches the command's own range handling uncut. Again the call
    // itself is the test.
    Call(cmdMonitorSetGreyed, {200, 1});
}

// Stands in for the frame services and keeps the last request as "dictionary/texture"; it stays
// empty until a command lets a picture through.
class SplashFrame : public IFrameServices {
public:
    void ShowSplashScreen(const char* dictionary, const char* texture) override {
        shown = std::string(dictionary) + "/" + texture;
    }
    std::string shown;
};

TEST_F(HUDCommands, SplashPicturesOnlyByArchiveNames) {
    SplashFrame frame;
    // The frame is a local object, so the services must be set back to null before the test
    // returns.
    SetFrameServices(&frame);
    // A parent path, a leading slash, a backslash and an empty name, each tried first as the
    // texture and then as the dictionary.
    for (const char* name : {"../secret", "/etc/splash", "a\\b", ""}) {
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushString(L, "title");
        ScriptVM::PushString(L, name);
        EXPECT_EQ(cmdSplashScreenDisplay(L), 0) << name;
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushString(L, name);
        ScriptVM::PushString(L, "mask");
        cmdSplashScreenDisplay(L);
    }
    // The string is never cleared in the loop, so this one check covers all eight calls.
    EXPECT_TRUE(frame.shown.empty()) << frame.shown;
    // Two plain names do get through, which shows that the empty string above came from refusal
    // and not from an unconnected frame.
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushString(L, "title");
    ScriptVM::PushString(L, "mask");
    cmdSplashScreenDisplay(L);
    EXPECT_EQ(frame.shown, "title/mask");
    SetFrameServices(nullptr);
}

}  // namespace
