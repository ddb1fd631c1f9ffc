// The button history: sequences checked frame by frame against a pad the
// test drives (plain, charge and hold steps, their windows, track input,
// the time limit), the script callbacks they call, and the history lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "base/BinArchive.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/hud/HUDButtonHistory.h"

namespace {

constexpr int kA = 9, kB = 7;  // pad controls
constexpr uint32_t kStart = 10000;

float s_Pad[HUDButtonHistory::kPadControls] = {};
float ReadPad(int control) { return s_Pad[control]; }
bool NeverPushed(int) { return false; }

class ButtonHistory : public ::testing::Test {
protected:
    void SetUp() override {
        SetScriptEvents(&scripts);
        scripts.calls_.clear();
        HUDButtonHistory::SetControlSource(&ReadPad, &NeverPushed);
        std::fill(std::begin(s_Pad), std::end(s_Pad), 0.0f);
        CTimer::m_snTimeInMilliseconds = kStart;
        history = std::make_unique<HUDButtonHistory>();
        history->GetCallbackSequencePassed() = scripts.Make();
        history->GetCallbackSequenceFailed() = scripts.Make();
        history->GetCallbackSequeceCorrectButton() = scripts.Make();
    }
    void TearDown() override {
        history.reset();
        SetScriptEvents(nullptr);
        HUDButtonHistory::SetControlSource(nullptr, nullptr);
        CTimer::m_snTimeInMilliseconds = savedClock;
    }
    // One frame at a time with these controls down.
    void Frame(uint32_t ms, std::initializer_list<int> down) {
        std::fill(std::begin(s_Pad), std::end(s_Pad), 0.0f);
        for (int control : down) s_Pad[control] = 1.0f;
        CTimer::m_snTimeInMilliseconds = kStart + ms;
        history->Draw();
    }
    int Calls(ScriptFunction& f) const {
        return int(std::count_if(scripts.calls_.begin(), scripts.calls_.end(),
                                 [&](const objective_test::Call& c) { return c.function == f.Get(); }));
    }
    const objective_test::Call* Last(ScriptFunction& f) const {
        for (auto it = scripts.calls_.rbegin(); it != scripts.calls_.rend(); ++it)
            if (it->function == f.Get()) return &*it;
        return nullptr;
    }
    ScriptFunction& Passed() { return history->GetCallbackSequencePassed(); }
    ScriptFunction& Failed() { return history->GetCallbackSequenceFailed(); }
    ScriptFunction& Correct() { return history->GetCallbackSequeceCorrectButton(); }

    uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    objective_test::RecordingScripts scripts;
    std::unique_ptr<HUDButtonHistory> history;
};

// A plain step is done when its button goes down and counts once it is let
// go inside the window; held past the window it fails, and the failed
// callback hears the step's button (not a timeout).
TEST_F(ButtonHistory, PlainStepsPassInTheirWindowAndFailWhenHeldPastIt) {
    history->AddButtonSequence(kA, false, 500, -1, -1);
    history->AddButtonSequence(kB, false, 500, -1, -1);
    history->IgnoreController(false);
    Frame(100, {kA});
    Frame(400, {});
    EXPECT_EQ(history->GetProgress(), 1);
    Frame(500, {kB});
    Frame(600, {});
    EXPECT_EQ(history->GetProgress(), 2);
    EXPECT_EQ(Calls(Passed()), 1);
    EXPECT_EQ(Calls(Correct()), 2);
    EXPECT_TRUE(history->IsControllerIgnored());  // over until scripts resume it
    Frame(700, {});
    EXPECT_EQ(Calls(Passed()), 1);  // not passed again every frame
    EXPECT_EQ(Calls(Failed()), 0);

    history->ClearButtonSequence();
    history->AddButtonSequence(kA, false, 500, -1, -1);
    history->AddButtonSequence(kB, false, 500, -1, -1);
    history->IgnoreController(false);
    Frame(1000, {});
    Frame(1100, {kA});
    Frame(1600, {kA});
    EXPECT_EQ(Calls(Failed()), 0);
    Frame(1601, {kA});
    ASSERT_EQ(Calls(Failed()), 1);
    EXPECT_EQ(Last(Failed())->args, (std::vector<int>{kA, 0}));
    EXPECT_EQ(history->GetProgress(), 0);
    // A button outside the sequence fails it too.
    Frame(2000, {});
    Frame(2100, {kB + 1});
    EXPECT_EQ(Calls(Failed()), 2);
}

// A charge counts from the press; let go before the minimum or after the
// maximum it fails, at either bound it passes.
TEST_F(ButtonHistory, ChargeStepsPassOnlyBetweenTheirBounds) {
    const struct {
        uint32_t release;
        bool passes;
    } cases[] = {{299, false}, {300, true}, {600, true}, {601, false}};
    for (const auto& c : cases) {
        SetUp();
        history->AddButtonSequence(kA, false, 1000, 300, 600);
        history->IgnoreController(false);
        Frame(100, {kA});
        Frame(100 + c.release, {});
        EXPECT_EQ(Calls(Passed()), c.passes ? 1 : 0) << c.release;
        EXPECT_EQ(Calls(Failed()), c.passes ? 0 : 1) << c.release;
        TearDown();
    }
    SetUp();  // held on past the maximum fails while still held
    history->AddButtonSequence(kA, false, 1000, 300, 600);
    history->IgnoreController(false);
    Frame(100, {kA});
    Frame(701, {kA});
    EXPECT_EQ(Calls(Failed()), 1);
}

// With track input, a hold step advances only on state 3 and a plain step
// only on state 1; each step is reported once.
TEST_F(ButtonHistory, TrackInputAdvancesStepsByTheirState) {
    history->AddButtonSequence(kA, true, 1000, -1, -1);
    history->AddButtonSequence(kB, false, 1000, -1, -1);
    history->EnableButtonSequenceActionTree(true);
    history->IgnoreController(false);
    const struct {
        int button, state, progress;
    } steps[] = {{kA, 1, 0}, {kA, 3, 1}, {kB, 3, 1}, {kB, 1, 2}};
    uint32_t ms = 100;
    for (const auto& s : steps) {
        CTimer::m_snTimeInMilliseconds = kStart + ms;
        history->SendButtonInput(s.button, s.state);
        Frame(ms, {});
        Frame(ms + 10, {});  // a quiet frame reports nothing
        EXPECT_EQ(history->GetProgress(), s.progress) << s.button << " " << s.state;
        ms += 100;
    }
    EXPECT_EQ(Calls(Correct()), 2);
    EXPECT_EQ(Calls(Passed()), 1);

    // Track input arrives only while enabled; silence past the window fails.
    history->ClearButtonSequence();
    history->AddButtonSequence(kA, false, 200, -1, -1);
    history->IgnoreController(false);
    Frame(ms + 201, {});
    EXPECT_EQ(Calls(Failed()), 1);
}

// The time limit counts from the last IgnoreController; the failed callback
// hears it was a timeout.
TEST_F(ButtonHistory, TimeLimitFailsTheSequenceAsATimeout) {
    history->AddButtonSequence(kA, false, 5000, -1, -1);
    history->SetButtonSequenceTime(2000);
    CTimer::m_snTimeInMilliseconds = kStart + 500;
    history->IgnoreController(false);
    Frame(2499, {});
    EXPECT_EQ(Calls(Failed()), 0);
    Frame(2500, {});
    ASSERT_EQ(Calls(Failed()), 1);
    EXPECT_EQ(Last(Failed())->args, (std::vector<int>{kA, 1}));
    history->SetButtonSequenceTime(0);
    EXPECT_EQ(history->GetTimeLimit(), -1);
}

// Nine steps, the last a hold: its copy has an entry of its own, the
// button is held one more window, and letting go early fails. A tenth step
// is refused.
TEST_F(ButtonHistory, NinthHoldStepIsHeldOneMoreWindow) {
    for (int i = 0; i < 8; ++i) history->AddButtonSequence(kA, false, 500, -1, -1);
    history->AddButtonSequence(kB, true, 500, -1, -1);
    history->AddButtonSequence(kA, false, 500, -1, -1);
    EXPECT_EQ(history->GetSequenceLength(), HUDButtonHistory::kCapacity);
    history->IgnoreController(false);
    EXPECT_EQ(history->GetStep(9).m_nButton, kB);
    EXPECT_TRUE(history->GetStep(9).m_bHold);
    auto run = [&](uint32_t letGo) {
        uint32_t ms = 100;
        for (int i = 0; i < 8; ++i, ms += 100) {
            Frame(ms, {kA});
            Frame(ms + 50, {});
        }
        Frame(ms, {kB});
        EXPECT_EQ(history->GetProgress(), 9);
        EXPECT_EQ(Calls(Passed()), 0);
        Frame(ms + letGo, {});
        Frame(ms + 600, {kB});
    };
    run(300);
    EXPECT_EQ(Calls(Passed()), 0);
    EXPECT_EQ(Calls(Failed()), 1);
    EXPECT_EQ(Last(Failed())->args[0], kB);

    SetUp();
    for (int i = 0; i < 8; ++i) history->AddButtonSequence(kA, false, 500, -1, -1);
    history->AddButtonSequence(kB, true, 500, -1, -1);
    history->IgnoreController(false);
    uint32_t ms = 100;
    for (int i = 0; i < 8; ++i, ms += 100) {
        Frame(ms, {kA});
        Frame(ms + 50, {});
    }
    Frame(ms, {kB});
    Frame(ms + 499, {kB});
    EXPECT_EQ(Calls(Passed()), 0);
    Frame(ms + 500, {kB});
    EXPECT_EQ(Calls(Passed()), 1);
    EXPECT_EQ(Calls(Failed()), 0);
}

// Past a plain last step the check stops whether or not a passed callback
// is set.
TEST_F(ButtonHistory, PassedSequenceStopsWithoutACallback) {
    history->GetCallbackSequencePassed().Release();
    history->AddButtonSequence(kA, false, 500, -1, -1);
    history->IgnoreController(false);
    Frame(100, {kA});
    Frame(200, {});
    EXPECT_TRUE(history->IsControllerIgnored());
    Frame(300, {kB});  // no longer checked: nothing fails
    EXPECT_EQ(Calls(Failed()), 0);
}

// A line keeps its last entries oldest first; buttons without an icon (the
// pad's own controls, the and-mark) never enter it; entries go when their
// display time is up.
TEST_F(ButtonHistory, HistoryLinesKeepTheirNewestEntriesUntilTheyExpire) {
    history->SetNumDisplayButtons(0, 3);
    history->SetDisplayTime(0, 0.0f);
    for (int button : {26, 27, HUDButtonHistory::kAndMark, kA, 28, 29}) history->AddButton(0, button, button == 28);
    const int expected[] = {27, 28, 29};
    for (int i = 0; i < 3; ++i) {
        int button = 0;
        bool held = true;
        ASSERT_TRUE(history->GetButton(0, i, button, held));
        EXPECT_EQ(button, expected[i]) << i;
        EXPECT_EQ(held, expected[i] == 28) << i;
    }

    history->SetDisplayTime(1, 1.0f);
    history->AddButton(1, 36, false);
    Frame(999, {});
    int button = 0;
    bool held = false;
    history->GetButton(1, 0, button, held);
    EXPECT_EQ(button, 36);
    Frame(1000, {});
    history->GetButton(1, 0, button, held);
    EXPECT_EQ(button, -1);
    history->AddButton(1, 30, false);  // the emptied ring takes new entries
    history->GetButton(1, 0, button, held);
    EXPECT_EQ(button, 30);
    EXPECT_FALSE(history->GetButton(2, 0, button, held));
}

// The layout block; one cut short leaves the element as it was.
TEST_F(ButtonHistory, ReadsItsLayoutBlock) {
    auto block = [](bool cut) {
        formats::ByteWriter b;
        b.f32(3.5f);
        for (int16_t v : {30, 40, 20, 22, 5, 0}) b.u16(uint16_t(v));
        b.fixed("Left", 8);
        if (!cut) b.fixed("Top", 8);
        return b.data();
    };
    auto read = [](HUDButtonHistory& h, std::vector<uint8_t> bytes) {
        BinArchive archive;
        ASSERT_TRUE(archive.LoadFromMemory(formats::BuildBinArchive({{"Button_History", std::move(bytes)}}),
                                           "hud_test.htb"));
        archive.Read(&h, "Button_History");
    };
    HUDButtonHistory whole;
    read(whole, block(false));
    EXPECT_EQ(whole.m_nButtonWidth, int(20 * CSprite2d::s_gPAR_x));
    EXPECT_EQ(whole.m_nButtonHeight, int(22 * CSprite2d::s_gPAR_y));
    whole.Reset();
    EXPECT_FLOAT_EQ(whole.GetDisplayTime(0), 3.5f);
    EXPECT_EQ(whole.GetNumDisplayButtons(1), HUDButtonHistory::kCapacity);

    HUDButtonHistory cut;
    const int width = cut.m_nButtonWidth;
    read(cut, block(true));
    EXPECT_EQ(cut.m_nButtonWidth, width);
    cut.Reset();
    EXPECT_FLOAT_EQ(cut.GetDisplayTime(0), 2.0f);
}

}  // namespace
