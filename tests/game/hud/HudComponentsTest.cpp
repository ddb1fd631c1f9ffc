// The errands line, the secondary health bar, the struggle prompt and the
// tasks display: what each shows frame by frame, and what a damaged record
// leaves them with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "base/BinArchive.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "formats/HudDataFile.h"
#include "game/core/MissionProgress.h"
#include "game/hud/Font.h"
#include "game/hud/HUDMeterStyle.h"
#include "game/hud/HUDMissionTimer.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/HUDSocial.h"
#include "game/hud/HUDSocialErrands.h"
#include "game/hud/HUDStruggleButton.h"
#include "game/hud/HUDTasks.h"
#include "game/hud/Hud.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/peds/Ped.h"
#include "support/WorldTestSupport.h"

namespace hud_components_test {

bool ReadComponentRecord(HUDComponent& component, const char* name, std::vector<uint8_t> record) {
    BinArchive archive;
    if (!archive.LoadFromMemory(formats::BuildBinArchive({{name, std::move(record)}}), "hud_test.htb")) return false;
    return archive.Read(&component, name);
}

// A record of n big-endian 16-bit words of value v, then alignment names.
std::vector<uint8_t> RecordOf(size_t colours, size_t words, const char* h, const char* v, int names = 1) {
    formats::ByteWriter w;
    for (size_t i = 0; i < colours; ++i) w.u32(0x204060FFu);
    for (size_t i = 0; i < words; ++i) w.u16(uint16_t(10 + i));
    for (int i = 0; i < names; ++i) {
        w.fixed(h, 8);
        w.fixed(v, 8);
    }
    return w.data();
}

class ComponentClock : public ::testing::Test {
protected:
    void SetUp() override {
        m_fStep = CTimer::ms_fTimeStep;
        m_nNow = CTimer::m_snTimeInMilliseconds;
        CTimer::ms_fTimeStep = 1.0f;  // frames of 1/50 s
    }
    void TearDown() override {
        CTimer::ms_fTimeStep = m_fStep;
        CTimer::m_snTimeInMilliseconds = m_nNow;
    }
    float m_fStep = 0.0f;
    uint32_t m_nNow = 0;
};

// ---- Errands ----

using SocialErrands = ComponentClock;

TEST_F(SocialErrands, ANewKeyOrNumberFlashesOnceTheSameOneNever) {
    HUDSocialErrands errands;
    errands.m_TextColour = CRGBA{100, 100, 100, 255};
    errands.m_bErrandPed = true;
    // Rises toward white, then falls back: one flash.
    auto flash = [&](int frames) {
        int peak = 0, last = 0;
        for (int i = 0; i < frames; ++i) {
            errands.m_bErrandPed = true;
            const HUDSocialErrands::Frame f = errands.Step();
            if (f.drawText) peak = std::max(peak, int(f.text.red)), last = f.text.red;
        }
        return std::pair<int, int>(peak, last);
    };
    errands.SetIconText(false, "ERRANDS_LEFT", true, 3.0f);
    auto [peak, last] = flash(40);
    EXPECT_GT(peak, 240) << "the flash blends to white";
    EXPECT_LT(last, 110) << "and falls back to the text colour";

    errands.SetIconText(false, "ERRANDS_LEFT", true, 3.0f);
    EXPECT_EQ(errands.m_fFlashTarget, 0.0f) << "the same key and number do not flash";
    std::tie(peak, last) = flash(40);
    EXPECT_LT(peak, 110);

    errands.SetIconText(false, "ERRANDS_LEFT", true, 2.0f);
    EXPECT_EQ(errands.m_fFlashTarget, 1.0f) << "a new number flashes";
    errands.SetIconText(false, "ERRANDS_DONE", true, 2.0f);
    EXPECT_EQ(errands.m_fFade, 0.0f) << "each call starts the fade again";
}

TEST_F(SocialErrands, FadedOutTextIsNotDrawnAndAnEmptyKeyClears) {
    HUDSocialErrands errands;
    errands.SetIconText(false, "ERRANDS_LEFT", false, 1.0f);
    HUDSocialErrands::Frame f = errands.Step();  // no errand ped: the fade falls from 0
    EXPECT_FALSE(f.drawText);
    EXPECT_FALSE(f.drawIcon);
    errands.SetIconText(true, "", false, 1.0f);
    EXPECT_STREQ(errands.m_acTextKey, "");
    f = errands.Step();
    EXPECT_TRUE(f.drawIcon) << "errand mode shows the icon";
    EXPECT_EQ(errands.m_fFade, 1.0f) << "errand mode alone holds the fade full";
    // A long key is cut to 31 characters.
    errands.SetIconText(true, "A_KEY_FAR_LONGER_THAN_THE_FIELD_HOLDS", false, 1.0f);
    EXPECT_EQ(std::strlen(errands.m_acTextKey), 31u);
}

// ---- Secondary health bar ----

class SecondaryBar : public ComponentClock {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        ComponentClock::SetUp();
        m_Ped.m_fMaxHealth = 100.0f;
        m_Ped.m_fHealth = 100.0f;
        m_Bar.m_FillColourHigh = kHigh;
        m_Bar.m_FillColourLow = kLow;
        m_Bar.SetPed(&m_Ped, nullptr);
    }
    HUDSecondaryHealthBar::BarFrame Frame() {
        HUDSecondaryHealthBar::BarFrame one, two;
        m_Bar.Step(one, two);
        return one;
    }
    static constexpr CRGBA kHigh{20, 200, 20, 250}, kLow{200, 20, 20, 240};
    CPed m_Ped;
    HUDSecondaryHealthBar m_Bar;
};

TEST_F(SecondaryBar, FillColourByThirdsAndTheFivePercentFloor) {
    const struct {
        float health;
        float shown;
        CRGBA fill;
    } cases[] = {
        {100.0f, 1.0f, kHigh}, {67.0f, 0.67f, kHigh}, {50.0f, 0.5f, CRGBA{210, 210, 10, 250}},
        {30.0f, 0.3f, kLow},   {1.0f, 0.05f, kLow},   {0.0f, 0.0f, CRGBA{}},
    };
    for (const auto& c : cases) {
        m_Ped.m_fHealth = c.health;
        const auto f = Frame();
        EXPECT_FLOAT_EQ(f.ratio, c.shown) << c.health;
        if (c.shown > 0.0f) {
            EXPECT_EQ(f.fill.red, c.fill.red) << c.health;
            EXPECT_EQ(f.fill.green, c.fill.green) << c.health;
            EXPECT_EQ(f.fill.alpha, c.fill.alpha) << c.health;
        }
    }
    // One function gives every meter's steps.
    EXPECT_EQ(hudmeter::StepColourRatio(0.5f, kHigh, kLow).blue, 10);
}

TEST_F(SecondaryBar, AFallFlashesGreyAndLeavesATrailThatShrinksAfterTheFlash) {
    Frame();
    m_Ped.m_fHealth = 40.0f;
    auto f = Frame();
    EXPECT_NEAR(m_Bar.m_fTrail, 0.6f, 1e-5f);
    EXPECT_GT(m_Bar.m_aBars[0].changeTimer, 0.0f);
    int brightest = 0;
    for (int i = 0; i < 40 && m_Bar.m_aBars[0].changeTimer > 0.0f; ++i)
        brightest = std::max(brightest, int(Frame().frame.red));
    EXPECT_GT(brightest, 100) << "the frame flashes toward grey";
    EXPECT_NEAR(m_Bar.m_fTrail, 0.6f, 1e-5f) << "the trail holds while the flash lasts";
    f = Frame();
    f = Frame();
    EXPECT_NEAR(m_Bar.m_fTrail, 0.6f * 0.55f * 0.55f, 1e-4f) << "then shrinks to 55 % a frame";
    EXPECT_EQ(f.frame.red, HUDSecondaryHealthBar::kColBG.red);

    // Quiet: no flash, but the trail still comes.
    m_Bar.SetPed(&m_Ped, nullptr);
    m_Bar.m_bQuiet = true;
    m_Ped.m_fHealth = 10.0f + 30.0f;
    Frame();
    m_Ped.m_fHealth = 30.0f;
    f = Frame();
    EXPECT_EQ(m_Bar.m_aBars[0].changeTimer, 0.0f);
    EXPECT_GT(m_Bar.m_fTrail, 0.0f);
}

TEST_F(SecondaryBar, LowHealthBlinksRedFasterTheLowerItIs) {
    // The blink's period: 0.4 s plus 1.6 s times the ratio.
    for (const auto& c : {std::pair<float, float>{24.0f, 0.4f + 1.6f * 0.24f}, {5.0f, 0.4f + 1.6f * 0.05f}}) {
        m_Bar.SetPed(&m_Ped, nullptr);
        m_Ped.m_fHealth = c.first;
        Frame();
        EXPECT_NEAR(m_Bar.m_aBars[0].warnTimer, c.second - 0.02f, 1e-4f) << c.first;
    }
    int reddest = 0;
    for (int i = 0; i < 20; ++i) {
        const auto f = Frame();
        reddest = std::max(reddest, f.frame.red - f.frame.green);
    }
    EXPECT_GT(reddest, 100) << "the frame blinks red";
    m_Ped.m_fHealth = 26.0f;
    m_Bar.SetPed(&m_Ped, nullptr);
    Frame();
    EXPECT_EQ(m_Bar.m_aBars[0].warnTimer, 0.0f) << "no blink above a quarter";
}

TEST_F(SecondaryBar, LabelsShowOnlyWithTheirBarAndHidingEndsFightStyle) {
    ASSERT_TRUE(ReadComponentRecord(m_Bar, "Secondary_Bar", RecordOf(3, 22, "Center", "Top", 2)));
    ASSERT_TRUE(m_Bar.HasLayout());
    m_Bar.SetText("RIVAL_NAME");
    m_Bar.SetSecondText(nullptr);
    EXPECT_STREQ(m_Bar.GetText(), "RIVAL_NAME");
    EXPECT_STREQ(m_Bar.GetSecondText(), "");
    CFont::ms_nPrinted = 0;
    m_Bar.Draw();
    EXPECT_EQ(CFont::ms_nPrinted, 1);
    m_Ped.m_fHealth = 0.0f;
    CFont::ms_nPrinted = 0;
    m_Bar.Draw();
    EXPECT_EQ(CFont::ms_nPrinted, 0) << "an empty bar takes its label with it";

    m_Bar.m_bFightStyle = m_Bar.m_bQuiet = true;
    m_Bar.SetVisibility(true);
    m_Bar.SetVisibility(false);
    EXPECT_FALSE(m_Bar.m_bFightStyle);
    EXPECT_FALSE(m_Bar.m_bQuiet);

    // A general counter with a maximum of 0 shows empty rather than
    // dividing by zero.
    m_Bar.SetPed(nullptr, nullptr);
    m_Bar.m_bGeneralMode = true;
    m_Bar.m_fGeneralMax = 0.0f;
    m_Bar.m_fGeneralValue = 3.0f;
    float r1 = -1.0f, r2 = -1.0f;
    EXPECT_TRUE(m_Bar.Ratios(r1, r2));
    EXPECT_EQ(r1, 0.0f);
}

// The sample layout centres its bars: a centred rectangle is placed by its
// centre, so a bar's x of minus half its width would sit it half a bar left
// of the middle, and in fight style the two pills would not stand either
// side of it.
TEST_F(SecondaryBar, TheSampleLayoutCentresTheBarsOnTheScreen) {
    std::vector<uint8_t> source;
    ASSERT_TRUE(formats::ReadHostFile(MARROWFEN_SOURCE_DIR "/data/hud/hud_data.txt", source));
    std::vector<formats::NamedBytes> blocks;
    std::string error;
    ASSERT_TRUE(formats::ParseHudDataText(std::string(source.begin(), source.end()), "hud_data.txt", blocks, error))
        << error;
    const auto block = std::find_if(blocks.begin(), blocks.end(),
                                    [](const formats::NamedBytes& b) { return b.name == "Secondary_Bar"; });
    ASSERT_NE(block, blocks.end());
    ASSERT_TRUE(ReadComponentRecord(m_Bar, "Secondary_Bar", block->bytes));
    ASSERT_TRUE(m_Bar.HasLayout());
    const float middle = CSprite2d::GetStartX(HorizontalEnum::CENTRE);
    EXPECT_FLOAT_EQ(m_Bar.m_Bar1Centre.x, middle);
    EXPECT_FLOAT_EQ(m_Bar.m_Bar2Centre.x, middle);
    EXPECT_FLOAT_EQ(m_Bar.m_FancyBarCentre.x, middle);
    EXPECT_FLOAT_EQ(m_Bar.m_FancyFrameCentre.x, middle);
    EXPECT_FLOAT_EQ(m_Bar.m_FancyLabelPosition.x, middle);
    EXPECT_GT(m_Bar.m_Bar2Rect.top, m_Bar.m_Bar1Rect.bottom) << "the second bar stands below the first";
    // A companion's countdown ring and his bar show together: the plain bars
    // (grown by their 2-unit frame) and their labels stand below the ring.
    const auto timerBlock = std::find_if(blocks.begin(), blocks.end(),
                                         [](const formats::NamedBytes& b) { return b.name == "Mission_Timer"; });
    ASSERT_NE(timerBlock, blocks.end());
    HUDMissionTimer timer;
    ASSERT_TRUE(ReadComponentRecord(timer, "Mission_Timer", timerBlock->bytes));
    const float ringBottom = std::max(timer.m_Rect.top, timer.m_Rect.bottom);
    EXPECT_GT(std::min(m_Bar.m_Bar1Rect.top, m_Bar.m_Bar1Rect.bottom) - 2.0f, ringBottom);
    EXPECT_GT(m_Bar.m_Label2Position.y, ringBottom);
}

// ---- Struggle prompt ----

using StrugglePrompt = ComponentClock;

TEST_F(StrugglePrompt, RepeatingPressesEveryThreeTenthsAndRestsWithoutRepeat) {
    HUDStruggleButton prompt;
    prompt.Show(9, "STRUG_MASH", 0, true, true, true);
    float top = 0.0f;
    int restarts = 0;
    float before = prompt.m_fPulseTimer;
    for (int i = 0; i < 45; ++i) {  // 0.9 s
        const HUDStruggleButton::Frame f = prompt.Step();
        top = std::max(top, f.scale);
        if (prompt.m_fPulseTimer > before) ++restarts;
        before = prompt.m_fPulseTimer;
        EXPECT_EQ(f.texture, HUDStruggleButton::ButtonTexture(9));
    }
    EXPECT_NEAR(top, 1.2f, 0.02f) << "the icon swells by a fifth";
    EXPECT_EQ(restarts, 3) << "a press at once, then one every 0.3 s";

    prompt.Show(9, nullptr, 0, false, false, true);
    const HUDStruggleButton::Frame rest = prompt.Step();
    EXPECT_EQ(rest.scale, 1.0f);
    EXPECT_EQ(rest.icon.alpha, 100) << "the resting colour";

    prompt.Show(32, nullptr, 0, false, true, false);
    const HUDStruggleButton::Frame still = prompt.Step();
    EXPECT_EQ(still.scale, 1.0f) << "no animation: no swelling";
    EXPECT_EQ(still.icon.alpha, 255) << "but the pressed colours";
    EXPECT_TRUE(still.tall);
    EXPECT_EQ(HUDStruggleButton::ButtonTexture(40), -1);
}

TEST_F(StrugglePrompt, HidingResetsEverything) {
    HUDStruggleButton prompt;
    prompt.Show(6, "STRUG_PULL", 1, true, false, false);
    prompt.SetVisibility(false);
    EXPECT_EQ(prompt.m_nButton, 7);
    EXPECT_STREQ(prompt.m_acText, "NONE");
    EXPECT_EQ(prompt.m_nDisplayMode, 0);
    EXPECT_FALSE(prompt.m_bShowCaption);
    EXPECT_TRUE(prompt.m_bRepeatPulse);
    EXPECT_TRUE(prompt.m_bAnimate);
}

// ---- Tasks ----

class MissionsOnOfferDouble : public IMissionProgress {
public:
    struct Row {
        int type;
        uint8_t flags;
    };
    std::vector<Row> rows;
    bool onMission = false;
    int MissionCount() const override { return int(rows.size()); }
    MissionTaskFacts TaskFacts(int mission) const override {
        if (mission < 0 || mission >= int(rows.size())) return {};
        return {true, rows[size_t(mission)].type, 0, rows[size_t(mission)].flags};
    }
    bool OnMission() const override { return onMission; }
    const char* MissionTitleKey(int) const override { return "TESTRUN_T"; }
};

class Tasks : public ComponentClock {
protected:
    void SetUp() override {
        ComponentClock::SetUp();
        CTimer::m_snTimeInMilliseconds = 100000;
        HUDRadar::InitBlips();
        // Mission 0 and secondary 2 are on offer; 1 is not active, 3 the
        // player hid.
        m_Missions.rows = {{0, 0x80}, {0, 0x00}, {3, 0x80}, {0, 0x82}};
        SetMissionProgress(&m_Missions);
    }
    void TearDown() override {
        SetMissionProgress(nullptr);
        HUDRadar::InitBlips();
        ComponentClock::TearDown();
    }
    void Expire() {
        for (int i = 0; i < 80; ++i) m_Tasks.Draw();
    }
    MissionsOnOfferDouble m_Missions;
    HUDTasks m_Tasks;
};

TEST_F(Tasks, PressesCycleTheOfferedTasksAndRepeatAfterExpiry) {
    const int blip = HUDRadar::SetCoordBlipWithSprite(4, CVector(1.0f, 2.0f, 0.0f), CRGBA(), 1, 2, false);
    ASSERT_GE(blip, 0);
    HUDRadar::AssociateMissionWithBlip(blip, 0);
    HUDRadar::ClearExclusiveBlipFlashing(blip);

    m_Tasks.FindNextAvailableTask();
    EXPECT_EQ(m_Tasks.m_nDisplayType, HUDTasks::kMission);
    EXPECT_EQ(m_Tasks.m_nMission, 0);
    EXPECT_GT(HUDRadar::Blip(blip)->flashUntil, CTimer::m_snTimeInMilliseconds) << "its blip flashes";
    m_Tasks.FindNextAvailableTask();
    EXPECT_EQ(m_Tasks.m_nDisplayType, HUDTasks::kSecondary) << "pressed while shown: the next one";
    EXPECT_EQ(m_Tasks.m_nSecondary, 2);
    EXPECT_EQ(HUDRadar::Blip(blip)->flashUntil, 0u) << "the last one's blip stops";
    m_Tasks.FindNextAvailableTask();
    EXPECT_EQ(m_Tasks.m_nMission, 0) << "round past the end";

    Expire();
    EXPECT_EQ(m_Tasks.m_nDisplayType, HUDTasks::kNothing);
    m_Tasks.FindNextAvailableTask();
    EXPECT_EQ(m_Tasks.m_nDisplayType, HUDTasks::kMission) << "after expiry the same one again";
    EXPECT_EQ(m_Tasks.m_nMission, 0);

    // None on offer: nothing shows and the cycle keeps its place.
    Expire();
    m_Missions.rows = {{0, 0x00}, {1, 0x00}};
    m_Tasks.FindNextAvailableTask();
    EXPECT_EQ(m_Tasks.m_nDisplayType, HUDTasks::kNothing);
    EXPECT_EQ(m_Tasks.m_nLastTask, 0);
}

TEST_F(Tasks, AMissionWithoutObjectivesClearsAndABigTextHidesAtOnce) {
    m_Missions.onMission = true;
    m_Tasks.SetMissionDisplayed(0);
    m_Tasks.FindNextAvailableObjective();
    EXPECT_EQ(m_Tasks.m_nDisplayType, HUDTasks::kNothing);
    EXPECT_EQ(m_Tasks.m_nObjective, -1);

    m_Missions.onMission = false;
    m_Tasks.SetMissionDisplayed(0);
    CHud::SetBigTextMessage("TESTRUN_T", 2.0f);
    m_Tasks.Draw();
    EXPECT_EQ(m_Tasks.m_nDisplayType, HUDTasks::kNothing);
    CHud::ClearBigTextMessage();
}

// ---- Damaged records ----

TEST(HudComponentRecords, AShortRecordLeavesTheDefaultsAndNothingIsDrawn) {
    HUDStruggleButton prompt;
    HUDSocialErrands errands;
    HUDSecondaryHealthBar bar;
    HUDSocial pad;
    const struct {
        HUDComponent* component;
        const char* name;
        std::vector<uint8_t> whole;
        bool (*laid)(const HUDComponent*);
    } cases[] = {
        {&prompt, "Struggle_Button", RecordOf(0, 14, "Center", "Bottom"),
         [](const HUDComponent* c) { return static_cast<const HUDStruggleButton*>(c)->HasLayout(); }},
        {&errands, "Social_Errands", RecordOf(2, 6, "Right", "Bottom"),
         [](const HUDComponent* c) { return static_cast<const HUDSocialErrands*>(c)->HasLayout(); }},
        {&bar, "Secondary_Bar", RecordOf(3, 22, "Center", "Top", 2),
         [](const HUDComponent* c) { return static_cast<const HUDSecondaryHealthBar*>(c)->HasLayout(); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.whole.size(), formats::HudBlockSize(formats::HudComponentOfName(c.name))) << c.name;
        std::vector<uint8_t> cut(c.whole.begin(), c.whole.end() - 3);
        ReadComponentRecord(*c.component, c.name, cut);
        EXPECT_FALSE(c.laid(c.component)) << c.name << ": cut short";
        c.component->Draw();  // draws nothing, and does not fail
        ReadComponentRecord(*c.component, c.name, c.whole);
        EXPECT_TRUE(c.laid(c.component)) << c.name;
    }
    EXPECT_EQ(RecordOf(0, 6, "Right", "Bottom").size(), formats::HudBlockSize(formats::HudComponentOfName("Social")));
}

TEST(HudComponentRecords, UnknownAlignmentNamesPlaceFromTheScreensCorner) {
    HUDSocial pad;
    ASSERT_TRUE(ReadComponentRecord(pad, "Social", RecordOf(0, 6, "Middle", "Sky")));
    EXPECT_EQ(pad.m_HorizontalAlignment, -1);
    EXPECT_FLOAT_EQ(pad.m_Layout.position.y, 13.0f) << "the record's y from the top";
}

}  // namespace hud_components_test
