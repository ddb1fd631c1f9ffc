// The health meter, the mission timer, the money display and the monitor:
// what each shows from the game's state, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "support/PlainHudComponent.h"
#include "base/BinArchive.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "game/core/MissionProgress.h"
#include "game/core/StoreServices.h"
#include "game/hud/HUDHealthMeter.h"
#include "game/hud/HUDMissionTimer.h"
#include "game/hud/HUDMoney.h"
#include "game/hud/HUDMonitor.h"
#include "game/hud/photo/PhotoJpeg.h"
#include "game/hud/Hud.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/TxdStore.h"
#include "game/world/World.h"
#include "support/WorldTestSupport.h"

namespace {

// Compares the four channels one by one. The slack is per channel, so with 1 a red of 20 matches
// 21 but not 22; with the default 0 the colours must be equal.
bool SameColour(const CRGBA& a, const CRGBA& b, int slack = 0) {
    return std::abs(a.red - b.red) <= slack && std::abs(a.green - b.green) <= slack &&
           std::abs(a.blue - b.blue) <= slack && std::abs(a.alpha - b.alpha) <= slack;
}

std::string Show(const CRGBA& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
           std::to_string(c.alpha);
}

// Packs the record as the single block of an archive in memory and reads the component back from
// it by name. False means that either the archive did not load or the read failed.
bool ReadBlock(HUDComponent& component, const char* name, std::vector<uint8_t> record) {
    BinArchive archive;
    if (!archive.LoadFromMemory(formats::BuildBinArchive({{name, std::move(record)}}), "hud_test.htb")) return false;
    return archive.Read(&component, name);
}

// Keeps the time step and the clock and puts both back after the test. A derived fixture that has
// its own SetUp or TearDown must call these, or the changed clock leaks into later tests.
class FrameClock : public ::testing::Test {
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

// A meter whose span runs from 0 to 1 radian, so angles read as fractions.
HUDHealthMeter UnitMeter() {
    HUDHealthMeter meter;
    meter.m_fStartAngle = 0.0f;
    meter.m_fEndAngle = 1.0f;
    // The two alphas differ, 201 and 202, so a comparison also shows which of the two colours an
    // alpha was taken from.
    meter.m_FullColour = CRGBA{20, 200, 20, 201};
    meter.m_EmptyColour = CRGBA{200, 20, 20, 202};
    return meter;
}

using HealthMeter = FrameClock;

TEST_F(HealthMeter, GaugeColourFillAndOverflowByRatio) {
    // The yellow is the meter's own colour for the middle range, but it is expected with the full
    // colour's alpha, 201.
    const CRGBA full{20, 200, 20, 201}, empty{200, 20, 20, 202}, yellow{210, 210, 10, 201};
    // The fill is health over maximum, held between 0 and 1. A small but positive 0.01 is raised
    // to 0.05 so that a sliver still shows, while 0 stays 0. Overflow is the part above 1: 1.04 is
    // too little to show, 1.1 gives 0.1, and 2.5 is held to 1.
    const struct {
        float health;
        float fill;
        CRGBA colour;
        bool overflow;
        float overflowEnd;
    } cases[] = {
        {100.0f, 1.0f, full, false, 0.0f},  {104.0f, 1.0f, full, false, 0.04f}, {110.0f, 1.0f, full, true, 0.1f},
        {250.0f, 1.0f, full, true, 1.0f},   {70.0f, 0.7f, full, false, 0.0f},   {50.0f, 0.5f, yellow, false, 0.0f},
        {30.0f, 0.3f, empty, false, 0.0f},  {1.0f, 0.05f, empty, false, 0.0f},  {0.0f, 0.0f, empty, false, 0.0f},
        {-20.0f, 0.0f, empty, false, 0.0f},
    };
    for (const auto& c : cases) {
        // Step remembers the previous ratio and its running flashes, so a new meter is used to
        // keep one case from affecting the next.
        HUDHealthMeter meter = UnitMeter();
        const HUDHealthMeter::Frame f = meter.Step(c.health, 100.0f);
        EXPECT_NEAR(f.fillAngle, c.fill, 1e-5f) << c.health;
        EXPECT_TRUE(SameColour(f.gauge, c.colour)) << c.health << ": " << Show(f.gauge);
        EXPECT_EQ(f.overflow, c.overflow) << c.health;
        // The end angle is compared only where the overflow is shown; the 0.04 in the row for 104
        // is therefore not checked.
        if (c.overflow) {
            EXPECT_NEAR(f.overflowAngle, c.overflowEnd, 1e-5f) << c.health;
        }
    }
    // A ped without a maximum shows empty rather than dividing by zero.
    HUDHealthMeter meter = UnitMeter();
    EXPECT_EQ(meter.Step(50.0f, 0.0f).fillAngle, 0.0f);
}

TEST_F(HealthMeter, BandFlashesAfterAChangeAndRestarts) {
    HUDHealthMeter meter = UnitMeter();
    meter.Reset();
    // The first frame after a reset counts as a rise: the flash is green,
    // peaks 0.08 s (four frames) in and is gone after 0.4 s.
    std::vector<CRGBA> band;
    // Index k shows the flash k x 0.02 s after it began: 4 is the peak at 0.08 s, 12 is 0.24 s and
    // on the way down, 20 is the end at 0.4 s. Index 0 still has the plain band colour.
    for (int k = 0; k < 21; ++k) band.push_back(meter.Step(100.0f, 100.0f).band);
    EXPECT_TRUE(SameColour(band[0], HUDHealthMeter::kBand)) << Show(band[0]);
    EXPECT_TRUE(SameColour(band[4], HUDHealthMeter::kFlashRise, 1)) << Show(band[4]);
    EXPECT_FALSE(SameColour(band[12], HUDHealthMeter::kBand, 2)) << "still fading: " << Show(band[12]);
    EXPECT_TRUE(SameColour(band[20], HUDHealthMeter::kBand, 1)) << Show(band[20]);

    // A fall during a flash restarts it towards grey.
    for (int k = 0; k < 5; ++k) meter.Step(90.0f - float(k), 100.0f);
    EXPECT_EQ(meter.m_FlashColour, HUDHealthMeter::kFlashFall);
    // Health drops at each of the five steps, 90 to 86, and each drop sets the time back to 0.4 s.
    // Only the last step's own 0.02 s has been taken off.
    EXPECT_NEAR(meter.m_fFlashTimeLeft, 0.4f - 0.02f, 1e-5f);
    // The last drop was step 0 of the new flash. Three more steps here and one in the check make
    // step 4, which is the 0.08 s peak.
    for (int k = 0; k < 3; ++k) meter.Step(86.0f, 100.0f);
    EXPECT_TRUE(SameColour(meter.Step(86.0f, 100.0f).band, HUDHealthMeter::kFlashFall, 1));
}

TEST_F(HealthMeter, LowHealthPulsesTheIconEveryEightTenths) {
    HUDHealthMeter meter = UnitMeter();
    // Equal to the 20/100 stepped below, so the meter sees no change of health and the pulse is
    // the only effect running.
    meter.m_fPreviousRatio = 0.2f;  // no flash of a change
    HUDHealthMeter::Frame f;
    // The ninth step is 8 x 0.02 = 0.16 s into the pulse, where the icon has its full pulse colour
    // and is largest, at 1.2 times its size.
    for (int k = 0; k <= 8; ++k) f = meter.Step(20.0f, 100.0f);
    EXPECT_TRUE(SameColour(f.icon, HUDHealthMeter::kIconPulse, 1)) << Show(f.icon);
    EXPECT_NEAR(f.iconScale, 1.2f, 1e-3f);
    // The pulse lasts 0.8 s (40 frames, give or take the rounding of the
    // steps) and then starts again while health stays low.
    int frames = 9;
    // The limit of 50 frames ends the loop if the pulse never runs out; the count check below then
    // fails instead of the test hanging.
    while (meter.m_fPulseTimeLeft > 0.0f && frames < 50) {
        f = meter.Step(20.0f, 100.0f);
        ++frames;
    }
    EXPECT_NEAR(frames, 40, 1);
    f = meter.Step(20.0f, 100.0f);
    // 0.78 is a fresh 0.8 s less the 0.02 s of this one step.
    EXPECT_NEAR(meter.m_fPulseTimeLeft, 0.78f, 1e-5f) << "the pulse restarts while health stays low";

    HUDHealthMeter healthy = UnitMeter();
    // Half health with an unchanged ratio: neither a flash nor a pulse may start, so the icon
    // keeps its base colour and size.
    healthy.m_fPreviousRatio = 0.5f;
    f = healthy.Step(50.0f, 100.0f);
    EXPECT_EQ(healthy.m_fPulseTimeLeft, 0.0f);
    EXPECT_TRUE(SameColour(f.icon, HUDHealthMeter::kIconBase));
    EXPECT_EQ(f.iconScale, 1.0f);
}

TEST_F(HealthMeter, ReadsItsRecordAndKeepsItsLayoutOnAShortOne) {
    formats::ByteWriter b;
    b.u32(0x11223344u);
    b.u32(0x55667788u);
    // The first pair is the position, 90 and 180 are the angles in degrees, which the meter turns
    // into radians, and 24 is the number of segments. The order and the 16-bit width are part of
    // the record's format.
    for (int16_t v : {30, 40, 64, 58, 90, 180, 24}) b.u16(uint16_t(v));
    b.fixed("Left", 8);
    b.fixed("Top", 8);
    HUDHealthMeter meter;
    ASSERT_TRUE(ReadBlock(meter, "Health_Meter", b.data()));
    EXPECT_EQ(meter.m_FullColour, CRGBA(0x11223344u));
    EXPECT_EQ(meter.m_EmptyColour, CRGBA(0x55667788u));
    const CVector2D at = CSprite2d::CreatePointBasedOnAlignment(30, 40, HorizontalEnum::LEFT, VerticalEnum::TOP);
    EXPECT_FLOAT_EQ(meter.m_Centre.x, at.x);
    // The vertical position is scaled by the pixel aspect after the alignment has been worked out;
    // the horizontal one is taken as it is.
    EXPECT_FLOAT_EQ(meter.m_Centre.y, at.y * CSprite2d::s_gPAR_y);
    EXPECT_NEAR(meter.m_fStartAngle, 3.1415927f / 2.0f, 1e-6f);
    EXPECT_NEAR(meter.m_fEndAngle, 3.1415927f, 1e-6f);
    EXPECT_EQ(meter.m_nSegments, 24);

    std::vector<uint8_t> cut = b.data();
    // Twenty bytes hold the two colours and six of the seven values, the end angle of 180
    // included. The angle still stays 0, so the layout is not taken in part from a short record,
    // yet the read itself succeeds.
    cut.resize(20);
    HUDHealthMeter short_;
    ASSERT_TRUE(ReadBlock(short_, "Health_Meter", cut));
    EXPECT_EQ(short_.m_nSegments, 0);
    EXPECT_EQ(short_.m_fEndAngle, 0.0f);
}

// The objective timer as a test sets it.
class TimerState final : public IMissionProgress {
public:
    ObjectiveTimerView ObjectiveTimer() const override { return view; }
    // Tests write this directly, and the timer sees the change the next time it asks.
    ObjectiveTimerView view;
};

class MissionTimer : public FrameClock {
protected:
    void SetUp() override {
        // The base comes first so that it keeps the clock as it was before anything in this
        // fixture touches it.
        FrameClock::SetUp();
        SetMissionProgress(&missions);
        timer.Reset();
        timer.m_Colour = CRGBA{200, 200, 60, 230};
        timer.m_nSegments = 16;
    }
    void TearDown() override {
        // `missions` is a member of the fixture and dies with it, so the game must stop pointing
        // at it here.
        SetMissionProgress(nullptr);
        CTimer::m_UserPause = false;
        FrameClock::TearDown();
    }
    // The order is enabled, paused, remaining seconds, whole duration in milliseconds. The two
    // times use different units.
    void Running(float remaining, uint32_t durationMs) {
        missions.view = {true, false, remaining, durationMs};
    }
    TimerState missions;
    HUDMissionTimer timer;
};

TEST_F(MissionTimer, RingFlashesRedTwiceASecondInTheLastThirty) {
    const CRGBA record{200, 200, 60, 230};
    EXPECT_EQ(timer.RingColour(90.0f), record);
    EXPECT_EQ(timer.RingColour(30.0f), record) << "the flash starts just below 30";
    // 29.95 is 0.05 s into the first flash below 30, and 29.45 is 0.05 s into the next one, half a
    // second later. Both are at the peak.
    EXPECT_TRUE(SameColour(timer.RingColour(29.95f), HUDMissionTimer::kFlashRed, 1));
    EXPECT_TRUE(SameColour(timer.RingColour(29.45f), HUDMissionTimer::kFlashRed, 1)) << "again half a second on";
    // 29.75 is 0.25 s into a half-second flash, so the ring has to be somewhere between the two
    // colours and close to neither.
    const CRGBA fading = timer.RingColour(29.75f);
    EXPECT_FALSE(SameColour(fading, record, 5));
    EXPECT_FALSE(SameColour(fading, HUDMissionTimer::kFlashRed, 5));
}

TEST_F(MissionTimer, DigitsOfTheFightStyle) {
    const struct {
        float remaining;
        // Minutes have no leading zero, seconds have two digits, and the fraction is cut off, not
        // rounded: 65.4 is one minute and 5 seconds, 9.9 shows as 9, and 0.5 already shows as
        // zero.
        const char16_t* text;
    } cases[] = {{65.4f, u"1:05"}, {9.9f, u"0:09"}, {600.0f, u"10:00"}, {0.5f, u"0:00"}};
    for (const auto& c : cases) {
        char16_t out[64];
        // The size passed is a count of characters, not of bytes.
        HUDMissionTimer::FormatDigits(c.remaining, out, 64);
        EXPECT_EQ(std::u16string(out), std::u16string(c.text)) << c.remaining;
    }
}

TEST_F(MissionTimer, CaptionClearedWhenTheTimerStopsPausesOrExpires) {
    const struct {
        const char* what;
        ObjectiveTimerView view;
        bool userPause;
        bool keeps;
    } cases[] = {
        {"running", {true, false, 50.0f, 120000}, false, true},
        {"under a second of objective time", {true, false, 0.5f, 900}, false, true},
        {"disabled", {false, false, 50.0f, 120000}, false, false},
        {"paused", {true, true, 50.0f, 120000}, false, false},
        {"the user's pause", {true, false, 50.0f, 120000}, true, false},
        {"expired", {true, false, 0.0f, 120000}, false, false},
    };
    for (const auto& c : cases) {
        // Set anew for each case, since a case that clears the caption would otherwise make the
        // next one look cleared as well.
        timer.SetTitle("OBJ_FETCH");
        missions.view = c.view;
        CTimer::m_UserPause = c.userPause;
        // Drawing is the step that looks at the objective and drops the caption; changing the view
        // or the pause flag has no effect on it until then.
        timer.Draw();
        EXPECT_EQ(std::string(timer.GetTitle()), c.keeps ? "OBJ_FETCH" : "") << c.what;
    }
    // After a pause the caption stays away until a script sets it again.
    CTimer::m_UserPause = false;
    // The caption was cleared by the last case above. The timer now runs with time left, and that
    // alone must not bring it back.
    Running(40.0f, 120000);
    timer.Draw();
    EXPECT_STREQ(timer.GetTitle(), "");
}

TEST_F(MissionTimer, VisibilityIsItsOwnButLockingHides) {
    timer.SetVisibility(false);
    // The timer ignores SetVisibility and reports itself as visible; the lock is the way to hide
    // it.
    EXPECT_TRUE(timer.GetVisibility());
    timer.SetTitle("A caption far longer than thirty-one characters");
    // The caption is cut to 31 characters, and a longer one is no error.
    EXPECT_EQ(std::strlen(timer.GetTitle()), 31u);
    timer.m_bLocked = true;
    Running(10.0f, 60000);
    timer.DrawIfVisible();
    EXPECT_NE(std::strlen(timer.GetTitle()), 0u);
    timer.Reset();
    EXPECT_TRUE(timer.GetVisibility());
    EXPECT_FALSE(timer.m_bLocked);
    EXPECT_STREQ(timer.GetTitle(), "");
}

// The shop as the money display asks it.
class ShopState final : public IStoreServices {
public:
    bool ShopWantsMoneyHud() const override { return money; }
    bool ShopWantsTicketsHud() const override { return false; }
    bool IsShopping() const override { return shopping; }
    bool money = false, shopping = false;
};

class MoneyDisplay : public FrameClock {
protected:
    // Runs once before the fixture's tests. The pools and the world must exist before SetUp makes
    // a player ped.
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        FrameClock::SetUp();
        SetStoreServices(&shop);
        CWorld::Player.m_pPed = nullptr;
        player = SetupPlayerPed();
        // The money must be set before the Reset below, which takes the player's present sum as
        // the figure shown. That is why the first count starts at 1000.
        player->m_nMoneyCents = 1000;
        CTimer::m_snTimeInMilliseconds = 10000;
        money.m_fDisplayTime = 2.0f;
        money.Reset();
    }
    void TearDown() override {
        if (CWorld::Player.m_pPed != nullptr) {
            CPed* ped = CWorld::Player.m_pPed;
            // The ped leaves the world before it is deleted, so the world does not keep a pointer
            // to freed memory.
            CWorld::Remove(ped);
            delete ped;
        }
        CWorld::Player.m_pPed = nullptr;
        // Tests put a local component in this slot, which is gone by now, so the entry must not
        // stay.
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::CLOTHING] = nullptr;
        SetStoreServices(nullptr);
        FrameClock::TearDown();
    }
    // Stands for one frame at the given time: the clock moves first, then the display takes one
    // step of its count.
    void At(uint32_t ms) {
        CTimer::m_snTimeInMilliseconds = ms;
        money.AdjustMoney();
    }
    ShopState shop;
    CPlayerPed* player = nullptr;
    HUDMoney money;
};

TEST_F(MoneyDisplay, CountsUpAndStaysOneMoreDisplayTime) {
    EXPECT_FALSE(money.GetVisibility());
    player->m_nMoneyCents = 2000;
    At(10000);
    // The first step only notices the change and starts the count, so the old sum still shows.
    // With a display time of 2 s, half of the 1000 is added by 11000 and all of it by 12000.
    EXPECT_FLOAT_EQ(money.m_fShownMoney, 1000.0f);
    EXPECT_FLOAT_EQ(money.m_fChange, 1000.0f);
    EXPECT_TRUE(money.GetVisibility());
    At(11000);
    EXPECT_NEAR(money.m_fShownMoney, 1500.0f, 1.0f);
    At(12000);
    EXPECT_FLOAT_EQ(money.m_fShownMoney, 2000.0f);
    EXPECT_FLOAT_EQ(money.m_fChange, 0.0f) << "the change line goes when the count ends";
    // The count ended at 12000 and the figure stays for 2 s more, up to 14000. The clock is moved
    // without a further step, so the visibility is worked out from the time when it is asked for.
    CTimer::m_snTimeInMilliseconds = 13999;
    EXPECT_TRUE(money.GetVisibility());
    CTimer::m_snTimeInMilliseconds = 14001;
    EXPECT_FALSE(money.GetVisibility());
    money.LockVisible();
    EXPECT_TRUE(money.GetVisibility()) << "a hold shows it";
    player->m_nMoneyCents = 1500;
    At(15000);
    EXPECT_FLOAT_EQ(money.m_fChange, -500.0f);
    EXPECT_TRUE(money.GetVisibility());
    // The change at 15000 would be counted by 17000 and gone by 19000, so at 20000 nothing but the
    // hold can keep the figure up.
    At(20000);
    EXPECT_TRUE(money.GetVisibility()) << "held, it stays up";
    money.Reset();
    EXPECT_FALSE(money.m_bLockedVisible);
}

TEST_F(MoneyDisplay, HiddenUnderAStoreScreenThoughTheShopWantsIt) {
    // No money has changed in this test, so the shop's wish is the sole reason for the display to
    // show.
    shop.money = true;
    EXPECT_TRUE(money.GetVisibility());
    shop.shopping = true;
    EXPECT_FALSE(money.GetVisibility());
    shop.shopping = false;
    PlainHudComponent clothing;
    clothing.SetVisibility(true);
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::CLOTHING] = &clothing;
    EXPECT_FALSE(money.GetVisibility());
}

// The social pad up: the figure shows while the player aims at someone who
// takes cash, and goes once he no longer does, or once the figure is
// counted, rather than staying on with the pad.
TEST_F(MoneyDisplay, TheSocialPadShowsItOnlyForSomeoneWhoTakesCash) {
    HUDComponent* const saved = CHud::m_HUDComponentPtrArray[HUDComponentEnum::SOCIAL];
    PlainHudComponent social;
    social.SetVisibility(true);
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::SOCIAL] = &social;
    CPed target;
    player->m_PedTarget.SetTarget(&target);

    player->m_nMoneyCents = 2000;
    At(10000);
    EXPECT_TRUE(money.GetVisibility());
    At(12000);
    // Counted from 10000 to 12000 and kept until 14000; past that the change no longer explains a
    // visible figure, which leaves the gift cases below to be judged alone.
    CTimer::m_snTimeInMilliseconds = 14001;
    EXPECT_FALSE(money.GetVisibility()) << "counted and shown its time, the pad alone does not keep it";

    struct Case {
        int gift;
        bool shown;
    };
    // Gifts 22, 23 and 24 show the figure; 0 and 1 do not. The two kinds alternate, so the figure
    // has to come and go with the target and cannot stick.
    for (const Case c : {Case{22, true}, Case{1, false}, Case{24, true}, Case{0, false}, Case{23, true}}) {
        target.SetAcceptableGiftType(c.gift);
        EXPECT_EQ(money.GetVisibility(), c.shown) << "gift " << c.gift;
    }
    target.SetAcceptableGiftType(22);
    social.SetVisibility(false);
    EXPECT_FALSE(money.GetVisibility()) << "with the pad down the cash taker does not show it";

    // The player outlives this test's local target, so the aim is dropped before the target is
    // destroyed.
    player->m_PedTarget.SetTarget(nullptr);
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::SOCIAL] = saved;
}

class Monitor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CTxdStore::Initialise(); }
    void SetUp() override {
        CHud::CreateComponents();
        // The components are shared between tests. Resetting them clears visibility and locks an
        // earlier test left behind; empty slots are passed over.
        for (HUDComponent* c : CHud::m_HUDComponentPtrArray)
            if (c != nullptr) c->Reset();
        monitor = dynamic_cast<HUDMonitor*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::MONITOR]);
        ASSERT_NE(monitor, nullptr);
    }
    void TearDown() override {
        testing::internal::CaptureStderr();
        // Closing the monitor also gives the other components their saved state back. The pointer
        // may be null, since TearDown still runs when the assertion in SetUp fails.
        if (monitor != nullptr) monitor->SetVisibility(false);
        testing::internal::GetCapturedStderr();
    }
    HUDMonitor* monitor = nullptr;
};

TEST_F(Monitor, OpenedTwiceRestoresTheStateSavedAtOpening) {
    HUDComponent* counter = CHud::m_HUDComponentPtrArray[HUDComponentEnum::GENERIC_COUNTER];
    HUDComponent* radar = CHud::m_HUDComponentPtrArray[HUDComponentEnum::RADAR];
    // The counter starts shown and unlocked, the radar hidden and locked. Opening must turn round
    // all four settings, and closing must turn all four back.
    counter->SetVisibility(true);
    radar->SetVisibility(false);
    radar->m_bLocked = true;
    testing::internal::CaptureStderr();
    monitor->SetVisibility(true);
    EXPECT_TRUE(monitor->IsOpen());
    EXPECT_FALSE(counter->GetVisibility());
    EXPECT_TRUE(counter->m_bLocked);
    EXPECT_TRUE(radar->GetVisibility());
    EXPECT_FALSE(radar->m_bLocked);
    // A second showing neither opens again nor saves the monitor's own
    // state over the one kept.
    monitor->SetVisibility(true);
    const std::string said = testing::internal::GetCapturedStderr();
    // First and last position agree when the message appears once, and also when it does not
    // appear at all; two loads that fail would make them differ.
    EXPECT_EQ(said.find("did not load"), said.rfind("did not load")) << "the dictionary is loaded once: " << said;
    // One close is enough after two showings: openings are not counted.
    monitor->SetVisibility(false);
    EXPECT_FALSE(monitor->IsOpen());
    EXPECT_TRUE(counter->GetVisibility());
    EXPECT_FALSE(counter->m_bLocked);
    EXPECT_FALSE(radar->GetVisibility());
    EXPECT_TRUE(radar->m_bLocked);
}

// The noise under the frame is new every frame, grey at random, with the
// odd rows fainter (alpha 0 to 15, the even ones 31 to 46) as scan lines;
// it draws from a sequence of its own, started afresh at each opening, so
// the game's own sequence, which the crowd follows, does not move while
// the monitor is up. Closing frees it.
TEST_F(Monitor, ItsNoiseChangesEachFrameWithScanLinesAndLeavesTheGamesSequence) {
    testing::internal::CaptureStderr();
    monitor->SetVisibility(true);
    testing::internal::GetCapturedStderr();
    CTexture* noise = monitor->m_pNoise;
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->GetWidth(), HUDMonitor::kNoiseSize);
    EXPECT_EQ(noise->GetHeight(), HUDMonitor::kNoiseSize);
    const uint32_t size = noise->GetPixelDataSize();
    const auto alphaAt = [&](unsigned x, unsigned y) {
        // The texture does not store its pixels row by row, so the offset of a pixel comes from
        // TiledOffset; the byte found there is its alpha.
        return noise->GetPixelData()[photojpeg::TiledOffset(HUDMonitor::kNoiseSize, x, y)];
    };
    const int32_t gameSequence = base::sRandomSeed;
    std::vector<uint8_t> frames[2];
    for (std::vector<uint8_t>& frame : frames) {
        monitor->PaintNoise(true);
        // A copy is needed because the next PaintNoise writes over the same buffer. The first copy
        // is used again at the end of the test.
        frame.assign(noise->GetPixelData(), noise->GetPixelData() + size);
    }
    EXPECT_NE(frames[0], frames[1]) << "new noise each frame";
    bool evenSeen[16] = {}, oddSeen[16] = {};
    for (unsigned y = 0; y < HUDMonitor::kNoiseSize; ++y)
        for (unsigned x = 0; x < HUDMonitor::kNoiseSize; ++x) {
            const int a = alphaAt(x, y);
            if (y % 2 == 0) {
                ASSERT_GE(a, 31) << x << ", " << y;
                ASSERT_LE(a, 46) << x << ", " << y;
                // Sixteen values are possible, 31 to 46, and they map to indices 0 to 15. The
                // assertions above must come first, as they keep the index inside the array.
                evenSeen[a - 31] = true;
            } else {
                ASSERT_LE(a, 15) << x << ", " << y;
                oddSeen[a] = true;
            }
        }
    // Being in range is not enough: all sixteen levels must turn up, so a fixed or narrower alpha
    // fails.
    EXPECT_EQ(std::count(std::begin(evenSeen), std::end(evenSeen), true), 16);
    EXPECT_EQ(std::count(std::begin(oddSeen), std::end(oddSeen), true), 16);
    EXPECT_EQ(base::sRandomSeed, gameSequence);

    // Opened again, it starts where it started before.
    monitor->SetVisibility(false);
    EXPECT_EQ(monitor->m_pNoise, nullptr);
    testing::internal::CaptureStderr();
    monitor->SetVisibility(true);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(monitor->m_pNoise, nullptr);
    // Closing freed the old texture, so the earlier pointer must not be used and has to be fetched
    // again.
    noise = monitor->m_pNoise;
    monitor->PaintNoise(true);
    // The first frame after reopening must match, byte for byte, the first one painted after the
    // earlier opening.
    EXPECT_TRUE(std::equal(frames[0].begin(), frames[0].end(), noise->GetPixelData()));
}

TEST_F(Monitor, LinesKeepSixteenCharactersAndOnlyFive) {
    monitor->SetText(0, "MON_A_KEY_LONGER_THAN_SIXTEEN");
    EXPECT_STREQ(monitor->m_Lines[0].key, "MON_A_KEY_LONGER");
    // Lines are numbered 0 to 4, so 5 and 7 are past the end, while 4 is the last that takes a
    // setting.
    monitor->SetText(5, "MON_NONE");
    monitor->SetGreyed(7, true);
    monitor->SetGreyed(4, true);
    EXPECT_TRUE(monitor->m_Lines[4].greyed);
    monitor->SetText(0, nullptr);
    EXPECT_STREQ(monitor->m_Lines[0].key, "");
}

}  // namespace
