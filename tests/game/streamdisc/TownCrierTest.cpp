// The town crier as the disc's scripts play him on the square: until noon
// nobody comes out; at noon he steps out of the Gullhouse's door and walks
// his round of the square, stops for the player when he comes near, turns
// to him and greets him; a passer-by then comes out and joins the player
// as his ally, walks up to his side and keeps with him as he crosses the
// square; once the crier is home at the door the script ends and both are
// gone. The greeting is drawn too; the picture must be the stored
// one (tests/data/pictures), or with MARROWFEN_UPDATE_PICTURES=1 is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "game/anim/AnimationManager.h"
#include "game/core/AiPaths.h"
#include "game/hud/ConversationSystem.h"
#include "game/peds/SpawnManager.h"
#include "game/progress/Clock.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/StopSignManager.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/TestVehicle.h"
#include "support/TownRoutes.h"
#include "writers/formats/SampleKinds.h"
#include "SampleMissionScripts.h"
#include "TownSquareView.h"

namespace {

// His round, as the town's world data carries it.
const std::vector<std::array<float, 2>> kCrierRound = {{-91.15f, -394.8f}, {-103.5f, -394.8f}, {-103.5f, -379.5f},
                                                       {-78.0f, -379.5f},  {-78.0f, -391.5f},  {-89.0f, -391.5f},
                                                       {-91.15f, -394.8f}};
// The player waits on the square a few steps east of the round's west leg,
// off to the crier's side as he comes up it; later he crosses the square
// eastwards, out of a greeting's reach of the round.
const CVector kCrierWatcher(-99.5f, -386.0f, 0.2f);
const CVector kCrossedTo(-86.0f, -384.0f, 0.2f);
const CVector kCrierEye(-103.5f, -381.0f, 2.2f);
const CVector kCrierAt(-100.0f, -392.0f, 0.0f);
// Waiting for him before the Gullhouse's door, a few steps out on the
// square.
const CVector kAtTheDoor(-91.0f, -391.5f, 0.2f);

// How far a point lies from the round's nearest leg.
float OffTheRound(const CVector& at) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < kCrierRound.size(); ++i) {
        const float ax = kCrierRound[i][0], ay = kCrierRound[i][1];
        const float bx = kCrierRound[i + 1][0] - ax, by = kCrierRound[i + 1][1] - ay;
        const float t = std::clamp(((at.x - ax) * bx + (at.y - ay) * by) / (bx * bx + by * by), 0.0f, 1.0f);
        best = std::min(best, std::hypot(at.x - ax - t * bx, at.y - ay - t * by));
    }
    return best;
}

float CrierApart(const CEntity* a, const CVector& b) { return (a->GetPosition() - b).Magnitude2D(); }

class TownCrierRun : public TownSquareView {
protected:
    void SetUp() override {
        m_savedHour = Clock::ms_nGameClockHours;
        m_savedMinute = Clock::ms_nGameClockMinutes;
        ASSERT_NO_FATAL_FAILURE(StartTown());
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        ASSERT_TRUE(CVehicleModelInfo::LoadVehicleColours());
        StopSignManager::Init();
        SetAiPaths(&m_routes);
        CSpawnManager::Initialise();
        PutPlayerOnTheSquare(m_at, 7717, kCrierEye, kCrierAt);
        // The square's walkable ground joins the mesh as its collision
        // loads again (a follower keeps up only with a leader it can reach).
        CColStore::RemoveAllCollision();
        CColStore::EnsureCollisionIsInMemory(CVector2D(m_at.x, m_at.y));
        CStreaming::LoadAllRequestedModels(false);
        sample_disc::StartMissionScripts();
        // An ending script's peds go as the game's purge deletes them.
        ScriptResourceHooks hooks;
        hooks.findPed = &GetScriptPed;
        hooks.deletePed = [](unsigned id) { DeletePed(id, kScriptPed); };
        SetScriptResourceHooks(hooks);
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        SetScriptResourceHooks({});
        sample_disc::EndMissionScripts();
        CSpawnManager::Shutdown();
        SetAiPaths(nullptr);
        StopSignManager::Shutdown();
        EndTown();
        Clock::ms_nGameClockHours = m_savedHour;
        Clock::ms_nGameClockMinutes = m_savedMinute;
    }

    // One game frame of 33 ms in the order the game's step runs them; the
    // traced calls of the frame kept when asked for.
    void Frame() {
        m_player->SetPosition(m_at);
        m_player->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        ScriptManager::Update();
        CSpawnManager::Update();
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        CStreaming::Update();
        CStreaming::LoadAllRequestedModels(false);
        // A greeting line traced while the crier's body plays a greeting
        // (the townsfolk share his figure, so the line alone cannot say
        // whose it is).
        bool spoken = false;
        for (const std::string& call : trace::Take())
            spoken |= call == "SocialSpeechEventTrack::Speak(" + std::to_string(formats::kSamplePrefectIndex) + ", 144, -1)";
        CPed* crier = Crier();
        ActionController* body = crier != nullptr ? crier->GetActionController() : nullptr;
        m_greetedThisFrame = spoken && body != nullptr &&
                             (body->IsPlaying("Hello", true, true) || body->IsPlaying("Greeting", true, true));
    }

    static int Call(const char* function) {
        LuaScript* script = ScriptManager::GetScriptByName("TownCrier.lua");
        return script != nullptr ? script->ExecuteFunctionCall(function, 0, false) : -1;
    }
    static CPed* Crier() { return Call("TownCrier") < 0 ? nullptr : GetScriptPed(unsigned(Call("TownCrier"))); }
    static CPed* PasserBy() {
        const int handle = Call("TownCrierPasserBy");
        return handle < 0 ? nullptr : GetScriptPed(unsigned(handle));
    }

    // Frames before noon (nobody comes out), then noon; answers the crier
    // once he has stepped out.
    CPed* AtNoon() {
        for (int frame = 0; frame < 70; ++frame) Frame();
        EXPECT_NE(ScriptManager::GetScriptByName("TownCrier.lua"), nullptr) << "the main script launched it";
        EXPECT_EQ(Crier(), nullptr) << "nobody comes out before noon";
        Clock::ms_nGameClockHours = 12;
        Clock::ms_nGameClockMinutes = 0;
        for (int frame = 0; frame < 40 && Crier() == nullptr; ++frame) Frame();
        return Crier();
    }

    // From noon until he begins his greeting (the frame it is traced in);
    // -1 when it never comes. His positions on the way are kept.
    int UntilGreeted(CPed* crier, int frames) {
        trace::Enable(true);
        trace::Clear();
        for (int frame = 0; frame < frames; ++frame) {
            Frame();
            m_walk.push_back(crier->GetPosition());
            if (m_greetedThisFrame) return frame;
        }
        return -1;
    }

    TownRoutes m_routes;
    CVector m_at = kCrierWatcher;
    bool m_greetedThisFrame = false;
    std::vector<CVector> m_walk;
    uint8_t m_savedHour = 0, m_savedMinute = 0;
};

TEST_F(TownCrierRun, AtNoonHeWalksHisRoundGreetsThePlayerAndAPasserByJoinsHim) {
    CPed* crier = AtNoon();
    ASSERT_NE(crier, nullptr) << "he came out at noon";
    EXPECT_LT(CrierApart(crier, CVector(-91.15f, -395.2f, 0.0f)), 0.5f) << "at the Gullhouse's door step";
    const int crierHandle = Call("TownCrier");

    // Along the round's first legs until the player is near: then he stops,
    // turns to him and greets him.
    const int greeted = UntilGreeted(crier, 900);
    ASSERT_GE(greeted, 0) << "never greeted; he stands at " << crier->GetPosition().x << ", "
                          << crier->GetPosition().y;
    float off = 0.0f;
    for (const CVector& at : m_walk) off = std::max(off, OffTheRound(at));
    EXPECT_LT(off, 2.0f) << "he kept to his round, rounding its corners";
    EXPECT_LT(m_walk.back().x, -102.0f) << "greeted on the west leg, beside the player";
    const float apart = CrierApart(crier, m_at);
    EXPECT_GT(apart, 2.0f);
    EXPECT_LT(apart, 4.0f) << "greeted within a few steps";
    int again = 0;
    // He has turned from his way up the west leg (north) to the player.
    CVector towards = m_at - crier->GetPosition();
    towards.z = 0.0f;
    towards.Normalize();
    const float facing = DotProduct(crier->GetForwardVector(), towards);
    EXPECT_GT(facing, 0.8f) << "turned to the player";
    EXPECT_GT(facing, towards.y + 0.2f) << "turned from his way";

    // The passer-by comes out once the greeting is said and joins the
    // player.
    CPed* passerBy = nullptr;
    for (int frame = 0; frame < 150 && passerBy == nullptr; ++frame) {
        Frame();
        again += m_greetedThisFrame ? 1 : 0;
        passerBy = PasserBy();
    }
    ASSERT_NE(passerBy, nullptr) << "nobody was called out";
    EXPECT_TRUE(passerBy->m_PedAlly.IsAllyFollower()) << "the passer-by joined the player";
    EXPECT_EQ(passerBy->m_PedAlly.GetAllyMasterLeader(), m_player);
    const int passerHandle = Call("TownCrierPasserBy");
    // The player turns to face across the square; the passer-by walks up
    // from the door to his side.
    const CVector eastwards = (kCrossedTo - m_at) * (1.0f / (kCrossedTo - m_at).Magnitude2D());
    m_player->SetHeading(std::atan2(-eastwards.x, eastwards.y));
    int caughtUp = 0;
    for (; caughtUp < 300 && CrierApart(passerBy, m_at) > 2.5f; ++caughtUp) {
        Frame();
        again += m_greetedThisFrame ? 1 : 0;
    }
    ASSERT_LT(caughtUp, 300) << "the passer-by never came up to the player; he stands at " << passerBy->GetPosition().x
                             << ", " << passerBy->GetPosition().y;
    // A moment to take his place beside the player.
    for (int frame = 0; frame < 60; ++frame) Frame();
    // He crosses the square; the passer-by keeps with him all the way, never
    // further ahead of him than the metre he may stop short of his place,
    // and stops beside him.
    const CVector from = m_at;
    float farthest = 0.0f, ahead = -1e9f;
    for (int frame = 0; frame <= 300; ++frame) {
        m_at = from + (kCrossedTo - from) * (float(frame) / 300.0f);
        Frame();
        again += m_greetedThisFrame ? 1 : 0;
        const CVector gap = passerBy->GetPosition() - m_at;
        farthest = std::max(farthest, gap.Magnitude2D());
        ahead = std::max(ahead, gap.x * eastwards.x + gap.y * eastwards.y);
    }
    EXPECT_LT(farthest, 4.0f) << "he fell behind";
    EXPECT_LT(ahead, 1.0f) << "he walked ahead of the player";
    for (int frame = 0; frame < 90; ++frame) Frame();
    EXPECT_LT(CrierApart(passerBy, m_at), 2.5f) << "he stopped beside the player";
    EXPECT_TRUE(passerBy->m_PedAlly.IsAllyFollower());

    // On round to the door; there the script ends and both go.
    float offLater = 0.0f;
    int frames = 0;
    for (; frames < 2400 && ScriptManager::GetScriptByName("TownCrier.lua") != nullptr; ++frames) {
        if (GetScriptPed(unsigned(crierHandle)) != nullptr) offLater = std::max(offLater, OffTheRound(crier->GetPosition()));
        Frame();
        again += m_greetedThisFrame ? 1 : 0;
    }
    EXPECT_EQ(ScriptManager::GetScriptByName("TownCrier.lua"), nullptr)
        << "the script ended; he stands at " << crier->GetPosition().x << ", " << crier->GetPosition().y
        << " objective " << int(crier->m_ObjectiveQueue.GetCurrentObjective() ? crier->m_ObjectiveQueue.GetCurrentObjective()->GetKind() : -1)
        << " patrol " << crier->GetActionController()->IsPlaying("Patrol", true, true)
        << " greet " << crier->GetActionController()->IsPlaying("Greet", true, true)
        << " stand " << crier->GetActionController()->IsPlaying("Stand", true, true);
    EXPECT_LT(offLater, 2.0f) << "he kept to his round, rounding its corners";
    EXPECT_EQ(GetScriptPed(unsigned(crierHandle)), nullptr) << "the crier went with the script";
    EXPECT_EQ(GetScriptPed(unsigned(passerHandle)), nullptr) << "the passer-by went with the script";
    EXPECT_EQ(again, 0) << "he greeted the player once";
}

// The crier greeting the player before the Gullhouse, drawn as the greeting
// begins.
TEST_F(TownCrierRun, TheCrierGreetsThePlayerOnTheSquare) {
    CPed* crier = AtNoon();
    ASSERT_NE(crier, nullptr);
    ASSERT_GE(UntilGreeted(crier, 900), 0);
    Look(kCrierEye, kCrierAt);
    EXPECT_GT(PixelsOf({crier}), 800) << "the crier shows";
    ExpectStoredPicture("town-crier");
}

// Waiting at the Gullhouse's door as he steps out, the player talks with
// him there: the crier's conversation starts with the crier leading and
// speaking first, the two placed a few steps apart facing each other. Once
// it has ended (here without a speech service the lines wait for their
// speech, so it is ended as a clean-up would) the crier sets out on his
// round and calls the passer-by out, and he does not greet the player
// again on his way.
TEST_F(TownCrierRun, AtTheDoorTheyTalkBeforeHeSetsOut) {
    m_at = kAtTheDoor;
    CPed* crier = AtNoon();
    ASSERT_NE(crier, nullptr);
    for (int frame = 0; frame < 30 && !g_ConversationSystem.IsActive(); ++frame) Frame();
    ASSERT_TRUE(g_ConversationSystem.IsActive()) << "they did not talk at the door";
    EXPECT_EQ(g_ConversationSystem.GetPed(0), crier);
    EXPECT_EQ(g_ConversationSystem.GetPed(1), m_player);
    // The conversation placed him; he stays where it put him.
    m_at = m_player->GetPosition();
    CVector between = crier->GetPosition() - m_player->GetPosition();
    between.z = 0.0f;
    const float apart = between.Magnitude();
    EXPECT_GT(apart, 0.5f);
    EXPECT_LT(apart, 4.0f);
    between.Normalize();
    EXPECT_GT(DotProduct(crier->GetForwardVector(), between * -1.0f), 0.8f) << "the crier faces him";
    EXPECT_GT(DotProduct(m_player->GetForwardVector(), between), 0.8f) << "he faces the crier";

    int again = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        again += m_greetedThisFrame ? 1 : 0;
    }
    ASSERT_TRUE(g_ConversationSystem.IsActive());
    EXPECT_EQ(g_ConversationSystem.GetCurrentSpeaker(), 0) << "the crier speaks first";
    EXPECT_TRUE(crier->GetActionController()->IsPlaying("Crier", true, true)) << "his node plays";
    g_ConversationSystem.End();
    EXPECT_FALSE(g_ConversationSystem.IsActive());

    CPed* passerBy = nullptr;
    for (int frame = 0; frame < 60 && passerBy == nullptr; ++frame) {
        Frame();
        passerBy = PasserBy();
    }
    EXPECT_NE(passerBy, nullptr) << "nobody was called out after the talk";
    const CVector door = crier->GetPosition();
    for (int frame = 0; frame < 300; ++frame) {
        Frame();
        again += m_greetedThisFrame ? 1 : 0;
    }
    EXPECT_GT(CrierApart(crier, door), 2.0f) << "he set out on his round";
    EXPECT_EQ(again, 0) << "the talk was his greeting";
}

}  // namespace
