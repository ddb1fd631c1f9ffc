// The world conditions: stored sizes and defaults, the front end's window,
// the script save word on the left, mission counts, liquids, the balance
// beam's sides, point lists looked up again, and the caches that ignore the
// image.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/registry/StoredLayout.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/ConditionStoredSizes.h"
#include "game/actiontree/conditions/WorldConditions.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/FrontEndActivity.h"
#include "game/core/GameState.h"
#include "game/core/VisibleArea.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/SeasonManager.h"
#include "game/visuals/ReflectionManager.h"
#include "game/visuals/Weather.h"
#include "game/weapons/PropAnim.h"
#include "game/actiontree/tracks/PropTracks.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"
#include "support/WorldTestSupport.h"

namespace {

// A world with one player ped, reachable both as the context's ped and as the world's player, so
// conditions that start from either see the same object. The tests set fields on that ped or on
// global state and then call Match. The rig undoes only its two ped pointers: a test that changes
// the clock, a save word or a manager must put it back itself.
struct WorldRig {
    WorldRig() {
        test_world::StartPoolsAndWorld();
        player = new CPlayerPed;
        player->m_nPedType = PedTypeEnum::PLAYER1;
        CWorld::Player.m_pPed = player;
        context.m_Ped = player;
    }
    ~WorldRig() {
        // Both pointers are cleared before the delete. The context member is destroyed only after
        // this body has run, so it would otherwise still hold a freed ped.
        context.m_Ped = nullptr;
        CWorld::Player.m_pPed = nullptr;
        delete player;
    }
    CPlayerPed* player;
    ActionContext context;
};

TEST(WorldConditionLayouts, StoredSizesDefaultsAndCachesThatIgnoreTheImage) {
    ExpectConditionStoredSizes({{"IsTagDrawing", 4},         {"IsDayTime", 4},          {"FrontEndActive", 16},
                        {"IsMiniObjectiveComplete", 8}, {"ScriptSaveData", 16},  {"IsPlayerFacingMirror", 8},
                        {"IsNISorCutsceneRunning", 12}, {"MissionAvailable", 8}, {"TargetPropClearOfPeds", 12},
                        {"BeamLateralPosition", 8},   {"BeamLateralDeviation", 12}, {"CheckWeather", 8},
                        {"FindSurface", 16},          {"FindSnow", 8},           {"CanSecondaryMissionPlay", 12},
                        {"TargetProxyProp", 20},      {"MissionSuccessCount", 20}, {"OnMission", 8},
                        {"Season", 12},               {"SurfaceGrade", 12},      {"LastSurfaceOn", 8},
                        {"VisibleArea", 8},           {"NearPoint", 16},         {"InTriggerVolumeOfType", 8}, {"CanPropSetUsageState", 8}, {"PropFlags", 8},
                        {"PlayerInTriggerVolume", 8}, {"InTriggerVolume", 8},    {"SurfaceHardness", 8},
                        {"LiquidType", 8},            {"LiquidLevel", 12}});
    // The registry picks the class from the name, and the static casts below rely on that pairing.
    // Reset is not called, so the values checked are those a freshly created condition has.
    std::unique_ptr<TrackOrCondition> made(Condition::m_ConditionRegistry.Create(ActionTreeName("Season")));
    EXPECT_EQ(static_cast<ConditionSeason*>(made.get())->m_bOutdoorsOnly, 1);
    EXPECT_EQ(static_cast<ConditionSeason*>(made.get())->m_nSeason, 3);
    made.reset(Condition::m_ConditionRegistry.Create(ActionTreeName("LiquidLevel")));
    EXPECT_EQ(static_cast<ConditionLiquidLevel*>(made.get())->m_fHeight, -0.8f);
    EXPECT_EQ(static_cast<ConditionLiquidLevel*>(made.get())->m_Operator, 4);

    // The cached index at 16 is the constructor's -2 whatever the image says.
    const uint8_t image[20] = {0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 9};
    ConditionMissionSuccessCount loaded;
    // An assert, because the field checks below mean nothing if the image was not read.
    ASSERT_TRUE(ReadStoredImage(ConditionMissionSuccessCount::s_StoredLayout, &loaded, image, sizeof image, 0,
                                sizeof image, nullptr));
    // Words are stored high byte first: bytes 4 to 7 are 0 0 0 3 and give 3, bytes 8 to 11 give 5.
    EXPECT_EQ(loaded.m_nCount, 3);
    EXPECT_EQ(loaded.m_Operator, 5);
    // The image's last word holds 9, which must not get through. The value -2 stands for a name
    // not looked up yet, and differs from the -1 that a failed lookup leaves.
    EXPECT_EQ(loaded.m_nCachedIndex, -2);
}

TEST(WorldConditions, FrontEndWindowEndsExactlyAtItsSeconds) {
    WorldRig rig;
    ConditionFrontEndActive c;
    c.Reset();
    FrontEndActivity::ms_dwLastTimeActive = 5000;
    FrontEndActivity::ms_bLastActiveWasSelect = true;
    // The default window is one second and its end is exclusive: 5999 - 5000 = 999 ms still
    // matches, 6000 - 5000 = 1000 ms does not.
    CTimer::m_snTimeInMilliseconds = 5999;
    EXPECT_TRUE(c.Match(&rig.context));
    CTimer::m_snTimeInMilliseconds = 6000;
    EXPECT_FALSE(c.Match(&rig.context));
    // Back to 500 ms, well inside the window, so from here on only the select flag decides the
    // result.
    CTimer::m_snTimeInMilliseconds = 5500;
    c.m_bAfterSelect = 0;
    EXPECT_FALSE(c.Match(&rig.context));  // left with a select, only back-outs asked for
    FrontEndActivity::ms_bLastActiveWasSelect = false;
    EXPECT_TRUE(c.Match(&rig.context));
    // These are statics that outlive the rig, so they go back to zero for the tests that follow.
    FrontEndActivity::ms_dwLastTimeActive = 0;
    CTimer::m_snTimeInMilliseconds = 0;
}

TEST(WorldConditions, ScriptSaveDataPutsTheStoredValueOnTheLeft) {
    WorldRig rig;
    ConditionScriptSaveData c;
    c.m_nSlot = 4;
    c.m_Operator = 2;
    c.m_nValue = 5;
    // The pair of values fixes the operand order: with the stored value on the left, 5 < 6 holds
    // and 5 < 4 does not. Swapped operands would turn both results round.
    CWorld::Player.m_aScriptSaveData[4] = 6;
    EXPECT_TRUE(c.Match(&rig.context));  // 5 < 6
    CWorld::Player.m_aScriptSaveData[4] = 4;
    EXPECT_FALSE(c.Match(&rig.context));
    // A slot outside the save words is read as nothing.
    for (const int slot : {-1, CPlayerInfo::kNumScriptSaveSlots}) {
        // The two slots tried are the nearest invalid ones, just below the first word and just
        // past the last.
        c.m_nSlot = slot;
        c.m_Operator = 1;
        EXPECT_FALSE(c.Match(&rig.context)) << slot;
    }
    CWorld::Player.m_aScriptSaveData[4] = 0;
}

TEST(WorldConditions, MissionCountsWithAndWithoutAName) {
    WorldRig rig;
    ConditionMissionSuccessCount c;
    c.Reset();
    c.m_Operator = 0;
    // The count is refreshed and then read back as the expected value, so the test does not depend
    // on which missions are loaded. Operator 0 is equality: total matches and total + 1 does not.
    g_MissionMgr.UpdateSuccessCount();
    const int total = g_MissionMgr.GetTotalSuccessCount();
    c.m_nCount = total;
    EXPECT_TRUE(c.Match(&rig.context));
    c.m_nCount = total + 1;
    EXPECT_FALSE(c.Match(&rig.context));
    // A name no mission has: false, and looked up once.
    c.m_Mission = ActionTreeName("NoSuchErrandOfOurs");
    EXPECT_FALSE(c.Match(&rig.context));
    // The index is what shows that the lookup took place: it has moved from -2, not tried, to -1,
    // tried and not found.
    EXPECT_EQ(c.m_nCachedIndex, -1);

    ConditionOnMission on;
    on.m_Mission = ActionTreeName("NoSuchErrandOfOurs");
    EXPECT_FALSE(on.Match(&rig.context));
    ConditionMissionAvailable available;
    EXPECT_FALSE(available.Match(&rig.context));  // no name
}

TEST(WorldConditions, LiquidTypeZeroMeansAnyLiquid) {
    WorldRig rig;
    ConditionLiquidType type;
    type.m_nValue = 0;
    // Zero accepts any kind of liquid but still needs the ped to be in one, and the in-liquid flag
    // is not set yet.
    EXPECT_FALSE(type.Match(&rig.context));
    rig.player->m_nPhysicsFlagsA |= CPhysical::kPfaInLiquid;
    rig.player->m_nLiquidKind = 2;
    EXPECT_TRUE(type.Match(&rig.context));
    type.m_nValue = 1;
    EXPECT_FALSE(type.Match(&rig.context));
    type.m_nValue = 2;
    EXPECT_TRUE(type.Match(&rig.context));

    ConditionLiquidLevel level;
    level.Reset();
    // The level is the ped's height less the surface's, compared with the default of -0.8. Here 9
    // - 10 = -1 is deep enough, while with the surface at 9.5 the result is -0.5 and fails.
    rig.player->SetPosition(CVector(0, 0, 9.0f));
    rig.player->m_fLiquidSurfaceHeight = 10.0f;  // one metre under
    EXPECT_TRUE(level.Match(&rig.context));
    rig.player->m_fLiquidSurfaceHeight = 9.5f;
    EXPECT_FALSE(level.Match(&rig.context));
    rig.player->m_nPhysicsFlagsA = 0;
    EXPECT_FALSE(level.Match(&rig.context));
}

TEST(WorldConditions, BeamSidesAndTheDeviationMadeAbsolute) {
    WorldRig rig;
    ConditionBeamLateralPosition side;
    ConditionBeamLateralDeviation deviation;
    // Negative on purpose: Match makes the distance positive in the condition itself, which the
    // check for 0.3 further down confirms. Matching therefore changes this object.
    deviation.m_fDistance = -0.3f;
    deviation.m_Operator = 3;  // further off than 0.3
    EXPECT_FALSE(side.Match(&rig.context));  // not on a beam

    // While this flag is set the side value is not examined, so even 7, which is no side, matches.
    rig.player->m_PedFlags.Set(121, true);  // touching: either side holds
    for (const int s : {0, 1, 7}) {
        side.m_nValue = s;
        EXPECT_TRUE(side.Match(&rig.context)) << s;
    }
    rig.player->m_PedFlags.Set(121, false);
    rig.player->m_PedFlags.Set(141, true);
    rig.player->m_fBeamHeading = 0.0f;  // the beam runs along +y; right is +x
    rig.player->m_vecBeamPosition = CVector(0, 0, 0);
    // With the beam along +y only the x difference counts as lateral: 0.5 to the right, whatever
    // the 2 along the beam and the 1 in height. That makes side 1 true, and 0.5 is further off
    // than 0.3.
    rig.player->m_vecBeamPoint = CVector(0.5f, 2.0f, 1.0f);
    side.m_nValue = 1;
    EXPECT_TRUE(side.Match(&rig.context));
    side.m_nValue = 0;
    EXPECT_FALSE(side.Match(&rig.context));
    // Once the side is worked out from the beam, a value that names neither side fails, unlike in
    // the touching case above.
    side.m_nValue = 2;
    EXPECT_FALSE(side.Match(&rig.context));
    EXPECT_TRUE(deviation.Match(&rig.context));
    EXPECT_EQ(deviation.m_fDistance, 0.3f);

    // Another ped's context never reads the player's beam.
    CPed other;
    ActionContext elsewhere;
    elsewhere.m_Ped = &other;
    // The same value that matched for the player, so the false result comes from whose context it
    // is.
    side.m_nValue = 1;
    EXPECT_FALSE(side.Match(&elsewhere));
    elsewhere.m_Ped = nullptr;
}

TEST(WorldConditions, NearPointLooksAnUnknownListUpAgain) {
    WorldRig rig;
    const char name[] = "NoListOfOurs";
    ConditionNearPoint c;
    c.m_ListName = ActionTreeString(name);
    c.m_fRadius = 100.0f;
    EXPECT_FALSE(c.Match(&rig.context));
    // A failed lookup leaves -1, and asking again from that state must still answer false.
    EXPECT_EQ(c.m_nCachedIndex, -1);
    EXPECT_FALSE(c.Match(&rig.context));
}

TEST(WorldConditions, SeasonWeatherAreaAndSlope) {
    WorldRig rig;
    ConditionSeason season;
    season.Reset();
    // The outdoors test is on by default. It is switched off so that the player's surroundings
    // cannot affect the season checks.
    season.m_bOutdoorsOnly = 0;
    // The season manager is global, so its chapter is kept here and restored below. The checks
    // between are EXPECTs, which do not leave the test early and skip the restore.
    const uint8_t chapter = g_SeasonManager.m_nChapter;
    g_SeasonManager.m_nChapter = 3;  // spring
    season.m_nSeason = SeasonManager::SPRING;
    EXPECT_TRUE(season.Match(&rig.context));
    season.m_nSeason = SeasonManager::WINTER;
    EXPECT_FALSE(season.Match(&rig.context));
    g_SeasonManager.m_nChapter = chapter;

    ConditionCheckWeatherType weather;
    weather.m_nWeather = 3;
    Weather::WeatherType = 3;
    EXPECT_TRUE(weather.Match(&rig.context));
    Weather::WeatherType = 0;
    EXPECT_FALSE(weather.Match(&rig.context));

    ConditionSurfaceGrade grade;
    grade.Reset();  // at least 45 degrees
    rig.player->m_vecGroundNormal = CVector(0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(grade.Match(&rig.context));
    // A unit vector, as 0.64 + 0.36 = 1. The slope is the angle from vertical, acos(0.6), about 53
    // degrees, which is past the default 45.
    rig.player->m_vecGroundNormal = CVector(0.8f, 0.0f, 0.6f);  // 53 degrees
    EXPECT_TRUE(grade.Match(&rig.context));
    // The arc cosine of a number above 1 is NaN, and NaN equals nothing, so the equality with 0
    // degrees below holds only if the value is limited first.
    rig.player->m_vecGroundNormal = CVector(0.0f, 0.0f, 1.0000001f);  // a hair past vertical: flat, not NaN
    grade.m_Operator = 0;
    grade.m_fAngle = 0.0f;
    EXPECT_TRUE(grade.Match(&rig.context));
}

TEST(WorldConditions, MirrorFacingNeedsTheAngleAndTheHeadInsideTheBox) {
    WorldRig rig;
    // Without a skeleton his head is where he stands: raised to a head's height.
    rig.player->SetPosition(CVector(0, 0, 1.5f));
    ConditionIsPlayerFacingMirror c;
    c.Reset();  // 10 degrees: facing below -cos(10) = -0.985
    EXPECT_FALSE(c.Match(&rig.context));  // no mirror
    // A mirror on the wall y = 1 before the player, facing him; the camera
    // (at the origin) stands in its zone.
    const std::string area = VisibleAreaEnum::GetName(CGameState::currArea);
    // The first twelve numbers are the mirror's corners: x from -1 to 1, z from 0.5 to 2.5, all at
    // y = 1. His head at 1.5 is level with the middle. The area name comes from the current area
    // so that the mirror belongs where the test runs.
    const std::string line = "-1 1 2.5  1 1 2.5  -1 1 0.5  1 1 0.5  " + area + " -5 -5 5 0.9 -1 3 0 20 3 -3 15 0\n";
    ReflectionManager::LoadFromText(line.data(), line.size(), "mirrors.dat");
    // One frame in order: look for a mirror, draw its scene if there is one, then ask the
    // condition. Captures are by reference, so each call sees the player's latest heading and
    // position.
    auto frame = [&] {
        const bool mirror = ReflectionManager::CheckForMirrors();
        if (mirror) ReflectionManager::RenderReflectedScene();
        return c.Match(&rig.context);
    };
    EXPECT_TRUE(frame()) << "looking into it from within the box before it";
    // 0.2 radians is about 11.5 degrees, so the facing is -cos(11.5) = -0.980, which is not below
    // the -0.985 limit.
    rig.player->SetHeading(0.2f);  // turned 11 degrees away
    EXPECT_FALSE(frame());
    // Facing the mirror squarely again, so that the next failure is due to the position alone.
    rig.player->SetHeading(0.0f);
    rig.player->SetPosition(CVector(0, -0.5f, 1.5f));  // stepped back out of the box
    EXPECT_FALSE(frame());
    // Drops the mirror loaded above and leaves the manager created again for later tests.
    ReflectionManager::Destroy();
    ReflectionManager::Create();
}

TEST(WorldConditions, ScenesTaggingAndStealthReadTheirFlags) {
    WorldRig rig;
    ConditionIsNISorCutsceneRunning scenes;
    scenes.Reset();
    EXPECT_FALSE(scenes.Match(&rig.context));
    CCutsceneMgr::ms_running = true;
    EXPECT_TRUE(scenes.Match(&rig.context));
    // The cutscene is still running; with its option off it no longer counts.
    scenes.m_bCutscenes = 0;
    EXPECT_FALSE(scenes.Match(&rig.context));
    CCutsceneMgr::ms_running = false;

    HUDTaggingMeter* meter = HUDTaggingMeter::Get();
    ASSERT_NE(meter, nullptr);
    ConditionIsTagDrawing drawing;
    meter->StartDrawing(2);
    EXPECT_TRUE(drawing.Match(&rig.context));
    // Marked visible first so that the next call has a shown meter to hide.
    meter->m_bVisible = true;
    meter->SetVisibility(false);  // the paint fades out: no longer drawing
    EXPECT_FALSE(drawing.Match(&rig.context));
    meter->Clear();

    // The stealth prop is the player's, whoever asks.
    ConditionPlayerIsInStealthProp stealth;
    // This context is never given a ped, so a match can only come through the world's player.
    ActionContext noPed;
    rig.player->m_bInStealthProp = true;
    EXPECT_TRUE(stealth.Match(&noPed));
    rig.player->m_bInStealthProp = false;
    EXPECT_FALSE(stealth.Match(&noPed));
}

TEST(WorldConditions, PropTestsNeedATargetProp) {
    WorldRig rig;
    ConditionIsTargetProp isProp;
    ConditionCanPropSetUsageState usage;
    ConditionTargetPropClearOfPeds clear;
    clear.Reset();
    EXPECT_FALSE(isProp.Match(&rig.context));
    EXPECT_FALSE(usage.Match(&rig.context));
    EXPECT_FALSE(clear.Match(&rig.context));
    CPropAnim* prop = new CPropAnim;
    rig.player->m_PedTarget.SetTarget(prop);
    rig.player->m_pTargetProp = prop;
    EXPECT_TRUE(isProp.Match(&rig.context));
    EXPECT_FALSE(usage.Match(&rig.context)) << "only the holder frees it";
    usage.m_nState = PROP_USAGE_IN_USE_BY_PLAYER;
    // The expected value is asked of the ped itself, since taking a free prop depends on its being
    // a player.
    EXPECT_EQ(usage.Match(&rig.context), rig.player->IsPlayer()) << "a player takes a free prop";
    EXPECT_FALSE(clear.Match(&rig.context));  // no socket named, none kept on the ped
    // Both references to the prop are cleared before it is deleted, so the ped holds no freed
    // pointer when the rig takes it down.
    rig.player->m_PedTarget.SetTarget(nullptr);
    rig.player->m_pTargetProp = nullptr;
    delete prop;
}

// The prop's flag words, read by the condition and written by the track,
// for the context's own prop; an index past the 23 words reads false and
// writes nothing.
TEST(WorldConditions, PropFlagsReadAndWriteTheContextPropsWords) {
    test_world::StartPoolsAndWorld();
    EnsureRegistries();
    CPropAnim* prop = new CPropAnim;
    ActionContext context;
    // The context has a prop and no ped, which shows that the condition and the track work from
    // the prop alone.
    context.m_PropAnim = prop;
    ConditionPropFlags flag;
    PropFlagsTrack write;
    write.Reset();
    EXPECT_EQ(write.m_nIndex, PropFlag::kUsed);
    for (int index : {PropFlag::kLockerStored, PropFlag::kSpare22}) {
        SCOPED_TRACE(index);
        flag.m_nIndex = index;
        write.m_nIndex = index;
        // Each flag starts clear, so the later true result comes from the track's write and not
        // from an earlier state.
        EXPECT_FALSE(flag.Match(&context));
        write.m_nValue = 1;
        EXPECT_FALSE(write.Begin(&context)) << "done at once";
        EXPECT_TRUE(flag.Match(&context));
        write.m_nValue = 0;
        write.Begin(&context);
        EXPECT_FALSE(flag.Match(&context));
    }
    for (int index : {-1, CPropFlags::kCount}) {
        // The indices are one below the first word and one past the last. The track writes 1
        // first, so a false reading afterwards is not just an untouched zero in a valid word.
        flag.m_nIndex = write.m_nIndex = index;
        write.m_nValue = 1;
        write.Begin(&context);
        EXPECT_FALSE(flag.Match(&context)) << index;
    }
    context.m_PropAnim = nullptr;
    EXPECT_FALSE(flag.Match(&context));
    delete prop;
}

TEST(WorldConditions, NamedTriggersNeedANameThatExists) {
    WorldRig rig;
    ConditionPlayerInTriggerVolume player;
    ConditionInTriggerVolume own;
    EXPECT_FALSE(player.Match(&rig.context));  // no name
    const char name[] = "NoTriggerOfOurs";
    own.m_TriggerName = ActionTreeString(name);
    EXPECT_FALSE(own.Match(&rig.context));
}

TEST(WorldConditions, ATreeLoadsTheImagesWithTheirTextsAndFreshCaches) {
    EnsureRegistries();
    // The number after each type is a byte offset in the stored image. The 7 at offset 12 and the
    // 9 at offset 16 sit where the cached indices are, and must not survive loading.
    const char* text = R"(
condition near  NearPoint text 4 "LampRow" f32 8 3.0 s32 12 7
condition count MissionSuccessCount s32 4 2 s32 8 3 s32 16 9
bank Road {
  leaf Lamps if near
  leaf Counted if count
}
)";
    std::string error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(test_trees::CompileTreeText(text, "Road.cat", &error));
    ASSERT_TRUE(tree) << error;
    ConditionGroup* lamps = tree->GetChild(0)->GetConditionGroup();
    ConditionGroup* counted = tree->GetChild(1)->GetConditionGroup();
    ASSERT_TRUE(lamps != nullptr && counted != nullptr);
    // The dynamic casts check that the tree built the right class for each name; a wrong one gives
    // null and stops at the assert.
    auto* near = dynamic_cast<ConditionNearPoint*>(lamps->GetCondition(0));
    auto* count = dynamic_cast<ConditionMissionSuccessCount*>(counted->GetCondition(0));
    ASSERT_TRUE(near != nullptr && count != nullptr);
    EXPECT_STREQ(near->m_ListName.GetString(), "LampRow");
    EXPECT_EQ(near->m_fRadius, 3.0f);
    // This condition starts at -1, the same value a failed lookup leaves, so an unknown list is
    // tried again. The mission count starts at -2 instead, which keeps "not tried" apart from "not
    // found".
    EXPECT_EQ(near->m_nCachedIndex, -1);
    EXPECT_EQ(count->m_nCount, 2);
    EXPECT_EQ(count->m_Operator, 3);
    EXPECT_EQ(count->m_nCachedIndex, -2);
}

}  // namespace
