#include <gtest/gtest.h>

#include "support/PlainHudComponent.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/input/Pads.h"
#include "game/actiontree/tracks/HudTracks.h"
#include "game/core/Pools.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMoney.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/peds/Ped.h"
#include "game/visuals/ChannelFilter.h"
#include "game/world/World.h"
#include "support/StandIns.h"

namespace {

struct HudRig {
    HudRig() { CPools::Initialise(); }
    ~HudRig() {
        CTimer::m_snTimeInMilliseconds = savedClock;
        CChannelFilter::m_bDizzynessEnable = false;
        CChannelFilter::m_rDizzynessStrength = 0.0f;
    }
    uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    ActionContext context;
};

// The ped's blip stays on the radar while the track runs and goes at its
// end; point blips naming no list ("NONE" or null) and the types that blip
// nothing add none.
TEST(HudTracks, RadarBlipKeepsItsBlipUntilTheEnd) {
    HudRig rig;
    CPed* ped = new CPed;
    ASSERT_TRUE(ped);
    rig.context.m_Ped = ped;
    AddRadarBlipTrack track;
    track.Reset();
    track.m_BlipType = 6;
    track.m_Icon = 9;
    track.Begin(&rig.context);
    ASSERT_NE(track.m_Blip, -1);
    const int given = track.m_Blip;
    const RadarBlip* blip = HUDRadar::Blip(given);
    ASSERT_TRUE(blip);
    EXPECT_EQ(blip->icon, 9);
    EXPECT_TRUE(track.Update(0.5f));
    EXPECT_NE(HUDRadar::Blip(given), nullptr);
    track.End();
    EXPECT_EQ(track.m_Blip, -1);
    EXPECT_EQ(HUDRadar::Blip(given), nullptr);

    static const char kNone[] = "NONE";
    for (uint32_t type : {4u, 5u, 0u, 3u, 7u, 14u}) {
        AddRadarBlipTrack nothing;
        nothing.Reset();
        nothing.m_BlipType = type;
        if (type == 5) nothing.m_PointListName.SetString(kNone);
        nothing.Begin(&rig.context);
        EXPECT_EQ(nothing.m_Blip, -1) << type;
        nothing.End();
    }
    delete ped;
}

// The dizzy filter fades in from where it was, holds and fades out; all
// times 0 set the strength at once; a node cut short leaves it on.
TEST(HudTracks, DizzyFilterFadesInHoldsAndFadesOut) {
    HudRig rig;
    CTimer::m_snTimeInMilliseconds = 1000;
    ScreenFxDizzyTrack track;
    track.Reset();
    track.m_fStrength = 100.0f;
    track.Begin(&rig.context);
    EXPECT_TRUE(CChannelFilter::m_bDizzynessEnable);
    EXPECT_EQ(CChannelFilter::m_aDizzynessColour[0], 65);
    const struct {
        uint32_t ms;
        float strength;
        bool running;
    } steps[] = {{500, 50.0f, true},   {1000, 100.0f, true}, {1500, 100.0f, true},
                 {2000, 100.0f, true}, {2500, 50.0f, true},  {3000, 0.0f, false}};
    for (const auto& s : steps) {
        CTimer::m_snTimeInMilliseconds = 1000 + s.ms;
        EXPECT_EQ(track.Update(0.0f), s.running) << s.ms;
        EXPECT_NEAR(CChannelFilter::m_rDizzynessStrength, s.strength, 1e-3f) << s.ms;
    }
    track.End();
    EXPECT_FALSE(CChannelFilter::m_bDizzynessEnable);

    ScreenFxDizzyTrack atOnce;
    atOnce.Reset();
    atOnce.m_FadeInMs = atOnce.m_HoldMs = atOnce.m_FadeOutMs = 0;
    atOnce.m_fStrength = 7.0f;
    atOnce.Begin(&rig.context);
    EXPECT_FALSE(atOnce.Update(0.0f));
    EXPECT_EQ(CChannelFilter::m_rDizzynessStrength, 7.0f);
    atOnce.End();
    EXPECT_TRUE(CChannelFilter::m_bDizzynessEnable);  // cut short at a non-zero strength
}

// Without an end time the rumble runs for 300 s of track time; the end
// stops it. Other peds than the player do not rumble.
TEST(HudTracks, ForceFeedbackRumblesPadZeroUntilItsTimeIsUp) {
    HudRig rig;
    CPed* const savedPlayer = CWorld::Player.m_pPed;
    CPed player, other;
    CWorld::Player.m_pPed = &player;
    rig.context.m_Ped = &other;
    VibrationTrack track;
    track.Reset();
    track.m_Strength = 400;
    track.Begin(&rig.context);
    EXPECT_EQ(track.m_fTimeLeft, 300.0f);
    Platform_PadStopVibration(0);
    EXPECT_TRUE(track.Update(1.0f));
    EXPECT_EQ(CPads::GetPad(0)->GetVibrationTimeLeft(), 0);
    rig.context.m_Ped = &player;
    EXPECT_TRUE(track.Update(1.0f));
    EXPECT_GT(CPads::GetPad(0)->GetVibrationTimeLeft(), 0);
    EXPECT_GT(CPads::GetPad(0)->GetVibrationIntensity(), 128);  // the stored 400, held to a byte
    EXPECT_FALSE(track.Update(298.0f));
    track.End();
    EXPECT_EQ(CPads::GetPad(0)->GetVibrationTimeLeft(), 0);

    VibrationTrack timed;
    timed.Reset();
    timed.m_fTimeStart = 0.5f;
    timed.m_fTimeEnd = 2.0f;
    timed.Begin(&rig.context);
    EXPECT_EQ(timed.m_fTimeLeft, 1.5f);
    CWorld::Player.m_pPed = savedPlayer;
}

// Flashing with undo puts the element back as it was; the visibility track
// acts at its end; numbers naming no element do nothing.
TEST(HudTracks, ComponentFlashingAndVisibility) {
    HudRig rig;
    PlainHudComponent element;
    HUDComponent*& slot = CHud::m_HUDComponentPtrArray[30];
    HUDComponent* const saved = slot;
    slot = &element;
    HUDComponentFlashingTrack flash;
    flash.Reset();
    flash.m_Component = 30;
    flash.m_bUndo = 1;
    flash.Begin(&rig.context);
    EXPECT_TRUE(element.IsFlashing());
    flash.End();
    EXPECT_FALSE(element.IsFlashing());

    // The money display flashed on stays shown until the undo lets it go,
    // as a script's toggle leaves it.
    HUDMoney money;
    HUDComponent*& moneySlot = CHud::m_HUDComponentPtrArray[HUDComponentEnum::MONEY];
    HUDComponent* const savedMoney = moneySlot;
    moneySlot = &money;
    flash.m_Component = HUDComponentEnum::MONEY;
    flash.Begin(&rig.context);
    EXPECT_TRUE(money.m_bLockedVisible);
    flash.End();
    EXPECT_FALSE(money.m_bLockedVisible);
    moneySlot = savedMoney;

    HUDComponentVisiblityTrack show;
    show.Reset();
    show.m_Component = 30;
    show.Begin(&rig.context);
    EXPECT_FALSE(element.GetVisibility());
    show.End();
    EXPECT_TRUE(element.GetVisibility());
    for (int bad : {-1, 50, 31}) {
        show.m_Component = bad;
        show.End();
        flash.m_Component = bad;
        flash.Begin(&rig.context);
    }
    slot = saved;
}

}  // namespace

#include "game/ai/PathManager.h"
#include "game/areas/DATManager.h"
#include "game/actiontree/tracks/CameraTracks.h"
#include "game/actiontree/tracks/MissionTracks.h"
#include "game/camera/CameraManager.h"
#include "game/hud/HUDStruggleButton.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/progress/Shop.h"

namespace {

// The instant HUD, shop and camera tracks leave their change behind.
TEST(HudTracks, InstantTracksLeaveTheirChange) {
    HudRig rig;
    HUDFlashBlipTrack flash;
    flash.Reset();
    flash.m_Icon = 23;
    const int blip = HUDRadar::SetCoordBlipWithSprite(4, CVector(1.0f, 2.0f, 3.0f), CRGBA(), 1, 23, false);
    ASSERT_NE(blip, -1);
    HUDRadar::ClearExclusiveBlipFlashing(blip);
    ASSERT_EQ(HUDRadar::Blip(blip)->flashUntil, 0u);
    flash.Begin(&rig.context);
    EXPECT_FALSE(flash.Update(0.02f));
    flash.End();
    EXPECT_GT(HUDRadar::Blip(blip)->flashUntil, CTimer::m_snTimeInMilliseconds);
    HUDRadar::ClearBlip(blip);

    HUDSetTagShapeTrack tag;
    tag.m_Shape = 4;
    tag.Begin(&rig.context);
    EXPECT_EQ(HUDTaggingMeter::Get()->GetShape(), 4);

    ShopSetStateTrack shop;
    shop.Reset();
    EXPECT_EQ(shop.m_bKeepNodeAlive, 1);
    shop.m_State = 2;
    shop.Begin(&rig.context);
    EXPECT_EQ(cShop::getInstance().GetState(), 2);
    cShop::getInstance().SetState(0);
}

// The freeze holds the camera at its place through the script camera's
// one-point path, made once and reused.
TEST(HudTracks, CameraFreezeHoldsTheCameraWhereItIs) {
    HudRig rig;
    if (DATManager::ms_pPathPool == nullptr) DATManager::Init();
    const int before = DATManager::ms_pPathPool->GetNoOfUsedSpaces();
    for (int round = 0; round < 2; ++round) {
        CameraFreezeTrack freeze;
        freeze.Reset();
        EXPECT_FALSE(freeze.Begin(&rig.context));
        EXPECT_EQ(DATManager::ms_pPathPool->GetNoOfUsedSpaces(), before + 1);
        const Path* path = PathManager::GetPath("FreezePath");
        ASSERT_TRUE(path);
        ASSERT_EQ(path->Size(), 1);
        EXPECT_EQ(path->GetPoint(0)->m_vecPosition.y, g_CameraManager.GetPosition().y);
    }
}

// Mode 1 blends in and ends in the same frame without the blend-out; mode
// 0 blends out at the end; head tracking without a ped publishes 0.5.
TEST(HudTracks, PelvisBlendAndHeadTrackingValues) {
    HudRig rig;
    CPed ped;
    rig.context.m_Ped = &ped;
    usePelvisForHealthMeterTrack inOnly;
    inOnly.Reset();
    inOnly.m_Mode = 1;
    inOnly.m_fBlendIn = 0.25f;
    inOnly.m_fBlendOut = 0.5f;
    inOnly.Begin(&rig.context);
    EXPECT_FALSE(inOnly.Update(0.02f));
    inOnly.End();
    EXPECT_EQ(ped.m_fBlendValue, 0.0f);
    EXPECT_EQ(ped.m_fBlendRate, 4.0f);

    usePelvisForHealthMeterTrack both;
    both.Reset();
    both.Begin(&rig.context);  // no blend-in: full weight at once
    EXPECT_EQ(ped.m_fBlendValue, 1.0f);
    EXPECT_TRUE(both.Update(0.02f));
    both.End();  // no blend-out: weight and rate 0
    EXPECT_EQ(ped.m_fBlendRate, 0.0f);

    float value = -1.0f;
    ActionContext empty;
    empty.m_pParametricValue = &value;
    HeadtrackGetParametricTrack head;
    head.Reset();
    head.Begin(&empty);
    EXPECT_TRUE(head.Update(0.02f));
    EXPECT_EQ(value, 0.5f);
    ped.m_afHeadTrackParametric[1] = 0.75f;
    rig.context.m_pParametricValue = &value;
    head.m_bFirst = 0;
    head.Begin(&rig.context);
    head.Update(0.02f);
    EXPECT_EQ(value, 0.75f);
}

// The prompt shows for the player only, with "NONE" read as no text.
TEST(HudTracks, StrugglePromptShowsForThePlayer) {
    HudRig rig;
    HUDStruggleButton prompt;
    HUDComponent*& slot = CHud::m_HUDComponentPtrArray[HUDStruggleButton::kSlot];
    HUDComponent* const saved = slot;
    slot = &prompt;
    CPed* const savedPlayer = CWorld::Player.m_pPed;
    CPed player, other;
    CWorld::Player.m_pPed = &player;
    static const char kNone[] = "NONE", kKey[] = "STRUG_PULL";
    StruggleButtonOnTrack on;
    on.Reset();
    on.m_TextKey.SetString(kKey);
    on.m_bFlag[1] = 0;
    on.m_Value = 3;
    rig.context.m_Ped = &other;
    on.Begin(&rig.context);
    on.End();
    EXPECT_FALSE(prompt.GetVisibility());
    rig.context.m_Ped = &player;
    on.End();
    EXPECT_TRUE(prompt.GetVisibility());
    EXPECT_EQ(prompt.m_nButton, 7);
    EXPECT_STREQ(prompt.m_acText, "STRUG_PULL");
    EXPECT_TRUE(prompt.m_bShowCaption);
    EXPECT_FALSE(prompt.m_bRepeatPulse);
    EXPECT_TRUE(prompt.m_bAnimate);
    EXPECT_EQ(prompt.m_nDisplayMode, 3);
    on.m_TextKey.SetString(kNone);
    on.End();
    EXPECT_STREQ(prompt.m_acText, "");

    StruggleButtonOffTrack off;
    off.Reset();
    off.Begin(&rig.context);
    EXPECT_FALSE(off.Update(0.02f));
    off.End();
    EXPECT_FALSE(prompt.GetVisibility());
    EXPECT_STREQ(prompt.m_acText, "NONE") << "hiding resets the prompt";
    slot = saved;
    CWorld::Player.m_pPed = savedPlayer;
}

}  // namespace
