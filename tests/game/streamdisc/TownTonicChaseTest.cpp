// The errand "TonicRun"'s chase and fight in the town, with the disc's own
// scripts, trees and figures and the world stepping its peds: once the
// purchase is made and the tonic taken (the scene does both as the
// errand's own tests do), the loafer the errand makes at the park fence's
// gap walks off east along the main street, away from the player; caught
// up with, he turns on him and fights him with his fists until he is
// beaten, and the errand passes and takes him away.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/MoveObjectives.h"
#include "game/ai/PathObjectives.h"
#include "game/core/AiPaths.h"
#include "game/core/PrankService.h"
#include "game/hud/HUDPrankSystem.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/progress/PrankSystem.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/minigames/Minigame.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/placement/IplStore.h"
#include "game/progress/Clock.h"
#include "game/progress/Pickups.h"
#include "game/progress/Stats.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/PadPress.h"
#include "support/TownRoutes.h"
#include "writers/formats/SampleKinds.h"
#include "SampleMissionScripts.h"
#include "TonicRunProbes.h"
#include "TownSquareView.h"

namespace {

using tonic_run::Bottle;
using tonic_run::kBottleSpot;
using tonic_run::Objective;

// The errand's mark on the main street and where the loafer is made, at
// the fence's gap.
const CVector kMark(-50.5f, -393.5f, 0.2f);
const CVector kLoaferSpot(51.0f, -380.5f, 0.2f);
// The camera looks from the park's edge east along the main street, where
// the chase runs.
const CVector kEye(45.0f, -368.0f, 6.0f);
const CVector kStreet(80.0f, -381.0f, 0.0f);
constexpr int kStatItemsBought = 64;
// The loafer's figure.
constexpr int kTownsman = 361;
// Where the errand's gossip stands, and the pad's humiliate action.
const CVector kGossipSpot(-46.5f, -393.5f, 0.2f);
constexpr int kSocialHumiliate = 30;

// The prank system as the game installs it for the players' prank track,
// the scene's own answer put back afterwards.
class GamesPranks final : public IPrankService {
public:
    GamesPranks() : m_before(PrankService()) { SetPrankService(this); }
    ~GamesPranks() override { SetPrankService(&m_before); }
    GamesPranks(const GamesPranks&) = delete;
    GamesPranks& operator=(const GamesPranks&) = delete;
    bool StartPrank(int controller, int move, CPed* ped) override {
        return PrankSystem::getInstance().StartPrank(controller, move, ped);
    }
    bool UpdatePrank() override { return PrankSystem::getInstance().Update(); }
    void EndCurrentPrank() override { PrankSystem::getInstance().EndCurrentPrank(); }
    bool PrankRunning() const override { return PrankSystem::getInstance().IsActive(); }

private:
    IPrankService& m_before;
};

class TownTonicChase : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        // The town's paths, the loafer's way among them.
        SetAiPaths(&m_routes);
        // The player's figure, bound to him as the game binds it, so that
        // the loafer's fists have a body to land on.
        for (int model : {formats::kSamplePlayerIndex, kTownsman}) CStreaming::RequestModel(model, 0x10);
        CStreaming::LoadAllRequestedModels(false);
        PutPlayerOnTheSquare(kMark, 5113, kEye, kStreet);
        // Never put to rest, as the game's player is not.
        m_player->SetFlag(CPhysical::kEfRestSuspendPed, true);
        GiveThePlayerHisFigure(formats::kSamplePlayerIndex);
        m_player->m_fMaxHealth = m_player->m_fHealth = 100.0f;
        // The park's ground is there, as it is when the game has streamed
        // the park in round the player.
        CIplStore::LoadIpls(kBottleSpot, false);
        // Its walkable ground joins the mesh as its collision loads again.
        CColStore::RemoveAllCollision();
        CColStore::EnsureCollisionIsInMemory(CVector2D(kMark.x, kMark.y));
        CColStore::EnsureCollisionIsInMemory(CVector2D(kBottleSpot.x, kBottleSpot.y));
        CStreaming::LoadAllRequestedModels(false);
        padpress::ReleasePad0();
        m_boughtBefore = CStats::GetAsInt(kStatItemsBought);
        // An ending script's peds go as the game's purge deletes them.
        ScriptResourceHooks hooks;
        hooks.findPed = &GetScriptPed;
        hooks.deletePed = [](unsigned id) { DeletePed(id, kScriptPed); };
        SetScriptResourceHooks(hooks);
        sample_disc::StartMissionScripts();
        g_MissionMgr.Init("MissionBank", "Act/Missions.act");
        ASSERT_TRUE(g_MissionMgr.IsInitialised());
        m_mission = g_MissionMgr.FindMission("TonicRun");
        ASSERT_GE(m_mission, 0);
    }
    void TearDown() override {
        CStats::SetAsInt(kStatItemsBought, m_boughtBefore);
        // A fight left unfinished leaves no foe's bar for the next scene.
        HUDSecondaryHealthBar::Get().SetVisibility(false);
        CPickups::RemoveAllPickups();
        // The tonic is no pickup the general clear-out takes: one left
        // lying would be the next scene's to find.
        int tonic = -1;
        if (CModelInfo::GetModelInfo("town_errand_tonic", &tonic) != nullptr) CPickups::RemoveAllPickupsOfType(tonic);
        Minigame::ResetCompletion();
        g_ObjectiveSystem.Reset();
        g_MissionObjectiveMgr.Reset();
        sample_disc::EndMissionScripts();
        SetScriptResourceHooks({});
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        CTimer::m_UserPause = false;
        SetAiPaths(nullptr);
        EndTown();
    }

    // One game frame of 33 ms: the pads (with `button` down in it), the
    // scripts, the missions, the world and streaming; fades end at once.
    void Frame(const char* button = nullptr) {
        if (button != nullptr) {
            ASSERT_NO_FATAL_FAILURE(padpress::PressOnPad0(m_pad, button));
        }
        ++CTimer::m_FrameCounter;
        // Slowed as the game's clock is while a prank runs.
        const float scale = CTimer::ms_fTimeScale;
        CTimer::m_snTimeInMilliseconds += static_cast<uint32_t>(33.0f * scale + 0.5f);
        CTimer::ms_fTimeStep = 50.0f / 30.0f * scale;
        ScriptManager::Update();
        g_MissionMgr.Update();
        // Who is in view, as the renderer's scan finds each frame it draws:
        // a figure in view is posed, so that its fists strike from its
        // hands.
        for (CPed* ped : Townsfolk())
            if (ped->GetIsOnScreen()) ped->m_flags.Set(EF_OFF_SCREEN, false);
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget;
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        CStreaming::Update();
        CStreaming::LoadAllRequestedModels(false);
        if (button != nullptr) padpress::ReleasePad0();
    }
    template <typename Done>
    bool FramesUntil(Done done, int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    std::vector<CPed*> ScriptPeds() const {
        std::vector<CPed*> peds;
        for (CPed* ped : Townsfolk())
            if (ped->CreatedByScript()) peds.push_back(ped);
        return peds;
    }
    // The player put somewhere else at once, in the world's lists there.
    void Teleport(const CVector& to) {
        CWorld::Remove(m_player);
        m_player->SetPosition(to);
        CWorld::Add(m_player);
    }
    static bool Plays(CPed* ped, const char* name) {
        ActionController* controller = ped->GetActionController();
        return controller != nullptr && controller->IsPlaying(name, true, true);
    }

    // The main script's first frame sets the morning; the errand is
    // offered from a quarter past nine, and Z on its mark starts it;
    // the purchase made, the gossip it makes by the stall is to be pranked.
    void StartPrank(CPed** gossip) {
        Frame();
        Teleport(kMark);
        Clock::ms_nGameClockHours = 10;
        Clock::ms_nGameClockMinutes = 0;
        ASSERT_TRUE(FramesUntil([this] { return g_MissionMgr.FindMissionInstSlot(m_mission) != -1; }, 30));
        Frame("Z");
        ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_BUY"; })) << Objective();
        CStats::AddToInt(kStatItemsBought, 1);
        ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_PRANK"; })) << Objective();
        const std::vector<CPed*> made = ScriptPeds();
        ASSERT_EQ(made.size(), 1u);
        *gossip = made[0];
        EXPECT_LT(((*gossip)->GetPosition() - kGossipSpot).Magnitude2D(), 0.5f);
    }
    // Then the gossip pranked (what the humiliation tells the script once
    // its gesture is made) and the tonic taken: the loafer is made.
    void StartChase(CPed** loafer) {
        CPed* gossip = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartPrank(&gossip));
        m_player->m_PedTarget.SetTarget(gossip);
        m_player->m_PedSocial.PlayerSocialScriptCallback(true, kSocialHumiliate);
        m_player->m_PedTarget.SetTarget(nullptr);
        ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_FETCH"; })) << Objective();
        CPickup* bottle = Bottle();
        ASSERT_NE(bottle, nullptr);
        // He stands a little off the tonic's spot as he takes it. Unhurt,
        // he takes the errand's bottle all the same: it is an errand's
        // item, not a tonic that mends him (which an unhurt player is
        // refused).
        Teleport(kBottleSpot + CVector(-4.0f, -4.0f, 0.0f));
        ASSERT_EQ(m_player->m_fHealth, m_player->m_fMaxHealth);
        EXPECT_TRUE(bottle->Pickup(m_player, false)) << "an unhurt player refused the bottle";
        bottle->m_bPresent = 0;
        ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_CHASE"; })) << Objective();
        const std::vector<CPed*> made = ScriptPeds();
        ASSERT_EQ(made.size(), 2u) << "the gossip and the loafer";
        *loafer = made[0] == gossip ? made[1] : made[0];
        EXPECT_EQ((*loafer)->m_nModelIndex, kTownsman);
    }

    remote::ScriptPlayer m_pad;
    TownRoutes m_routes;
    int m_mission = -1;
    int m_boughtBefore = 0;
};

TEST_F(TownTonicChase, TheLoaferWalksOffAlongTheStreetThenFightsWhenCaughtAndGoesWithThePass) {
    CPed* loafer = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartChase(&loafer));

    // Off east along the main street, further from the player as he goes.
    const float from = (loafer->GetPosition() - m_player->GetPosition()).Magnitude2D();
    for (int i = 0; i < 240; ++i) Frame();
    EXPECT_EQ(Objective(), "TONIC_OBJ_CHASE") << "not caught standing still";
    EXPECT_TRUE(Plays(loafer, "Patrol")) << "he walks the path";
    EXPECT_GT(loafer->GetPosition().x, kLoaferSpot.x + 8.0f) << "east along the street";
    EXPECT_GT((loafer->GetPosition() - m_player->GetPosition()).Magnitude2D(), from + 3.0f) << "away from him";

    // Caught: he turns on him, takes a place round him and throws his
    // punches as the player's fight tokens come round to him.
    const CVector at = loafer->GetPosition();
    Teleport(at + CVector(1.5f, 0.0f, 0.0f));
    ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_FIGHT"; }, 30)) << Objective();
    int fighting = 0, punching = 0;
    for (int i = 0; i < 300; ++i) {
        Frame();
        fighting += Plays(loafer, "Brawl") ? 1 : 0;
        punching += Plays(loafer, "Attacks") ? 1 : 0;
    }
    EXPECT_LT(m_player->m_fHealth, 100.0f) << "his blows land";
    EXPECT_GT(fighting, 200) << "he fights";
    EXPECT_GT(punching, 5) << "he throws punches";
    EXPECT_LT((loafer->GetPosition() - m_player->GetPosition()).Magnitude2D(), 3.0f) << "close by him";
    EXPECT_FALSE(Minigame::IsShowingCompletion());
    // The fight on the main street's north side, the park's fence behind.
    const CVector fight = loafer->GetPosition();
    Look(fight + CVector(-3.0f, -5.0f, 2.5f), fight);
    DrawFrame("town_tonic_fight");
    ExpectStoredPicture("town-tonic-fight");

    // Beaten, he is the errand's last: it passes and he goes with it.
    loafer->m_fHealth = 0.0f;
    ASSERT_TRUE(FramesUntil([] { return Minigame::IsShowingCompletion(); })) << "the pass screen";
    EXPECT_TRUE(Minigame::ms_bCompletionPass);
    Minigame::ResetCompletion();
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    ASSERT_TRUE(FramesUntil([&] { return prim.GetState() == CMissionRunInst::kIdle; }));
    EXPECT_EQ(g_MissionMgr.State(m_mission).m_nSuccesses, 1);
    EXPECT_TRUE(ScriptPeds().empty()) << "the loafer went with the errand";
}

// The gossip humiliated as the player's tree plays it: the prank's prompt
// comes up in slow motion, the remote pulled up makes it, and its end
// passes the objective. Before the gesture the objective waits.
TEST_F(TownTonicChase, AHumiliationOfTheGossipWithItsGestureMadePassesThePrank) {
    GamesPranks pranks;
    CPed* gossip = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPrank(&gossip));
    Teleport(gossip->GetPosition() + CVector(-1.0f, 0.0f, 0.0f));
    // His nodes run at the pace his stats give the game's player (the
    // scene's player has none of his own: his nodes would stand still).
    m_player->SetStat(20, 100);
    std::string error;
    ASSERT_TRUE(m_pad.Load("0 0 connect nunchuk\n0 0 press C\n2000 0 motion up\n", &error)) << error;
    m_pad.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);
    ActionNode* humiliate = ActionNode::Find("/Global/Player/Humiliate", nullptr);
    ASSERT_NE(humiliate, nullptr);
    // What the pad's right button plays while the pad offers the
    // humiliation of the gossip he has locked on to.
    m_player->m_PedTarget.SetTarget(gossip);
    m_player->GetActionController()->Play(humiliate);
    bool prompted = false;
    for (int i = 0; i < 30 && !prompted; ++i) {
        m_pad.AdvanceBy(33);
        CPads::GetPad(0)->Update();
        m_player->m_PedTarget.SetTarget(gossip);
        Frame();
        prompted = HUDPrankSystem::Get().IsVisible();
    }
    ASSERT_TRUE(prompted) << "the prank's prompt";
    EXPECT_EQ(CTimer::ms_fTimeScale, PrankSystem::kPrankTimeScale);
    EXPECT_EQ(HUDPrankSystem::Get().GetMove(), 0) << "the remote pulled up";
    EXPECT_EQ(Objective(), "TONIC_OBJ_PRANK");
    for (int i = 0; i < 200 && Objective() == "TONIC_OBJ_PRANK"; ++i) {
        m_pad.AdvanceBy(33);
        CPads::GetPad(0)->Update();
        m_player->m_PedTarget.SetTarget(gossip);
        Frame();
    }
    EXPECT_FALSE(HUDPrankSystem::Get().IsVisible());
    EXPECT_EQ(CTimer::ms_fTimeScale, 1.0f);
    EXPECT_EQ(Objective(), "TONIC_OBJ_FETCH") << "the prank made passed it";
    padpress::ReleasePad0();
}

// Never caught, he walks his way to its end up the east road, then turns
// back for the player and fights him where he finds him.
TEST_F(TownTonicChase, UncaughtTheLoaferTurnsOnThePlayerAtHisWaysEnd) {
    CPed* loafer = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartChase(&loafer));
    ASSERT_TRUE(FramesUntil([] { return Objective() == "TONIC_OBJ_FIGHT"; }, 3600)) << Objective();
    EXPECT_GT(loafer->GetPosition().x, 105.0f) << "up the east road";
    EXPECT_GT(loafer->GetPosition().y, -362.0f);
    // The player back on the main street (the park's grass is not the
    // townsfolk's to walk), some way off.
    Teleport(CVector(85.0f, -390.0f, 0.2f));
    const float from = (loafer->GetPosition() - m_player->GetPosition()).Magnitude2D();
    for (int i = 0; i < 150; ++i) Frame();
    EXPECT_TRUE(Plays(loafer, "Brawl")) << "he comes to fight";
    EXPECT_LT((loafer->GetPosition() - m_player->GetPosition()).Magnitude2D(), from - 5.0f) << "towards him";
}

// Sent further up the east road than his way goes, the loafer walks on
// over the seam where the main streets' mesh meets the north-east cell's
// (y -350) onto that cell's road, rather than stopping short of it.
TEST_F(TownTonicChase, APedSentUpTheEastRoadWalksOnIntoTheNorthEastCell) {
    CPed* loafer = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartChase(&loafer));
    loafer->m_ObjectiveQueue.ClearObjectives();
    const CVector beyond(112.5f, -330.0f, 0.2f);
    auto* move = new MoveToPosObjective(loafer, beyond, 0.7f, 0.5f, false, false);
    move->AddRef();
    ASSERT_TRUE(loafer->m_ObjectiveQueue.AddObjective(move));
    move->Release();
    float furthest = loafer->GetPosition().y;
    for (int i = 0; i < 4000 && (loafer->GetPosition() - beyond).Magnitude2D() > 1.0f; ++i) {
        Frame();
        furthest = std::max(furthest, loafer->GetPosition().y);
    }
    EXPECT_LT((loafer->GetPosition() - beyond).Magnitude2D(), 1.0f)
        << "stopped at " << loafer->GetPosition().x << ", " << loafer->GetPosition().y << "; furthest y " << furthest;
}

}  // namespace
