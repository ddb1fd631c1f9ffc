// The errand "TonicRun" on the sample disc, started as a player starts it:
// offered only in the morning, from a quarter past nine until half past
// eleven, at its mark on
// the main street, pressed there, then played objective by objective
// through the game's script and mission updates: a purchase at a shop,
// then the tonic the errand lays in the park, within the countdown. Its pass pays the
// reward and moves the clock on; a countdown that runs out fails it, and
// the restart prompt's B plays it again from its first objective.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "game/ai/AttackObjectives.h"
#include "game/ai/PathObjectives.h"
#include "game/camera/CameraManager.h"
#include "game/areas/PointListManager.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/HUDSocial.h"
#include "game/hud/HUDSocialRules.h"
#include "game/minigames/Minigame.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/progress/Pickups.h"
#include "game/progress/Stats.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/WeaponInventory.h"
#include "game/core/Pools.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/script/commands/PedCommandShared.h"
#include "writers/formats/SampleKinds.h"
#include "SampleMissionScene.h"
#include "TonicRunProbes.h"

namespace sample_tonic_run {

using tonic_run::Bottle;
using tonic_run::kBottleSpot;
using tonic_run::Objective;

// The errand's mark (point list "TonicRunStart").
const CVector kMark(-50.5f, -393.5f, 0.2f);
// Where the loafer is made, at the park fence's gap on the main street,
// and the point of his way he sets off from.
const CVector kLoaferSpot(51.0f, -380.5f, 0.2f);
constexpr int kLoaferFrom = 0;
// Where the gossip stands, east of the mark, and the pad's humiliate action.
const CVector kGossipSpot(-46.5f, -393.5f, 0.2f);
constexpr int kSocialHumiliate = 30;
constexpr int kStatHumiliationLevel = 63;
// The statistic a purchase counts up, the reward and the countdown.
constexpr int kStatItemsBought = 64;
constexpr uint32_t kReward = 800;
constexpr int kCountdownMs = 240000;
// Enough frames for the mission table's offers to be looked at all round.
constexpr int kOfferFrames = 30;

class SampleTonicRun : public SampleMissionScene {
protected:
    void SetUp() override {
        // An ending script's peds go as the game's purge deletes them.
        ScriptResourceHooks hooks;
        hooks.findPed = &GetScriptPed;
        hooks.deletePed = [](unsigned id) { DeletePed(id, kScriptPed); };
        SetScriptResourceHooks(hooks);
        // The tuning tree too: the errand hands out a bat, found there.
        ASSERT_NO_FATAL_FAILURE(StartScene(kMark, &StreetView::StartTuningTree));
        padpress::ReleasePad0();
        m_boughtBefore = CStats::GetAsInt(kStatItemsBought);
    }
    void TearDown() override {
        CStats::SetAsInt(kStatItemsBought, m_boughtBefore);
        CPickups::RemoveAllPickups();
        Minigame::ResetCompletion();
        g_CameraManager.SetBorderMode(false);
        g_ObjectiveSystem.Reset();
        g_MissionObjectiveMgr.Reset();
        // A fight left unfinished leaves no foe's bar for the next scene.
        HUDSecondaryHealthBar::Get().SetVisibility(false);
        EndScene();
        GlobalButes::Shutdown();
        SetScriptResourceHooks({});
    }
    // Frames until `done` holds, at most `frames` of them.
    template <typename Done>
    bool FramesUntil(Done done, int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // The town's world data and the mission table, the main script's first
    // frame run (it sets the morning's clock), and the player on the mark.
    void StartTown() {
        DATManager::LoadDat("town.dat", 0);
        DATManager::InitAfterLoad();
        ASSERT_NE(g_PointListManager.GetPointList("TonicRunStart"), nullptr);
        g_MissionMgr.Init("MissionBank", "Act/Missions.act");
        ASSERT_TRUE(g_MissionMgr.IsInitialised());
        m_mission = g_MissionMgr.FindMission("TonicRun");
        ASSERT_GE(m_mission, 0);
        CStreaming::ms_disableStreaming = true;
        Frame();
        CStreaming::ms_disableStreaming = false;
        m_player->SetPosition(kMark.x, kMark.y, kMark.z);
    }
    bool Offered() const { return g_MissionMgr.FindMissionInstSlot(m_mission) != -1; }

    // Offered at ten in the morning, pressed on the mark, and run until
    // its script asks for the purchase.
    void StartErrand() {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        Clock::ms_nGameClockHours = 10;
        Clock::ms_nGameClockMinutes = 0;
        ASSERT_TRUE(FramesUntil([this] { return Offered(); }, kOfferFrames));
        Frame("Z");
        ASSERT_TRUE(g_MissionMgr.IsMissionRunning(m_mission)) << "the press started it";
        ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_BUY"; })) << Objective();
    }

    // The peds the errand's script made (the loafer, once there is one).
    static std::vector<CPed*> ScriptPeds() {
        std::vector<CPed*> peds;
        for (int i = 0; i < CPools::ms_pPedPool->GetSize(); ++i) {
            CPed* ped = CPools::ms_pPedPool->GetSlot(i);
            if (ped != nullptr && ped->CreatedByScript()) peds.push_back(ped);
        }
        return peds;
    }
    // The gossip the errand makes by the stall.
    static CPed* Gossip() {
        for (CPed* ped : ScriptPeds())
            if ((ped->GetPosition() - kGossipSpot).Magnitude2D() < 1.0f) return ped;
        return nullptr;
    }
    // What the player's humiliation tells the script once its prank is
    // made, with `whom` as his target.
    void Humiliated(CPed* whom) {
        m_player->m_PedTarget.SetTarget(whom);
        m_player->m_PedSocial.PlayerSocialScriptCallback(true, kSocialHumiliate);
        m_player->m_PedTarget.SetTarget(nullptr);
    }
    // The purchase made and the gossip pranked.
    void BuyAndPrank() {
        CStats::AddToInt(kStatItemsBought, 1);
        ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_PRANK"; })) << Objective();
        CPed* gossip = Gossip();
        ASSERT_NE(gossip, nullptr);
        Humiliated(gossip);
    }
    // The purchase made, the gossip pranked and the tonic taken: run until
    // the loafer is off.
    void BuyAndFetch() {
        ASSERT_NO_FATAL_FAILURE(BuyAndPrank());
        ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_FETCH"; })) << Objective();
        CPickup* bottle = Bottle();
        ASSERT_NE(bottle, nullptr) << "the tonic lies in the park";
        bottle->m_bPresent = 0;
        ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_CHASE"; })) << Objective();
    }

    int m_mission = -1;
    int m_boughtBefore = 0;
};

TEST_F(SampleTonicRun, OfferedFromAQuarterPastNineUntilHalfPastElevenOnly) {
    ASSERT_NO_FATAL_FAILURE(StartTown());
    const struct {
        int hour, minute;
        bool offered;
    } cases[] = {{8, 0, false}, {9, 14, false}, {9, 15, true}, {11, 29, true}, {11, 30, false}, {16, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        Clock::ms_nGameClockHours = uint8_t(c.hour);
        Clock::ms_nGameClockMinutes = uint8_t(c.minute);
        // The offers are looked at a few missions a frame.
        for (int i = 0; i < kOfferFrames; ++i) Frame();
        EXPECT_EQ(Offered(), c.offered);
        if (c.offered) {
            EXPECT_EQ(g_MissionMgr.GetRadarIconForActiveMission(m_mission), 2);
        }
    }
}

TEST_F(SampleTonicRun, APurchaseTheParksTonicAndTheLoaferCaughtAndBeatenPassIt) {
    ASSERT_NO_FATAL_FAILURE(StartErrand());
    EXPECT_TRUE(g_ObjectiveSystem.IsObjectiveTimeEnabled()) << "the countdown runs";
    EXPECT_EQ(g_ObjectiveSystem.GetObjectiveDuration(), uint32_t(kCountdownMs));
    EXPECT_EQ(Bottle(), nullptr) << "nothing to fetch before the purchase";
    // Walking about buys nothing.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Objective(), "TONIC_OBJ_BUY");
    EXPECT_TRUE(ScriptPeds().empty()) << "nobody to chase yet";

    // A purchase (what a shop counts as one) and a prank on the gossip
    // move it to the park; the tonic taken, a loafer at the park fence's
    // gap makes off along his way from its start, marked on the radar.
    ASSERT_NO_FATAL_FAILURE(BuyAndFetch());
    const std::vector<CPed*> made = ScriptPeds();
    ASSERT_EQ(made.size(), 2u) << "the gossip and the loafer";
    CPed* loafer = made[0] == Gossip() ? made[1] : made[0];
    EXPECT_LT((loafer->GetPosition() - kLoaferSpot).Magnitude2D(), 0.5f);
    auto* path = ObjectiveCast<FollowPathObjective>(loafer->m_ObjectiveQueue.FindObjectiveOfType(kObjectiveFollowPath));
    ASSERT_NE(path, nullptr) << "he runs along a path";
    EXPECT_EQ(path->m_PathInfo.m_nPointIndex, kLoaferFrom);
    EXPECT_FALSE(HUDSecondaryHealthBar::Get().GetVisibility()) << "no fight yet";

    // Far off, he is not caught.
    m_player->SetPosition(kMark.x, kMark.y, kMark.z);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Objective(), "TONIC_OBJ_CHASE");

    // Caught up with, he turns and fights the player, his health on the
    // secondary bar.
    const CVector at = loafer->GetPosition();
    m_player->SetPosition(at.x + 1.0f, at.y, at.z);
    ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_FIGHT"; })) << Objective();
    auto* attack = ObjectiveCast<AttackPedObjective>(loafer->m_ObjectiveQueue.FindObjectiveOfType(kObjectiveAttackPed));
    ASSERT_NE(attack, nullptr) << "he fights";
    EXPECT_EQ(loafer->m_ObjectiveQueue.FindObjectiveOfType(kObjectiveFollowPath), nullptr) << "and runs no more";
    EXPECT_TRUE(HUDSecondaryHealthBar::Get().GetVisibility());
    EXPECT_EQ(HUDSecondaryHealthBar::Get().GetPed(0), loafer);
    // Without his kit yet, he is handed a bat to fight with.
    ASSERT_NE(m_player->m_pWeaponInventory, nullptr);
    EXPECT_EQ(m_player->m_pWeaponInventory->FindGetCount(formats::kSampleBatIndex), 1);
    EXPECT_STREQ(HUDSecondaryHealthBar::Get().GetText(), "TONIC_FOE");
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(Minigame::IsShowingCompletion()) << "still standing, he is not beaten";

    // Beaten: the errand passes with its reward, the clock goes on to the
    // next good exit time, and the loafer goes with the script.
    const uint32_t money = m_player->m_nMoneyCents;
    loafer->m_fHealth = 0.0f;
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    ASSERT_TRUE(FramesUntil([] { return Minigame::IsShowingCompletion(); })) << "the pass screen";
    EXPECT_TRUE(Minigame::ms_bCompletionPass);
    EXPECT_EQ(m_player->m_nMoneyCents, money + kReward);
    EXPECT_EQ(Objective(), "") << "nothing left to do";
    EXPECT_FALSE(HUDSecondaryHealthBar::Get().GetVisibility()) << "the foe's bar went";
    EXPECT_EQ(loafer->m_ObjectiveQueue.FindObjectiveOfType(kObjectiveAttackPed), nullptr)
        << "beaten, he fights on through the pass";
    Minigame::ResetCompletion();
    ASSERT_TRUE(FramesUntil([&] { return prim.GetState() == CMissionRunInst::kIdle; }));
    EXPECT_EQ(g_MissionMgr.State(m_mission).m_nSuccesses, 1);
    EXPECT_EQ(Clock::ms_nGameClockHours, 11);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 30);
    EXPECT_FALSE(g_ObjectiveSystem.IsObjectiveTimeEnabled()) << "the countdown went with it";
    EXPECT_TRUE(ScriptPeds().empty()) << "the loafer was purged with the script";
}

// After the purchase a gossip stands by the stall, marked, meek enough to
// be humiliated at full health; only a prank made on him passes the
// objective, not one on somebody else nor a humiliation left unfinished.
TEST_F(SampleTonicRun, APrankOnTheGossipByTheStallPassesThePrankObjective) {
    ASSERT_NO_FATAL_FAILURE(StartErrand());
    EXPECT_EQ(Gossip(), nullptr) << "nobody to prank before the purchase";
    CStats::AddToInt(kStatItemsBought, 1);
    ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_PRANK"; })) << Objective();
    CPed* gossip = Gossip();
    ASSERT_NE(gossip, nullptr);
    EXPECT_GT(gossip->GetStat(kStatHumiliationLevel), 100) << "humiliated at full health";
    EXPECT_EQ(Bottle(), nullptr) << "nothing to fetch yet";
    // A step from him, the pad offers his humiliation, at arm's length a
    // taunt.
    for (const auto& [off, right] : {std::pair{1.0f, social::kHumiliate}, std::pair{2.0f, social::kTaunt}}) {
        m_player->SetPosition(gossip->GetPosition() + CVector(-off, 0.0f, 0.0f));
        EXPECT_EQ(social::ChooseActions(HUDSocial::ReadFacts(m_player, gossip), false).right, right) << off;
    }

    std::unique_ptr<CPed> passer(new CPed(gossip->m_nModelIndex));
    passer->SetPosition(kGossipSpot + CVector(3.0f, 0.0f, 0.0f));
    Humiliated(passer.get());
    m_player->m_PedTarget.SetTarget(gossip);
    m_player->m_PedSocial.PlayerSocialScriptCallback(false, kSocialHumiliate);
    m_player->m_PedTarget.SetTarget(nullptr);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Objective(), "TONIC_OBJ_PRANK");

    Humiliated(gossip);
    ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_FETCH"; })) << Objective();
    EXPECT_NE(Bottle(), nullptr);
}

TEST_F(SampleTonicRun, TheCountdownRunningOutFailsItAndBPlaysItAgain) {
    ASSERT_NO_FATAL_FAILURE(StartErrand());
    ASSERT_NO_FATAL_FAILURE(BuyAndPrank());
    ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_FETCH"; })) << Objective();
    ASSERT_NE(Bottle(), nullptr);

    // The countdown's time goes by without the tonic.
    Frame(nullptr, kCountdownMs);
    ASSERT_TRUE(FramesUntil([] { return Minigame::IsShowingCompletion(); })) << "the fail screen";
    EXPECT_FALSE(Minigame::ms_bCompletionPass);
    EXPECT_EQ(Bottle(), nullptr) << "the tonic went with the failure";
    EXPECT_TRUE(ScriptPeds().empty());
    Minigame::ResetCompletion();
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    ASSERT_TRUE(FramesUntil([&] { return prim.GetState() == CMissionRunInst::kRestartPrompt; }));
    EXPECT_EQ(g_MissionMgr.State(m_mission).m_nSuccesses, 0);
    EXPECT_TRUE(g_CameraManager.m_bBorderMode) << "the fail screen's letterbox";

    // B: the errand again from its first objective, with a fresh countdown
    // and without the letterbox, which would stop the clock and hide the HUD.
    Frame("B");
    EXPECT_FALSE(g_CameraManager.m_bBorderMode);
    ASSERT_TRUE(FramesUntil([&] { return prim.GetState() == CMissionRunInst::kRunning; }));
    ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_BUY"; })) << Objective();
    EXPECT_GT(g_ObjectiveSystem.GetObjectiveTimeRemainingSeconds(), 200.0f);
    EXPECT_EQ(Bottle(), nullptr);
}

// Running out of time in the chase fails the errand too, and the loafer
// goes with it: the failure tidies his mark and the script's end his body.
TEST_F(SampleTonicRun, TheCountdownRunningOutInTheChaseTakesTheLoaferWithIt) {
    ASSERT_NO_FATAL_FAILURE(StartErrand());
    ASSERT_NO_FATAL_FAILURE(BuyAndFetch());
    ASSERT_EQ(ScriptPeds().size(), 2u);
    Frame(nullptr, kCountdownMs);
    ASSERT_TRUE(FramesUntil([] { return Minigame::IsShowingCompletion(); })) << "the fail screen";
    EXPECT_FALSE(Minigame::ms_bCompletionPass);
    Minigame::ResetCompletion();
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    ASSERT_TRUE(FramesUntil([&] { return prim.GetState() == CMissionRunInst::kRestartPrompt; }));
    EXPECT_TRUE(ScriptPeds().empty()) << "the loafer and the gossip were purged";
    EXPECT_FALSE(HUDSecondaryHealthBar::Get().GetVisibility());
}

}  // namespace sample_tonic_run
