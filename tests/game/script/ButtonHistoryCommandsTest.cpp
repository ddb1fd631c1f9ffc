// The button-history commands: grouped sequence arguments, history lines and
// the callbacks, called as a script calls them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <variant>

#include "base/Timer.h"
#include "engine/script/ScriptVM.h"
#include "game/hud/HUDButtonHistory.h"
#include "game/script/commands/ButtonHistoryCommands.h"

namespace {

using Arg = std::variant<double, bool, const char*>;

// The VM is new for each test, but the history is one object shared by the whole process, so
// whatever a test leaves in it would reach the next. That is why Reset runs at both ends.
class ButtonHistoryCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
        Reset();
    }
    // Reset comes before Close so that a bound callback is released while the VM it was taken from
    // is still open.
    void TearDown() override {
        Reset();
        ScriptVM::Close(L);
        CTimer::m_snTimeInMilliseconds = 0;
    }
    static void Reset() {
        HUDButtonHistory& h = HUDButtonHistory::Get();
        h.ClearButtonSequence();
        h.SetButtonSequenceTime(0);
        for (int line = 0; line < HUDButtonHistory::kLines; ++line)
            h.SetNumDisplayButtons(line, HUDButtonHistory::kDefaultLineEntries);
        h.GetCallbackSequencePassed().Release();
    }
    // Calls the command with the arguments; the number of results.
    int Call(int (*command)(lua_State*), std::initializer_list<Arg> args) {
        // Drops the arguments and results of the previous call, so the first argument pushed below
        // sits at stack index 1.
        ScriptVM::SetTop(L, 0);
        for (const Arg& arg : args) {
            // Arg has no integer alternative and an int literal does not convert to it, which is
            // why numbers are written 3.0 in the calls. Nil and functions cannot be passed this
            // way either; tests that need them push by hand.
            if (const double* n = std::get_if<double>(&arg)) ScriptVM::PushNumber(L, *n);
            else if (const bool* b = std::get_if<bool>(&arg)) ScriptVM::PushBool(L, *b);
            else ScriptVM::PushString(L, std::get<const char*>(arg));
        }
        // Results stay on the stack above the arguments: after two arguments the first result is
        // at index 3.
        return command(L);
    }
    lua_State* L = nullptr;
    HUDButtonHistory& history = HUDButtonHistory::Get();
};

TEST_F(ButtonHistoryCommands, GroupedArgumentsAddOneStepPerGroup) {
    struct Step {
        int button;
        bool hold;
        int interval, minimumHold, maximumHold;
    };
    // The initializer_list members only point at their arrays. Because cases is a plain aggregate
    // filled with braces, those arrays live as long as it does; giving Case a constructor would
    // leave them dangling.
    struct Case {
        const char* what;
        int (*command)(lua_State*);
        std::initializer_list<Arg> args;
        std::initializer_list<Step> steps;
        int chargeSteps;
    };
    // A group is button and hold, button, hold and interval, or button, interval, minimum and
    // maximum hold. Times are given in seconds and cut to whole milliseconds, so 1.9999 becomes
    // 1999. Without an interval a pair gets 750, and a hold bound not given is -1. A last group
    // cut short still adds a step: the missing hold is false, the missing interval 0. Only steps
    // with the hold flag count as charge steps, so the fours give 0.
    const Case cases[] = {
        {"pairs", cmdButtonHistoryAddSequence, {3.0, true, 4.0, false}, {{3, true, 750, -1, -1}, {4, false, 750, -1, -1}}, 1},
        {"a short pair", cmdButtonHistoryAddSequence, {3.0, true, 4.0}, {{3, true, 750, -1, -1}, {4, false, 750, -1, -1}}, 1},
        {"triples", cmdButtonHistoryAddSequenceTimeInterval, {3.0, true, 0.25}, {{3, true, 250, -1, -1}}, 1},
        {"a short triple", cmdButtonHistoryAddSequenceTimeInterval, {5.0, false, 1.9999, 6.0},
         {{5, false, 1999, -1, -1}, {6, false, 0, -1, -1}}, 0},
        {"fours", cmdButtonHistoryAddSequenceTimeIntervalCharge, {7.0, 0.5, 0.2, 1.25},
         {{7, false, 500, 200, 1250}}, 0},
        {"nothing", cmdButtonHistoryAddSequence, {}, {}, 0},
    };
    for (const Case& c : cases) {
        history.ClearButtonSequence();
        EXPECT_EQ(Call(c.command, c.args), 0) << c.what;
        // Fatal on purpose: the loop below reads one step for each expected one and needs the
        // lengths to agree.
        ASSERT_EQ(history.GetSequenceLength(), int(c.steps.size())) << c.what;
        int i = 0;
        uint32_t mask = 0;
        for (const Step& expected : c.steps) {
            const ButtonStatus& step = history.GetStep(i++);
            EXPECT_EQ(step.m_nButton, expected.button) << c.what;
            EXPECT_EQ(step.m_bHold, expected.hold) << c.what;
            EXPECT_EQ(step.m_nInterval, expected.interval) << c.what;
            EXPECT_EQ(step.m_nMinimumHold, expected.minimumHold) << c.what;
            EXPECT_EQ(step.m_nMaximumHold, expected.maximumHold) << c.what;
            // One bit per button number: buttons 3 and 4 give 8 + 16 = 24.
            mask |= 1u << expected.button;
        }
        EXPECT_EQ(history.GetMask(), mask) << c.what;
        EXPECT_EQ(history.GetChargeSteps(), c.chargeSteps) << c.what;
    }
}

TEST_F(ButtonHistoryCommands, AFullSequenceAndWideButtonNumbersAreHarmless) {
    // Ten pairs are offered, more than fit. Button 9 is the only one held, so the slot read just
    // past the counted steps can be told from the rest.
    Call(cmdButtonHistoryAddSequence, {1.0, false, 2.0, false, 3.0, false, 4.0, false, 5.0, false,
                                       6.0, false, 7.0, false, 8.0, false, 9.0, true, 10.0, false});
    EXPECT_EQ(history.GetSequenceLength(), HUDButtonHistory::kCapacity) << "a full sequence ignores more steps";
    Call(cmdButtonHistoryIgnoreController, {true});
    EXPECT_TRUE(history.IsControllerIgnored());
    EXPECT_EQ(history.GetStep(HUDButtonHistory::kCapacity).m_nButton, 9) << "a final hold step is kept once more";

    history.ClearButtonSequence();
    // Shifting a 32-bit one by 40 or by -3 is undefined, so such numbers must set no bit. The
    // steps themselves are still added.
    Call(cmdButtonHistoryAddSequence, {40.0, false, -3.0, false});
    EXPECT_EQ(history.GetSequenceLength(), 2);
    EXPECT_EQ(history.GetMask(), 0u) << "no bit for numbers a mask cannot hold";

    Call(cmdButtonHistoryAddChargeText, {1.0});
    EXPECT_TRUE(history.GetStep(0).m_bChargeText) << "scripts count from 1";
    // Counting from 1, 0 and 50 name the steps at -1 and 49, both outside the two in the sequence,
    // and must mark nothing.
    Call(cmdButtonHistoryAddChargeText, {0.0});
    Call(cmdButtonHistoryAddChargeText, {50.0});
    EXPECT_FALSE(history.GetStep(1).m_bChargeText);

    Call(cmdButtonHistoryIgnoreSequence, {26.0, 27.0, 28.0});
    ASSERT_EQ(history.GetIgnoredCount(), 3);
    EXPECT_EQ(history.GetIgnored(2), 28);
    Call(cmdButtonHistorySetSequenceTime, {2.5});
    EXPECT_EQ(history.GetTimeLimit(), 2500);
    Call(cmdButtonHistorySetSequenceTime, {0.0});
    EXPECT_EQ(history.GetTimeLimit(), -1) << "no limit";
    // The key has 42 characters and must be cut to fill the buffer with one place left for the
    // terminator.
    Call(cmdButtonHistoryAddSequenceLocalText, {"BH_PUMP_THE_WELL_HANDLE_TWICE_NOW_AND_MORE"});
    EXPECT_EQ(std::string(history.GetTextKey()).size(), size_t(HUDButtonHistory::kTextKeySize - 1));
    Call(cmdButtonHistoryEnableActionTreeInput, {true});
    EXPECT_TRUE(history.IsTrackInputEnabled());
    // Clearing drops the steps, the ignored buttons and the text key together.
    Call(cmdButtonHistoryClearSequence, {});
    EXPECT_EQ(history.GetSequenceLength(), 0);
    EXPECT_EQ(history.GetIgnoredCount(), 0);
    EXPECT_STREQ(history.GetTextKey(), "");
}

TEST_F(ButtonHistoryCommands, HistoryLinesWrapRoundTheirRingAndOtherLinesAreEmpty) {
    Call(cmdButtonHistorySetNumButtonsDisplayed, {0.0, 3.0});
    EXPECT_EQ(history.GetNumDisplayButtons(0), 3);
    Call(cmdButtonHistoryAddButton, {0.0, 26.0});
    Call(cmdButtonHistoryAddButton, {0.0, 27.0, true});
    Call(cmdButtonHistoryAddButton, {0.0, 5.0, true});  // no icon: never shown
    Call(cmdButtonHistoryAddButton, {0.0, 28.0, false});
    Call(cmdButtonHistoryAddButton, {0.0, 29.0, true});  // the ring is full: 26 goes
    struct Read {
        double line, position;
        int button;
        bool held;
    };
    // Position 0 is the oldest entry kept. After 26 is pushed out the ring holds 27, 28, 29, so
    // position 3 wraps to 27 and -1 to 29. A line with no entries, or one that does not exist,
    // answers -1 and false.
    for (const Read& r : {Read{0, 0, 27, true}, Read{0, 1, 28, false}, Read{0, 2, 29, true}, Read{0, 3, 27, true},
                          Read{0, -1, 29, true}, Read{1, 0, -1, false}, Read{2, 0, -1, false}, Read{-1, 0, -1, false}}) {
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushNumber(L, r.line);
        ScriptVM::PushNumber(L, r.position);
        ASSERT_EQ(cmdButtonHistoryGetFromHistory(L), 2);
        EXPECT_EQ(ScriptVM::ToNumber(L, 3), double(r.button)) << r.line << "/" << r.position;
        EXPECT_EQ(ScriptVM::ToBoolean(L, 4), r.held) << r.line << "/" << r.position;
    }

    Call(cmdButtonHistoryClearLine, {0.0});
    Call(cmdButtonHistorySetNumButtonsDisplayed, {1.0, 1.0e9});
    EXPECT_EQ(history.GetNumDisplayButtons(1), HUDButtonHistory::kMaxLineEntries) << "a ring is bounded";
    // A ring of no slots has no length to wrap a position by, so both the add and the read have to
    // cope with zero.
    Call(cmdButtonHistorySetNumButtonsDisplayed, {1.0, 0.0});
    Call(cmdButtonHistoryAddButton, {1.0, 26.0});
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushNumber(L, 1.0);
    ScriptVM::PushNumber(L, 0.0);
    ASSERT_EQ(cmdButtonHistoryGetFromHistory(L), 2);
    EXPECT_EQ(ScriptVM::ToNumber(L, 3), -1.0) << "an empty ring reads as nothing";
    Call(cmdButtonHistorySetNumButtonsDisplayed, {7.0, 4.0});
    Call(cmdButtonHistorySetTimeDisplayed, {0.0, 1.5});
    Call(cmdButtonHistorySetTimeDisplayed, {9.0, 1.5});
    // The display time stays a float as given, unlike the sequence time, which is turned into
    // milliseconds. 1.5 is exact in binary, so plain equality holds.
    EXPECT_EQ(history.GetDisplayTime(0), 1.5f);
}

TEST_F(ButtonHistoryCommands, ACallbackIsBoundByAFunctionAndClearedByNil) {
    ScriptVM::SetTop(L, 0);
    ASSERT_EQ(Call(cmdButtonHistorySetCallbackPassed, {}), 0);
    EXPECT_EQ(history.GetCallbackSequencePassed().Get(), nullptr) << "absent changes nothing";
    ScriptVM::SetTop(L, 0);
    // A lambda without captures converts to the plain function pointer wanted here.
    ScriptVM::PushFunction(L, [](lua_State*) { return 0; });
    cmdButtonHistorySetCallbackPassed(L);
    EXPECT_NE(history.GetCallbackSequencePassed().Get(), nullptr);
    Call(cmdButtonHistorySetCallbackPassed, {3.0});
    EXPECT_NE(history.GetCallbackSequencePassed().Get(), nullptr) << "a number is no function";
    ScriptVM::SetTop(L, 0);
    // An explicit nil is an argument and unbinds; an empty stack, as in the first call, is no
    // argument and leaves the binding alone.
    ScriptVM::PushNil(L);
    cmdButtonHistorySetCallbackPassed(L);
    EXPECT_EQ(history.GetCallbackSequencePassed().Get(), nullptr);
}

}  // namespace
