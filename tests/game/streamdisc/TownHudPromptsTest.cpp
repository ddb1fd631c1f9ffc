// The HUD's prompts over the sample town as the sample mission's script
// sets them up ("TestRun.lua"): its struggle's row of buttons, which the
// player presses by scripted input (data/input/town-struggle.txt) and which
// greys step by step while the shove counter rolls on, and the line that
// says he is loose; and the mission's diary page, which hides the rest of
// the HUD and stops the game until Z closes it
// (data/input/town-diary.txt).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/flow/UserInputHandlers.h"
#include "game/hud/Font.h"
#include "game/hud/HUDButtonHistory.h"
#include "game/hud/HUDDiary.h"
#include "game/hud/HUDGenericCounter.h"
#include "game/hud/HUDGenericText.h"
#include "game/hud/HUDItems.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/placement/IplStore.h"
#include "game/progress/Clock.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/Streaming.h"
#include "game/world/ColStore.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "SampleMissionScripts.h"
#include "StreetView.h"

namespace {

const CVector kPromptsEye(-80.0f, -400.0f, 3.0f);
const CVector kPromptsAt(-90.0f, -395.0f, 1.0f);
constexpr int64_t kPromptsFrameMs = 33;

class TownHudPrompts : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(kPromptsAt, false);
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        CHud::Initialize();
        // The clock from a round figure whatever ran before, so that the
        // rolling digits and the texts' times draw the same.
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        CTimer::m_UserPause = false;
        // The HUD's clock at noon whatever time the scenes before left.
        Clock::ms_nGameClockHours = 12;
        Clock::ms_nGameClockMinutes = 0;
        Clock::ms_nGameClockSeconds = 0;
        Clock::m_bPaused = false;
        sample_disc::StartMissionScripts();
        m_script = ScriptManager::LoadScript("TestRun.lua", false);
        ASSERT_NE(m_script, nullptr) << "the sample mission's script on the disc";
        remote::ResetHost();
    }
    void TearDown() override {
        HUDButtonHistory& history = HUDButtonHistory::Get();
        history.ClearButtonSequence();
        history.GetCallbackSequencePassed().Release();
        history.GetCallbackSequeceCorrectButton().Release();
        history.SetVisibility(false);
        history.Reset();
        HUDGenericCounter::Get().Reset();
        HUDGenericText::Get().Reset();
        cHUDItems::Reset();
        if (HUDComponent* notices = CHud::m_HUDComponentPtrArray[HUDComponentEnum::INVENTORY]) notices->Reset();
        if (HUDComponent* diary = CHud::m_HUDComponentPtrArray[HUDDiary::kSlot]) diary->SetVisibility(false);
        CTimer::EndUserPause();
        sample_disc::EndMissionScripts();
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        CFont::DrawFonts();
        // The fonts' pictures go with the level's dictionaries.
        CFont::Shutdown();
        CColStore::RemoveAllCollision();
        m_timer.Restore();
        Clock::ms_nGameClockHours = m_savedHours;
        Clock::ms_nGameClockMinutes = m_savedMinutes;
        Clock::ms_nGameClockSeconds = m_savedSeconds;
        Clock::m_bPaused = m_bSavedClockPaused;
        StreetView::TearDown();
    }

    void StartInput(const char* file) {
        std::string error;
        ASSERT_TRUE(m_input.LoadFile(std::string(MARROWFEN_SOURCE_DIR "/data/input/") + file, &error)) << error;
        // The controller connected before the pad first reads it: a pad
        // with none pauses the game for one.
        m_input.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
        ASSERT_FALSE(CTimer::m_UserPause);
    }
    void CallScript(const char* function) { m_script->ExecuteFunctionCall(function, 0, false); }
    // The script's struggle in a thread of its own, as the mission starts
    // it, set up in the first frame.
    void StartStruggle() {
        ASSERT_NE(m_script->AddThread("F_Struggle"), nullptr);
        PlayTo(kPromptsFrameMs);
        ASSERT_EQ(HUDButtonHistory::Get().GetSequenceLength(), 3) << "A, B, A";
        // The money figure as the pad's player's (his from the first frame)
        // and no notices queued, whatever ran before.
        cHUDItems::Reset();
        for (int id : {int(HUDComponentEnum::MONEY), int(HUDComponentEnum::INVENTORY)})
            if (HUDComponent* c = CHud::m_HUDComponentPtrArray[id]) c->Reset();
    }

    static void DrawHud() {
        CFont::InitPerFrame();
        CHud::Draw();
        CFont::DrawFonts();
    }
    // Game frames of 33 ms up to `ms` of input time: the pads; while the
    // game is not paused, its clock and the scripts; then the HUD, whose
    // drawing checks the row against the pad.
    void PlayTo(int64_t ms) {
        while (m_input.Now() + kPromptsFrameMs <= ms) {
            m_input.AdvanceBy(kPromptsFrameMs);
            HandlePadUserInput(*CPads::GetPad(0));
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMillisecondsPauseMode += kPromptsFrameMs;
            if (!CTimer::m_UserPause) {
                CTimer::m_snTimeInMilliseconds += kPromptsFrameMs;
                ScriptManager::Update();
            }
            DrawHud();
        }
    }
    // The town from the street with the HUD over it, as the frame shows it.
    void Picture(const char* name) {
        Look(kPromptsEye, kPromptsAt);
        DrawFrame(name);
        DrawHud();
        ExpectStoredPicture(name);
    }
    static int Done() {
        const HUDButtonHistory& history = HUDButtonHistory::Get();
        int done = 0;
        for (int i = 0; i < history.GetSequenceLength(); ++i) done += history.GetStep(i).m_bDone ? 1 : 0;
        return done;
    }

    SavedTimer m_timer;
    uint8_t m_savedHours = Clock::ms_nGameClockHours, m_savedMinutes = Clock::ms_nGameClockMinutes;
    uint16_t m_savedSeconds = Clock::ms_nGameClockSeconds;
    bool m_bSavedClockPaused = Clock::m_bPaused;
    LuaScript* m_script = nullptr;
    remote::ScriptPlayer m_input;
};

// A press a second: A, B, A. Each done step greys in the row and rolls the
// counter on; the last one passes the row and the script's line shows.
TEST_F(TownHudPrompts, TheStruggleRowGreysStepByStepAndItsCounterRolls) {
    ASSERT_NO_FATAL_FAILURE(StartInput("town-struggle.txt"));
    ASSERT_NO_FATAL_FAILURE(StartStruggle());
    HUDButtonHistory& history = HUDButtonHistory::Get();
    HUDGenericCounter& counter = HUDGenericCounter::Get();
    EXPECT_TRUE(history.GetVisibility());
    EXPECT_TRUE(counter.GetVisibility());
    EXPECT_EQ(std::u16string(HUDGenericText::Get().GetString(0)), u"Shake loose: A, B, A!");

    PlayTo(900);
    EXPECT_EQ(Done(), 0);
    EXPECT_EQ(history.GetProgress(), 0);
    EXPECT_FALSE(history.HasFailed()) << "within the first step's two seconds";
    Picture("town-prompts-struggle-start");

    // A held: done but not passed until it is let go.
    PlayTo(1100);
    EXPECT_EQ(Done(), 1);
    EXPECT_EQ(history.GetProgress(), 0);
    PlayTo(1300);
    EXPECT_EQ(history.GetProgress(), 1);
    EXPECT_EQ(counter.m_nCurrent, 1) << "the correct button's callback";
    PlayTo(2900);
    EXPECT_EQ(history.GetProgress(), 2);
    EXPECT_EQ(Done(), 2);
    EXPECT_EQ(counter.m_nCurrent, 2);
    EXPECT_FALSE(counter.Roll(0).rolling) << "the second shove's figure rolled in";
    Picture("town-prompts-struggle-two-done");

    // The last A: loose. The counter's 2 rolls over to 3 as the line shows.
    PlayTo(3300);
    EXPECT_EQ(history.GetProgress(), 3);
    EXPECT_EQ(Done(), 3);
    EXPECT_TRUE(history.IsControllerIgnored()) << "passed: the row waits for the script";
    EXPECT_EQ(counter.m_nCurrent, 3);
    EXPECT_TRUE(counter.Roll(0).rolling) << "the figure scrolls from the old to the new";
    EXPECT_EQ(std::u16string(HUDGenericText::Get().GetString(1)), u"Shaken loose!") << "under the first line";
    Picture("town-prompts-struggle-loose");
    PlayTo(4200);
    EXPECT_FALSE(counter.Roll(0).rolling) << "rolled in";
    EXPECT_EQ(std::u16string(HUDGenericText::Get().GetString(0)), u"") << "the first line's four seconds up";
    EXPECT_EQ(std::u16string(HUDGenericText::Get().GetString(1)), u"Shaken loose!") << "in its own row still";

    // Loose, the struggle's thread is over; with no other thread in it
    // (the mission's main has not run here) the script is done.
    EXPECT_EQ(ScriptManager::GetScriptByName("TestRun.lua"), nullptr);
    m_script = nullptr;
}

// Too slow: with no press in the first two seconds (the diary's input
// presses nothing before its third) the row starts again, and nothing is
// counted; the mission's cleanup takes it down.
TEST_F(TownHudPrompts, AStruggleLeftTooLongStartsAgain) {
    ASSERT_NO_FATAL_FAILURE(StartInput("town-diary.txt"));
    ASSERT_NO_FATAL_FAILURE(StartStruggle());
    HUDButtonHistory& history = HUDButtonHistory::Get();
    // Set up at 33 ms, the first step's two seconds are up after 2033: the
    // check fails in the frame at 2046 (and is tried again from the next).
    PlayTo(2013);
    EXPECT_FALSE(history.HasFailed());
    PlayTo(2046);
    EXPECT_TRUE(history.HasFailed());
    EXPECT_EQ(history.GetFailedButton(), 9) << "A was due";
    EXPECT_EQ(history.GetProgress(), 0);
    EXPECT_EQ(HUDGenericCounter::Get().m_nCurrent, 0);

    // The mission's cleanup takes the row and the counter down.
    CallScript("F_StruggleCleanup");
    EXPECT_EQ(history.GetSequenceLength(), 0);
    EXPECT_FALSE(history.GetVisibility());
    EXPECT_FALSE(HUDGenericCounter::Get().GetVisibility());
    EXPECT_EQ(std::u16string(HUDGenericText::Get().GetString(0)), u"") << "its line went with it";
}

// The diary over the town: the rest of the HUD hidden and the game stopped
// while it shows; Z closes it and gives both back.
TEST_F(TownHudPrompts, TheMissionsDiaryPageHidesTheHudUntilZ) {
    ASSERT_NO_FATAL_FAILURE(StartInput("town-diary.txt"));
    ASSERT_NO_FATAL_FAILURE(StartStruggle());  // the row and the counter up
    bool before[CHud::kComponents] = {};
    for (int i = 0; i < CHud::kComponents; ++i)
        if (const HUDComponent* c = CHud::m_HUDComponentPtrArray[i]) before[i] = c->GetVisibility();
    ASSERT_TRUE(before[HUDButtonHistory::kSlot]);
    ASSERT_TRUE(before[HUDGenericCounter::kSlot]);

    CallScript("F_ShowDiary");
    auto* diary = dynamic_cast<HUDDiary*>(CHud::m_HUDComponentPtrArray[HUDDiary::kSlot]);
    ASSERT_NE(diary, nullptr);
    ASSERT_TRUE(diary->m_bVisible);
    ASSERT_TRUE(diary->HasPage()) << "its page from its dictionary file";
    EXPECT_TRUE(CTimer::m_UserPause);
    // What the scene showed is hidden (the clocks and the money decide for
    // themselves, by their own rules).
    for (int id : {int(HUDComponentEnum::BUTTON_HISTORY), int(HUDComponentEnum::GENERIC_COUNTER),
                   int(HUDComponentEnum::RADAR), int(HUDComponentEnum::HEALTH_METER)}) {
        if (const HUDComponent* c = CHud::m_HUDComponentPtrArray[id]) {
            EXPECT_FALSE(c->GetVisibility()) << "component " << id;
        }
    }
    const uint32_t pausedAt = CTimer::m_snTimeInMilliseconds;
    PlayTo(2900);
    EXPECT_EQ(CTimer::m_snTimeInMilliseconds, pausedAt) << "the game stands";
    EXPECT_FALSE(HUDButtonHistory::Get().HasFailed()) << "the row's time stood too";
    Picture("town-diary");

    PlayTo(3100);
    EXPECT_FALSE(diary->m_bVisible) << "Z closed it";
    EXPECT_FALSE(diary->HasPage());
    EXPECT_FALSE(CTimer::m_UserPause);
    for (int i = 0; i < CHud::kComponents; ++i) {
        if (const HUDComponent* c = CHud::m_HUDComponentPtrArray[i]) {
            EXPECT_EQ(c->GetVisibility(), before[i]) << "component " << i;
        }
    }
    PlayTo(3300);
    EXPECT_GT(CTimer::m_snTimeInMilliseconds, pausedAt) << "the game runs on";
}

}  // namespace
