// The trouble meter (its gauge by points, its message) and the health
// rings' rules: who gets a ring and when none is drawn at all.
#include <gtest/gtest.h>

#include <vector>

#include "base/Timer.h"
#include "game/camera/CameraManager.h"
#include "game/core/HudMenus.h"
#include "game/core/MinigameService.h"
#include "game/core/Pools.h"
#include "game/hud/HUDDetention.h"
#include "game/hud/HUDEntityHealth.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"

namespace {

bool SameRgb(const CRGBA& a, const CRGBA& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

class TroubleMeter : public ::testing::Test {
protected:
    void SetUp() override {
        saved = CTimer::m_snTimeInMilliseconds;
        // The clock is global, so it is pinned to a known time here and put back in TearDown.
        // Message spacing is then counted in exact steps from this value.
        CTimer::m_snTimeInMilliseconds = 100000;
        meter.Reset();
        // With a sweep from 0 to 1 the gauge's angle equals its fill, which is why the cases
        // compare both against the same number.
        meter.m_fStartAngle = 0.0f;
        meter.m_fEndAngle = 1.0f;
        meter.m_ColourA = CRGBA{200, 180, 40, 200};
        meter.m_ColourB = CRGBA{100, 20, 20, 240};
    }
    void TearDown() override { CTimer::m_snTimeInMilliseconds = saved; }
    uint32_t saved = 0;
    HUDDetention meter;
};

TEST_F(TroubleMeter, GaugeByPointsAgainstTheAlertLevels) {
    // The halfway colour is the mean of the two ends: (200 + 100) / 2 = 150, (180 + 20) / 2 = 100
    // and (40 + 20) / 2 = 30. It is expected at 150 points, while 50 still shows the first colour
    // and 250 the second.
    const CRGBA a{200, 180, 40, 200}, b{100, 20, 20, 240}, half{150, 100, 30, 220};
    const struct {
        int points;
        float fill;
        CRGBA colour;
        CRGBA icon;
    } cases[] = {
        {0, 0.0f, a, HUDDetention::kIconPulse},      {50, 50.0f / 300.0f, a, HUDDetention::kIconPulse},
        {150, 0.5f, half, HUDDetention::kIconPulse}, {250, 250.0f / 300.0f, b, HUDDetention::kIconLevel2},
        {900, 1.0f, b, HUDDetention::kIconLevel2},
    };
    for (const auto& c : cases) {
        // The phase stays in the meter from one Step to the next, so each row starts from zero.
        meter.m_fPhase = 0.0f;
        const HUDDetention::Frame f = meter.Step(c.points, false);
        EXPECT_NEAR(f.fill, c.fill, 1e-5f) << c.points;
        EXPECT_NEAR(f.fillAngle, c.fill, 1e-5f) << c.points;
        EXPECT_TRUE(SameRgb(f.gauge, c.colour)) << c.points;
        EXPECT_EQ(f.iconTarget, c.icon) << c.points;
    }
    // Without points and unseen the pulse rests; seen, it runs at full pace.
    meter.m_fPhase = 0.0f;
    meter.Step(0, false);
    EXPECT_EQ(meter.m_fPhase, 0.0f);
    meter.Step(0, true);
    EXPECT_EQ(meter.m_fPhase, 30.0f);
}

TEST_F(TroubleMeter, MessageSpacingAndFade) {
    meter.SetPunishmentPointsAddedMessage("CRIME_FIGHT", 10, false);
    EXPECT_STREQ(meter.GetLastCrimeName(), "CRIME_FIGHT");
    // Two seconds on, the first message is still showing, so an unforced one is dropped and a
    // forced one takes its place.
    CTimer::m_snTimeInMilliseconds += 2000;
    meter.SetPunishmentPointsAddedMessage("CRIME_PRANK", 5, false);
    EXPECT_STREQ(meter.GetLastCrimeName(), "CRIME_FIGHT") << "dropped while the first shows";
    meter.SetPunishmentPointsAddedMessage("CRIME_PRANK", 5, true);
    EXPECT_STREQ(meter.GetLastCrimeName(), "CRIME_PRANK") << "unless forced";
    EXPECT_EQ(meter.GetLastPoints(), 5);
    // A null name changes nothing even when forced: the points stay at 5, not 7.
    meter.SetPunishmentPointsAddedMessage(nullptr, 7, true);
    EXPECT_EQ(meter.GetLastPoints(), 5);

    // The fade takes its time in seconds. The clock has not moved since the forced message, so
    // this is the moment that message began.
    const float start = float(CTimer::m_snTimeInMilliseconds) * 0.001f;
    EXPECT_NEAR(meter.MessageFade(start), 0.0f, 1e-4f);
    EXPECT_NEAR(meter.MessageFade(start + 0.6f), 1.0f, 1e-3f);
    EXPECT_GT(meter.MessageFade(start + 2.0f), 0.0f);
    EXPECT_EQ(meter.MessageFade(start + 3.0f), 0.0f);
    // One millisecond past the three seconds at which the fade is back to zero, so an unforced
    // message is taken again.
    CTimer::m_snTimeInMilliseconds += 3001;
    meter.SetPunishmentPointsAddedMessage("CRIME_FIGHT", 1, false);
    EXPECT_STREQ(meter.GetLastCrimeName(), "CRIME_FIGHT") << "free again once the message is gone";
}

class NoHud final : public IHudMenus {
public:
    bool HudSwitchedOn() const override { return on; }
    bool on = true;
};

class Minigame final : public IMinigameService {
public:
    bool MinigameActive() override { return active; }
    bool active = false;
};

class HealthRings : public ::testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
        SetHudMenus(&menus);
        SetMinigameService(&minigame);
        // The global array will point at a member of this fixture, so the old pointer is kept and
        // put back before that member goes away.
        savedWeapons = CHud::m_HUDComponentPtrArray[HUDComponentEnum::WEAPONS];
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::WEAPONS] = &weapons;
    }
    void TearDown() override {
        SetHudMenus(nullptr);
        SetMinigameService(nullptr);
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::WEAPONS] = savedWeapons;
        // Border mode is global too; it is cleared here in case a test stops before clearing it
        // itself.
        g_CameraManager.m_bBorderMode = false;
        for (CPed* ped : peds) delete ped;
    }
    // The fixture owns each ped made here and deletes it in TearDown, so tests must not delete
    // them.
    CPed* Ped(int type) {
        CPed* ped = new CPed;
        ped->m_nPedType = type;
        peds.push_back(ped);
        return ped;
    }
    NoHud menus;
    Minigame minigame;
    HUDWeapons weapons;
    HUDComponent* savedWeapons = nullptr;
    std::vector<CPed*> peds;
};

// A mark or a grapple on the player asks for a ring. The no-ring flag overrides the mark, and
// neither player type gets a ring whatever else is set.
TEST_F(HealthRings, WhoGetsARing) {
    CPed* player = Ped(PedTypeEnum::PLAYER1);
    const struct {
        const char* what;
        int type;
        bool marked, noRing, grapples;
        bool ring;
    } cases[] = {
        {"a plain ped", PedTypeEnum::NERD, false, false, false, false},
        {"marked", PedTypeEnum::NERD, true, false, false, true},
        {"grappling the player", PedTypeEnum::JOCK, false, false, true, true},
        {"marked but for none", PedTypeEnum::NERD, true, true, false, false},
        {"the player, marked", PedTypeEnum::PLAYER1, true, false, false, false},
        {"the second player, grappling", PedTypeEnum::PLAYER2, false, false, true, false},
    };
    for (const auto& c : cases) {
        CPed* ped = Ped(c.type);
        ped->m_PedFlags.Set(kPedFlagHealthRing, c.marked);
        ped->m_PedFlags.Set(HUDEntityHealth::kNoRingFlag, c.noRing);
        if (c.grapples) ped->m_pGrappleTarget = player;
        EXPECT_EQ(HUDEntityHealth::WantsRing(*ped, player), c.ring) << c.what;
    }
}

// Each cause is switched off before the next is switched on, so every true result comes from one
// cause alone. The first check shows that nothing suppresses the rings to begin with.
TEST_F(HealthRings, NoneAtAllUnderTheseScreens) {
    EXPECT_FALSE(HUDEntityHealth::Suppressed());
    menus.on = false;
    EXPECT_TRUE(HUDEntityHealth::Suppressed()) << "the HUD switched off";
    menus.on = true;
    g_CameraManager.m_bBorderMode = true;
    EXPECT_TRUE(HUDEntityHealth::Suppressed()) << "wide-screen borders";
    g_CameraManager.m_bBorderMode = false;
    weapons.m_nFirstPersonMode = 2;
    EXPECT_TRUE(HUDEntityHealth::Suppressed()) << "the viewfinder";
    weapons.m_nFirstPersonMode = 0;
    minigame.active = true;
    EXPECT_TRUE(HUDEntityHealth::Suppressed()) << "a minigame";
}

TEST_F(HealthRings, RatioOfPedsAndNothingLeft) {
    CPed* ped = Ped(PedTypeEnum::NERD);
    ped->m_fMaxHealth = 200.0f;
    const struct {
        float health;
        bool ring;
        float ratio;
    } cases[] = {{200.0f, true, 1.0f}, {50.0f, true, 0.25f}, {0.0f, false, 0.0f}, {-5.0f, false, 0.0f}};
    for (const auto& c : cases) {
        ped->m_fHealth = c.health;
        // No row expects -1, so a Ratio that returned true without writing its result would show
        // up. For 50 of 200 health it must write 0.25.
        float ratio = -1.0f;
        EXPECT_EQ(HUDEntityHealth::Ratio(ped, ratio), c.ring) << c.health;
        if (c.ring) {
            EXPECT_FLOAT_EQ(ratio, c.ratio);
        }
    }
    ped->m_fMaxHealth = 0.0f;
    float ratio = 0.0f;
    EXPECT_FALSE(HUDEntityHealth::Ratio(ped, ratio)) << "no maximum, no ring";
}

}  // namespace
