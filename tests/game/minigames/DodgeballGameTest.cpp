// The dodgeball match: the court from its three points, start spots and
// the referee's, outs, lead succession, the time limit, the winner, the
// registration of its classes, and its conditions and tracks over their
// stored images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/core/ModelIndices.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/minigames/dodgeball/DodgeballCameraCtrl.h"
#include "game/minigames/dodgeball/DodgeballConditions.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/minigames/dodgeball/DodgeballGameTracks.h"
#include "game/minigames/dodgeball/DodgeballPhysics.h"
#include "game/minigames/dodgeball/DodgeballTuning.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/physics/Projectile.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/World.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"

namespace {

void ExpectNear(const CVector& got, const CVector& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Corners (10, 0, 0) and (0, 0, 0), centre (5, 3, 1): the length runs along
// x, the width (6) along y; spacings 0.2 as the record's defaults.
CDodgeballArena SampleArena() {
    CDodgeballArena arena;
    arena.Build(CVector(10.0f, 0.0f, 0.0f), CVector(0.0f, 0.0f, 0.0f), CVector(5.0f, 3.0f, 1.0f), 0.2f, 0.2f, 0.2f,
                0.2f);
    return arena;
}

TEST(DodgeballArena, CourtCornersAxesAndSpotsFollowFromTheThreePoints) {
    const CDodgeballArena arena = SampleArena();
    ExpectNear(arena.m_vLengthAxis, CVector(1, 0, 0), "length axis");
    ExpectNear(arena.m_vWidthAxis, CVector(0, 1, 0), "width axis");
    ExpectNear(arena.m_vFarCorner, CVector(10, 6, 1), "far corner");
    ExpectNear(arena.m_vNearCorner, CVector(0, 0, 1), "near corner");
    ExpectNear(arena.m_vOuterFarCorner, CVector(10.2f, 6.2f, 1), "outer far corner");
    ExpectNear(arena.m_vCentre, CVector(5, 3, 0), "centre");
    // Behind the court's end, off the centre's along-position by the
    // half-length, the margin and 2.
    ExpectNear(arena.m_vRefereePos, CVector(-2.2f, 3, 1.1f), "referee");

    struct Spot {
        int index;
        CVector at;
    } spots[] = {
        {0, {5.0f, 2.7f, 1.1f}}, {1, {5.2f, 2.6f, 1.1f}}, {2, {4.8f, 2.6f, 1.1f}}, {3, {5.0f, 3.8f, 1.1f}},
        {4, {5.0f, 3.2f, 1.1f}}, {5, {5.2f, 3.4f, 1.1f}}, {6, {4.8f, 3.4f, 1.1f}}, {7, {5.0f, 2.2f, 1.1f}},
    };
    for (const Spot& s : spots) ExpectNear(arena.m_vStartPos[s.index], s.at, ("start " + std::to_string(s.index)).c_str());

    // Court coordinates and their inverse.
    float u = 0, v = 0;
    arena.GetCourtCoords(arena.m_vNearCorner, &u, &v);
    EXPECT_NEAR(u, -0.5f, 1e-5f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    ExpectNear(arena.GetWorldPos(0.5f, -0.5f, 0.0f), CVector(10, 6, 0), "world pos of the far corner");
    ExpectNear(arena.GetWorldPos(0.0f, 0.0f, 0.25f), CVector(5, 3, 0.25f), "world pos of the centre");
}

TEST(DodgeballArena, MissingArenaRecordUsesTheNamedDefaultsAndAPointlessCourtHoldsNothing) {
    ASSERT_EQ(DodgeballArenaButes::s_pDodgeballArenaButes, nullptr);
    // No point list of those names: every point is the origin, a court of
    // no size, whose coordinates lie far outside.
    CDodgeballArena arena;
    float u = 0, v = 0;
    arena.GetCourtCoords(CVector(0, 0, 0), &u, &v);
    EXPECT_LT(u, -1e10f);
    EXPECT_LT(v, -1e10f);
}

class DodgeballMatch : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::ms_fTimeStep = 1.0f;
        // The game's catalogues are filled before the match registers its
        // own classes: filled later, they would drop the match's.
        EnsureRegistries();
        trackCount_ = Track::m_TrackRegistry.GetCount();
        conditionCount_ = Condition::m_ConditionRegistry.GetCount();
        ASSERT_TRUE(CMiniGameSystem::InitDodgeball());
        game_ = g_pDodgeballGame;
        game_->m_Arena = SampleArena();
        game_->m_pArena = &game_->m_Arena;
        for (int i = 0; i < kDodgeballPlayers; ++i) {
            peds_[i] = new CPed(static_cast<unsigned int>(-1), 1);
            CMiniGamePedInfo info;
            info.team = i / 4;
            info.member = i % 4;
            info.ped = peds_[i];
            game_->SetPed(info);
            game_->m_Peds[i].m_Flags = DodgeballFlags();
            game_->m_Peds[i].m_Flags.Set(DodgeballFlags::FirstTeam, i < 4);
        }
        game_->m_Peds[0].m_Flags.Set(DodgeballFlags::IsLead, true);
        game_->m_Peds[0].m_Flags.Set(DodgeballFlags::MyTurn, true);
        game_->m_Peds[4].m_Flags.Set(DodgeballFlags::IsLead, true);
        game_->m_GameFlags.Set(DodgeballGameFlags::Active, true);
        game_->m_GameFlags.Set(DodgeballGameFlags::Started, true);
        game_->m_nWinningTeam = -1;
    }
    void TearDown() override {
        CMiniGameSystem::Term();
        if (savedWeapons_) {
            CProjectileInfo::RemoveAllProjectiles();
            MI_FIRSTWEAPON = savedWeapons_->first;
            MI_LASTWEAPON = savedWeapons_->second;
        }
        for (CPed*& ped : peds_) {
            delete ped;
            ped = nullptr;
        }
        EXPECT_EQ(Track::m_TrackRegistry.GetCount(), trackCount_);
        EXPECT_EQ(Condition::m_ConditionRegistry.GetCount(), conditionCount_);
        QueryWorld::TearDown();
    }
    // Half the health is the match's: at half or below the ped is out.
    // The ball's weapon model, "dodgeball" with a sphere of its size, the
    // projectile pool emptied; the weapon range is given back at tear-down.
    bool AddBallModel() {
        savedWeapons_ = {MI_FIRSTWEAPON, MI_LASTWEAPON};
        MI_FIRSTWEAPON = 7100;
        MI_LASTWEAPON = 7110;
        CBaseModelInfo* ball = AddTestModel(MI_FIRSTWEAPON, "dodgeball", MODELINFO_WEAPON);
        if (ball == nullptr) return false;
        CColModel* sphere = query_fixture::SphereModel({0, 0, 0}, 0.15f);
        models_.push_back(sphere);  // freed by the world fixture
        ball->SetColModel(*sphere, false);
        CProjectileInfo::Initialise();
        return CDodgeballGame::FindBallModel() == MI_FIRSTWEAPON;
    }
    void KnockOut(int index) { peds_[index]->m_fHealth = 40.0f; }
    void StartedAgo(int ms) { game_->m_nStartTime = static_cast<int>(CTimer::m_snTimeInMilliseconds) - ms; }

    CDodgeballGame* game_ = nullptr;
    CPed* peds_[kDodgeballPlayers] = {};
    uint32_t trackCount_ = 0, conditionCount_ = 0;
    std::optional<std::pair<int32_t, int32_t>> savedWeapons_;
};

TEST_F(DodgeballMatch, LeadOutPassesLeadMeterAndTurnToTheLowestTeamMateStillIn) {
    StartedAgo(1000);
    peds_[0]->SetSpecial(250);
    KnockOut(0);
    KnockOut(1);  // out in the same frame: the lead passes on once more
    game_->Update();

    EXPECT_FALSE(game_->GetPedFlags(0).Test(DodgeballFlags::InGame));
    EXPECT_FALSE(game_->GetPedFlags(0).Test(DodgeballFlags::IsLead));
    EXPECT_EQ(game_->GetLeadPedIndex(0), 2);
    const DodgeballFlags lead = game_->GetPedFlags(2);
    EXPECT_TRUE(lead.Test(DodgeballFlags::IsLead));
    EXPECT_TRUE(lead.Test(DodgeballFlags::MyTurn));
    EXPECT_EQ(peds_[2]->m_nSpecialPoints * 200 + static_cast<int>(peds_[2]->m_fSpecialCharge), 250);
    EXPECT_EQ(peds_[0]->m_nSpecialPoints * 200 + static_cast<int>(peds_[0]->m_fSpecialCharge), 100);
    // Out within the first three seconds of the clock: no PedOut.
    EXPECT_FALSE(game_->GetGameFlags().Test(DodgeballGameFlags::PedOut));
    EXPECT_EQ(game_->GetWinningTeam(), -1);
    EXPECT_TRUE(game_->IsOnlyPlayerOnTeam(2));
}

// The player's side plays through its lead: when he goes out his pad drives
// the new lead, and the next lead after that; the other side's lead changes
// leave it alone, and the match's end gives it back to him.
TEST_F(DodgeballMatch, ThePadFollowsItsSidesLeadAndComesBackToThePlayerAtTheEnd) {
    CPed* const heldBefore = CWorld::Player.m_pPed;
    CWorld::Player.m_pPed = peds_[0];
    g_Controller0Ped = peds_[0];
    StartedAgo(5000);
    ActionIntention* intention = peds_[1]->GetActionIntention();
    ASSERT_NE(intention, nullptr);
    intention->SetActionRequest(ActionIntention::DGB_THROW, ActionIntention::ActionRequestState::CHARGE, 0.0f);
    KnockOut(0);
    KnockOut(4);
    game_->Update();
    EXPECT_EQ(g_Controller0Ped, peds_[1]);
    EXPECT_EQ(game_->GetLeadPedIndex(4), 5);
    // The AI's last request is not taken for the pad's.
    EXPECT_EQ(intention->GetActionRequestState(ActionIntention::DGB_THROW)->m_Flags &
                  (ActionIntention::kRequestedNow | ActionIntention::kHeld),
              0);

    KnockOut(1);
    game_->Update();
    EXPECT_EQ(g_Controller0Ped, peds_[2]);

    // A lead the pad does not drive hands nothing over.
    g_Controller0Ped = peds_[0];
    game_->SetLead(3);
    EXPECT_EQ(g_Controller0Ped, peds_[0]);

    g_Controller0Ped = peds_[3];
    game_->TermAI();
    EXPECT_EQ(g_Controller0Ped, peds_[0]);
    CWorld::Player.m_pPed = heldBefore;
    g_Controller0Ped = nullptr;
}

// The court players' tree: the player's switch button, just pressed, hands
// his side's lead, and his pad with it, to the next team mate still in;
// held on, it hands nothing more. A computer lead's switch request hands
// his side's lead on too.
TEST_F(DodgeballMatch, ASwitchHandsTheLeadAndThePlayersPadToTheNextTeamMateIn) {
    std::optional<RootScope> root;
    root.emplace();
    std::string error;
    auto tree = test_trees::CompileSampleTree("DB_Ped.txt", &error);
    ASSERT_NE(tree, nullptr) << error;
    root->root()->AddChildActionNode(tree.get());
    tree->SetParent(root->root());
    ActionNode* bank = ActionNode::Find("/Global/DB_Ped", nullptr);
    ActionNode* switchNode = ActionNode::Find("/Global/DB_Ped/Switch", nullptr);
    ActionNode* padNode = ActionNode::Find("/Global/DB_Ped/SwitchPad", nullptr);
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(switchNode, nullptr);
    ASSERT_NE(padNode, nullptr);

    g_Controller0Ped = peds_[0];
    game_->m_Peds[1].m_Flags.Set(DodgeballFlags::InGame, false);
    ActionIntention* intention = peds_[0]->GetActionIntention();
    ASSERT_NE(intention, nullptr);
    intention->SetActionRequest(ActionIntention::DGB_SWITCH, ActionIntention::ActionRequestState::CHARGE, 0.0f);
    ActionContext context;
    context.m_Ped = peds_[0];
    ActionNode* matched = bank->Match(&context);
    EXPECT_TRUE(matched == switchNode || matched == padNode);
    ActionController controller;
    controller.SetContext(&context);
    context.m_pController = &controller;
    if (matched != nullptr) controller.Play(matched);
    controller.Update(0.02f);
    EXPECT_EQ(game_->GetLeadPedIndex(0), 2);
    EXPECT_EQ(g_Controller0Ped, peds_[2]);
    controller.Kill();

    // The new lead's button, held down for a while, is not a new press.
    intention = peds_[2]->GetActionIntention();
    ASSERT_NE(intention, nullptr);
    intention->SetActionRequest(ActionIntention::DGB_SWITCH, ActionIntention::ActionRequestState::CHARGE, 0.0f);
    intention->Update(0.5f);
    context.m_Ped = peds_[2];
    matched = bank->Match(&context);
    EXPECT_TRUE(matched != switchNode && matched != padNode);

    // The computer's lead asks for the switch through his intention: his
    // side's lead passes on, and the pad stays where it was.
    intention = peds_[4]->GetActionIntention();
    ASSERT_NE(intention, nullptr);
    intention->SetActionRequest(ActionIntention::DGB_SWITCH, ActionIntention::ActionRequestState::CHARGE, 0.0f);
    context.m_Ped = peds_[4];
    matched = bank->Match(&context);
    EXPECT_EQ(matched, switchNode);
    if (matched != nullptr) controller.Play(matched);
    controller.Update(0.02f);
    EXPECT_EQ(game_->GetLeadPedIndex(4), 5);
    EXPECT_EQ(g_Controller0Ped, peds_[2]);
    controller.Kill();
    g_Controller0Ped = nullptr;
    tree.reset();
}

TEST_F(DodgeballMatch, LastPlayerOutLosesTheSameFrameAndTheEndKeepsTheWinnerUntilTerm) {
    StartedAgo(5000);
    for (int i : {5, 6, 7}) game_->m_Peds[i].m_Flags.Set(DodgeballFlags::InGame, false);
    KnockOut(4);
    game_->Update();

    const DodgeballGameFlags flags = game_->GetGameFlags();
    EXPECT_TRUE(flags.Test(DodgeballGameFlags::PedOut));
    EXPECT_TRUE(flags.Test(DodgeballGameFlags::GameOver));
    EXPECT_TRUE(flags.Test(DodgeballGameFlags::PlayerTeamWon));
    EXPECT_EQ(CMiniGameSystem::GetWinningTeam(), 0);

    // Decided: later outs change nothing.
    KnockOut(0);
    game_->Update();
    EXPECT_TRUE(game_->GetPedFlags(0).Test(DodgeballFlags::InGame));

    CMiniGameSystem::End();
    EXPECT_TRUE(CMiniGameSystem::IsActive());
    EXPECT_EQ(CMiniGameSystem::GetWinningTeam(), 0);
    CMiniGameSystem::Term();
    EXPECT_FALSE(CMiniGameSystem::IsActive());
    EXPECT_EQ(CMiniGameSystem::GetWinningTeam(), 0);
}

TEST_F(DodgeballMatch, TimeUpDecidesByPlayersInThenByHealthAndPlaysOnWhenEven) {
    struct Case {
        const char* name;
        int outTeam0, outTeam1;  // how many of members 1 to 3 are out
        float lowerHealthOf4;    // the health of participant 4
        int winner;
    } cases[] = {
        {"more players in", 0, 1, 100.0f, 0},
        {"equal players, more health", 2, 2, 80.0f, 0},
        {"equal in every way", 2, 2, 100.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < kDodgeballPlayers; ++i) {
            game_->m_Peds[i].m_Flags.Set(DodgeballFlags::InGame, true);
            peds_[i]->m_fHealth = 100.0f;
        }
        for (int k = 0; k < c.outTeam0; ++k) game_->m_Peds[3 - k].m_Flags.Set(DodgeballFlags::InGame, false);
        for (int k = 0; k < c.outTeam1; ++k) game_->m_Peds[7 - k].m_Flags.Set(DodgeballFlags::InGame, false);
        peds_[4]->m_fHealth = c.lowerHealthOf4;
        game_->m_nWinningTeam = -1;
        game_->m_GameFlags.Set(DodgeballGameFlags::GameOver, false);
        StartedAgo(61000);
        game_->Update();
        EXPECT_EQ(game_->GetWinningTeam(), c.winner);
        EXPECT_EQ(game_->GetGameFlags().Test(DodgeballGameFlags::GameOver), c.winner >= 0);
    }
}

TEST_F(DodgeballMatch, StartHealthGivesTheSidelinePlayerATinyShareAndTheShareIsAFraction) {
    ASSERT_EQ(DodgeballGameButes::s_pDodgeballGameButes, nullptr);
    for (int i = 0; i < kDodgeballPlayers; ++i) game_->ResetHealth(i);
    EXPECT_FLOAT_EQ(peds_[0]->m_fHealth, 100.0f);
    EXPECT_NEAR(peds_[3]->m_fHealth, 0.1f, 1e-5f);
    EXPECT_NEAR(peds_[7]->m_fHealth, 0.1f, 1e-5f);
    float health[kDodgeballPlayers];
    peds_[1]->m_fHealth = 75.0f;
    game_->GetHealth(health, kDodgeballPlayers);
    EXPECT_FLOAT_EQ(health[0], 1.0f);
    EXPECT_FLOAT_EQ(health[1], 0.5f);
    EXPECT_FLOAT_EQ(health[3], 0.0f);
}

TEST_F(DodgeballMatch, TheMatchTurnsPedsIntoPlayersAndItsEndGivesTheirTypeAndStatsBack) {
    peds_[5]->m_nPedType = PedTypeEnum::NERD;
    peds_[5]->SetStat(5, 30);
    peds_[5]->SetStat(10, 55);
    peds_[5]->SetStat(20, 70);
    const float rate = peds_[5]->m_fSpecialRate;
    game_->InitAI();
    EXPECT_EQ(peds_[5]->m_nPedType, PedTypeEnum::PLAYER1);
    EXPECT_EQ(peds_[5]->GetStat(5), 0);
    EXPECT_FLOAT_EQ(peds_[5]->m_fSpecialRate, 0.0f);
    EXPECT_TRUE(game_->GetPedFlags(4).Test(DodgeballFlags::IsLead));
    EXPECT_FALSE(game_->GetPedFlags(5).Test(DodgeballFlags::FirstTeam));
    EXPECT_EQ(game_->GetPedFlags(5).GetMember(), 1);
    // The sideline players start out of the game (a thousandth of the
    // health is no share of it).
    EXPECT_NEAR(peds_[7]->m_fHealth, 0.1f, 1e-5f);

    game_->TermAI();
    EXPECT_EQ(peds_[5]->m_nPedType, PedTypeEnum::NERD);
    EXPECT_EQ(peds_[5]->GetStat(5), 30);
    EXPECT_EQ(peds_[5]->GetStat(10), 55);
    EXPECT_EQ(peds_[5]->GetStat(20), 70);
    EXPECT_FLOAT_EQ(peds_[5]->m_fSpecialRate, rate);
    EXPECT_FLOAT_EQ(peds_[7]->m_fHealth, peds_[7]->m_fMaxHealth);
}

// Tuning records absent from the tree leave the built-in values in play, and
// each kind is named once however often it is asked for: the physics,
// personality and difficulty records by the name that was asked for.
TEST_F(DodgeballMatch, MissingTuningRecordsAreNamedOnceEach) {
    DodgeballGameButes* const heldGame = std::exchange(DodgeballGameButes::s_pDodgeballGameButes, nullptr);
    DodgeballCamButes* const heldCam = std::exchange(DodgeballCamButes::s_pDodgeballCamButes, nullptr);
    DodgeballPhysicsButes* const heldPhysics = std::exchange(DodgeballPhysicsButes::s_pDodgeballPhysicsButes, nullptr);
    ForgetSaidDodgeballRecords();
    for (int i = 0; i < kDodgeballPlayers; ++i) {
        std::strcpy(game_->m_Peds[i].m_szPersonality, "Fretful");
        std::strcpy(game_->m_Peds[i].m_szDifficulty, "Steep");
    }
    ProjectileButes ball;
    ball.Reset();
    ball.m_sDodgeballPhysicsName.SetString("Wobbly");

    testing::internal::CaptureStderr();
    for (int round = 0; round < 2; ++round) {
        CDodgeballCameraCtrl::Butes();
        CDodgeballPhysics physics;
        physics.SetButes(&ball);
        EXPECT_NE(physics.Butes(), nullptr);
        game_->InitAI();  // the health share asks for the game's record
        EXPECT_EQ(game_->m_Peds[1].m_pAIButes, nullptr);
        EXPECT_EQ(game_->m_Peds[1].m_pRampButes, nullptr);
        game_->TermAI();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    ForgetSaidDodgeballRecords();
    DodgeballGameButes::s_pDodgeballGameButes = heldGame;
    DodgeballCamButes::s_pDodgeballCamButes = heldCam;
    DodgeballPhysicsButes::s_pDodgeballPhysicsButes = heldPhysics;

    const char* const lines[] = {
        "dodgeball: no DodgeballGameButes record in the tuning tree; the built-in values play\n",
        "dodgeball: no DodgeballCamButes record in the tuning tree; the built-in values play\n",
        "dodgeball: no DodgeballPhysicsButes record in the tuning tree; the built-in values play\n",
        "dodgeball: no DodgeballPhysicsButes record \"DodgeballPhysics/Wobbly\" in the tuning tree; the default "
        "physics plays\n",
        "dodgeball: no DodgeballAIButes record \"DodgeballAI/PersonalityProfiles/Fretful\" in the tuning tree; the "
        "built-in values play\n",
        "dodgeball: no DodgeballAIRampButes record \"DodgeballAI/DifficultyProfiles/Steep\" in the tuning tree; the "
        "court players keep their own stats\n",
    };
    for (const char* line : lines) {
        const size_t first = said.find(line);
        EXPECT_NE(first, std::string::npos) << line << "in:\n" << said;
        if (first != std::string::npos) {
            EXPECT_EQ(said.find(line, first + 1), std::string::npos) << line;
        }
    }
}

// A computer player resting at his place before the match stays processed
// through it (his AI and the hits on him run every frame); its end gives
// his rest test back.
TEST_F(DodgeballMatch, PlayersAtRestStayProcessedThroughTheMatch) {
    peds_[5]->SetIsStatic(true);
    peds_[5]->SetFlag(CPhysical::kEfRestSuspendPed, false);
    game_->InitAI();
    EXPECT_FALSE(peds_[5]->GetFlag(EF_STATIC));
    EXPECT_TRUE(peds_[5]->GetFlag(CPhysical::kEfRestSuspendPed));
    game_->TermAI();
    EXPECT_FALSE(peds_[5]->GetFlag(CPhysical::kEfRestSuspendPed));
}

// The player's own stick track gives pad 0 up as the match stops his tree,
// and the court trees tell him from the others by that pad: the set-up
// hands it back to him, and the end leaves it with him.
TEST_F(DodgeballMatch, APlayingPlayerKeepsPadZeroThroughTheMatch) {
    CPed* const heldBefore = CWorld::Player.m_pPed;
    CWorld::Player.m_pPed = peds_[0];
    g_Controller0Ped = nullptr;
    game_->InitAI();
    EXPECT_EQ(g_Controller0Ped, peds_[0]);
    g_Controller0Ped = nullptr;
    game_->TermAI();
    EXPECT_EQ(g_Controller0Ped, peds_[0]);

    // A player who is not on the court is not handed the pad by it.
    CWorld::Player.m_pPed = peds_[0];
    game_->m_Peds[0].m_pPed = nullptr;
    g_Controller0Ped = nullptr;
    game_->InitAI();
    EXPECT_EQ(g_Controller0Ped, nullptr);
    game_->m_Peds[0].m_pPed = peds_[0];
    CWorld::Player.m_pPed = heldBefore;
    g_Controller0Ped = nullptr;
}

TEST_F(DodgeballMatch, RegistersItsClassesInOrderOnceAndWithdrawsThemWithTheGame) {
    ASSERT_EQ(game_->m_TrackFactories.GetSize(), 27u);
    ASSERT_EQ(game_->m_ConditionFactories.GetSize(), 14u);
    EXPECT_EQ(game_->m_TrackFactories[0]->m_Name.m_Value, ActionTreeName("DodgeballLeadAI").m_Value);
    EXPECT_EQ(game_->m_TrackFactories[26]->m_Name.m_Value, ActionTreeName("DodgeballPedMarker").m_Value);
    EXPECT_EQ(game_->m_ConditionFactories[7]->m_Name.m_Value, ActionTreeName("DodgeballMessage").m_Value);
    EXPECT_EQ(DodgeballBallMessageCond::m_MembersClassName.m_Value, ActionTreeName("DodgeballMessage").m_Value);
    EXPECT_EQ(Track::m_TrackRegistry.GetFactory(ActionTreeName("DodgeballSetTurn")), game_->m_TrackFactories[19]);
    EXPECT_EQ(Track::m_TrackRegistry.GetCount(), trackCount_ + 27);

    // A second match while one exists is refused: nothing registers twice.
    EXPECT_FALSE(CMiniGameSystem::InitDodgeball());
    EXPECT_EQ(g_pDodgeballGame, game_);
    EXPECT_EQ(Track::m_TrackRegistry.GetCount(), trackCount_ + 27);

    CMiniGameSystem::Term();
    EXPECT_EQ(Track::m_TrackRegistry.GetFactory(ActionTreeName("DodgeballSetTurn")), nullptr);
    EXPECT_EQ(Condition::m_ConditionRegistry.GetFactory(ActionTreeName("DodgeballPedFlag")), nullptr);
}

TEST_F(DodgeballMatch, FlagsOfPedsOutsideTheNineReadFalseAndAreNeverWritten) {
    CPed stranger(static_cast<unsigned int>(-1), 1);
    ActionContext context;
    context.m_Ped = &stranger;
    CDodgeballPedFlagCond cond;
    cond.Reset();
    cond.m_nBit = DodgeballFlags::InGame;
    EXPECT_FALSE(cond.Match(&context));
    cond.m_bExpected = 0;
    EXPECT_FALSE(cond.Match(&context));

    CDodgeballSetPedFlagTrack track;
    track.Reset();
    track.m_nBit = DodgeballFlags::Attacked;
    DodgeballFlags before[kDodgeballParticipants];
    for (int i = 0; i < kDodgeballParticipants; ++i) before[i] = game_->GetPedFlags(i);
    track.Begin(&context);
    track.m_bInvertAtEnd = 1;
    track.End();
    for (int i = 0; i < kDodgeballParticipants; ++i) EXPECT_EQ(game_->GetPedFlags(i).m_nBits, before[i].m_nBits);

    // A participant's own bit is written.
    context.m_Ped = peds_[5];
    track.Begin(&context);
    EXPECT_TRUE(game_->GetPedFlags(5).Test(DodgeballFlags::Attacked));
    context.m_Ped = nullptr;
}

TEST_F(DodgeballMatch, MessagesAreCutToTheSlotAndTheMessageConditionMatchesExactly) {
    const std::string longText(150, 'q');
    DodgeballSetMessageTrack track;
    track.Reset();
    track.m_Message.SetString(longText.c_str());
    track.Begin(nullptr);
    EXPECT_EQ(std::strlen(game_->m_szMessage), 99u);
    EXPECT_EQ(game_->m_nMessageTime, static_cast<int>(CTimer::m_snTimeInMilliseconds));

    track.m_Message.SetString("Rollick");
    track.Begin(nullptr);
    DodgeballBallMessageCond cond;
    cond.m_Message.SetString("Rollick");
    EXPECT_TRUE(cond.Match(nullptr));
    cond.m_Message.SetString("rollick");
    EXPECT_FALSE(cond.Match(nullptr));
}

TEST_F(DodgeballMatch, SwitchTwiceGivesTheTurnBackWithTheBallNotFree) {
    DodgeballSetTurnTrack turn;
    turn.Reset();
    turn.Begin(nullptr);
    EXPECT_TRUE(game_->GetGameFlags().Test(DodgeballGameFlags::CurTeam));
    EXPECT_FALSE(game_->GetPedFlags(0).Test(DodgeballFlags::MyTurn));
    EXPECT_TRUE(game_->GetPedFlags(4).Test(DodgeballFlags::MyTurn));
    turn.Begin(nullptr);
    EXPECT_FALSE(game_->GetGameFlags().Test(DodgeballGameFlags::CurTeam));
    EXPECT_FALSE(game_->GetGameFlags().Test(DodgeballGameFlags::FreeBall));
    EXPECT_TRUE(game_->GetPedFlags(0).Test(DodgeballFlags::MyTurn));
    EXPECT_FALSE(game_->GetPedFlags(4).Test(DodgeballFlags::MyTurn));
}

TEST_F(DodgeballMatch, CountDownShowsNothingFirstThenWholeSecondsAndWaitsOutAPause) {
    static std::u16string shown;
    DodgeballGameTimerTrack::s_pShowSecondLine = [](const char16_t* text) {
        shown = text != nullptr ? std::u16string(text) : std::u16string(u"<cleared>");
    };
    DodgeballGameTimerTrack timer;
    timer.Reset();
    timer.m_Format.SetString("%d");
    timer.m_bWholeSeconds = 1;
    ASSERT_TRUE(timer.Begin(nullptr));
    EXPECT_EQ(shown, u"<cleared>");
    EXPECT_TRUE(timer.Update(0.0f));  // the first instant shows nothing
    EXPECT_EQ(shown, u"<cleared>");
    CTimer::m_snTimeInMilliseconds += 500;
    EXPECT_TRUE(timer.Update(0.0f));
    EXPECT_EQ(shown, u"5");
    game_->SetPaused(true);
    EXPECT_TRUE(timer.Update(0.0f));
    CTimer::m_snTimeInMilliseconds += 3000;
    EXPECT_TRUE(timer.Update(0.0f));
    game_->SetPaused(false);
    CTimer::m_snTimeInMilliseconds += 1;
    EXPECT_TRUE(timer.Update(0.0f));
    EXPECT_EQ(shown, u"5");  // the three paused seconds did not count
    CTimer::m_snTimeInMilliseconds += 3501;
    EXPECT_TRUE(timer.Update(0.0f));
    EXPECT_EQ(shown, u"1");
    CTimer::m_snTimeInMilliseconds += 999;
    EXPECT_FALSE(timer.Update(0.0f));  // run out
    timer.End();
    EXPECT_EQ(shown, u"<cleared>");
    DodgeballGameTimerTrack::s_pShowSecondLine = nullptr;
}

TEST_F(DodgeballMatch, CourtConditionsPlaceTheOwnerAndTreatHeightAsOutside) {
    ActionContext context;
    context.m_Ped = peds_[0];
    DodgeballPedLocationCond where;
    where.Reset();
    peds_[0]->SetPosition(CVector(5.0f, 2.0f, 1.0f));
    EXPECT_TRUE(where.Match(&context));
    peds_[0]->SetPosition(CVector(5.0f, 2.0f, 26.0f));  // 25 above the court
    EXPECT_FALSE(where.Match(&context));

    CDodgeballPedInAreaCond area;
    area.Reset();  // my side
    peds_[0]->SetPosition(CVector(5.0f, 1.0f, 1.0f));
    const bool lowHalf = area.Match(&context);
    peds_[0]->SetPosition(CVector(5.0f, 5.0f, 1.0f));
    EXPECT_NE(area.Match(&context), lowHalf);
    area.m_nArea = CDodgeballPedInAreaCond::BothSides;
    peds_[0]->SetPosition(CVector(5.0f, 3.0f, 1.0f));  // the centre strip
    EXPECT_TRUE(area.Match(&context));
    context.m_Ped = nullptr;

    DodgeballPlayersInCond in;
    in.Reset();
    in.m_nTeam = 1;
    game_->m_Peds[8].m_Flags.Set(DodgeballFlags::InGame, true);
    EXPECT_TRUE(in.Match(nullptr));  // 4 of 4-7; the referee never counts
    game_->m_Peds[7].m_Flags.Set(DodgeballFlags::InGame, false);
    EXPECT_FALSE(in.Match(nullptr));
}

TEST_F(DodgeballMatch, TwoLooseBallsAreResetToOneAtTheResetSpot) {
    ASSERT_TRUE(AddBallModel());
    for (const CVector& at : {CVector(20, 3, 1), CVector(-4, 3, 1)})
        ASSERT_NE(CProjectileInfo::AddProjectile(nullptr, MI_FIRSTWEAPON, at, CVector(0, 0, 0), nullptr, 0.0f, 0.0f,
                                                 nullptr, 0, 0, CVector(), CVector(), nullptr, false),
                  nullptr);
    EXPECT_EQ(game_->FindBall(), nullptr);

    game_->UpdateBall();
    int live = 0;
    CProjectile* only = nullptr;
    for (int slot = 0; slot < CProjectileInfo::kNumProjectiles; ++slot)
        if (CProjectileInfo::ms_aProjectileInfo[slot].m_bActive && CProjectileInfo::ms_apProjectile[slot] != nullptr) {
            ++live;
            only = CProjectileInfo::ms_apProjectile[slot];
        }
    ASSERT_EQ(live, 1);
    EXPECT_EQ(game_->GetBallEntity(), only);
    ExpectNear(only->GetPosition(), game_->GetArena().GetWorldPos(0, 0, 0), "reset spot");
    EXPECT_TRUE(game_->IsBallInside(-0.5f, 0.5f, -0.5f, 0.5f));
    only->SetPosition(only->GetPosition() + CVector(0, 0, 20.5f));
    EXPECT_FALSE(game_->IsBallInside(-1e12f, 1e12f, -1e12f, 1e12f));

    CProjectileInfo::RemoveAllProjectiles();
}

// While the game exists its classes' images are checked against their
// stored sizes as the tree loads.
TEST_F(DodgeballMatch, TheMatchTreeFitsTheGamesClassesAndAnImageShortOfItsFieldsIsRefused) {
    std::string error;
    auto tree = test_trees::CompileSampleTree("DB_Game.txt", &error);
    EXPECT_NE(tree, nullptr) << error;

    const char* shortImage =
        "condition few DodgeballPlayersIn size 8 s32 4 2\n"
        "bank Court {\n  leaf Few if few\n}\n";
    error.clear();
    EXPECT_EQ(test_trees::CompileTreeText(shortImage, "ShortCourt", &error), nullptr);
    EXPECT_NE(error.find("DodgeballPlayersIn"), std::string::npos) << error;
}

// The match's own tree from its text, driven by the game's control from the
// end of the count-down (its message posted, the match not yet started),
// with the HUD's second line caught.
class MatchTreeRun {
public:
    explicit MatchTreeRun(CDodgeballGame* game) : game_(game) {
        root_.emplace();
        std::string error;
        tree_ = test_trees::CompileSampleTree("DB_Game.txt", &error);
        EXPECT_NE(tree_, nullptr) << error;
        if (tree_ == nullptr) return;
        root_->root()->AddChildActionNode(tree_.get());
        tree_->SetParent(root_->root());
        shown_.clear();
        DodgeballGameTimerTrack::s_pShowSecondLine = [](const char16_t* text) {
            shown_ = text != nullptr ? std::u16string(text) : std::u16string(u"<cleared>");
        };
        CDodgeballGameControl& control = game_->m_GameControl;
        control.m_pController = new ActionController();
        control.m_pContext = new ActionContext();
        control.m_pController->SetContext(control.m_pContext);
        control.m_pContext->m_pController = control.m_pController;
        control.m_pRoot = ActionNode::Find("/Global/DBGame/Root", nullptr);
        game_->m_GameFlags.Set(DodgeballGameFlags::Started, false);
        game_->SetMessage("DB_COUNT");
        game_->m_nStartTime = static_cast<int>(CTimer::m_snTimeInMilliseconds);
    }
    ~MatchTreeRun() {
        // The tree is the test's to let go, not the match's to unload.
        game_->m_GameControl.m_pRoot = nullptr;
        game_->m_GameControl.End();
        DodgeballGameTimerTrack::s_pShowSecondLine = nullptr;
        root_.reset();
    }
    bool Loaded() const { return game_->m_GameControl.m_pRoot != nullptr; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            CTimer::m_snTimeInMilliseconds += 20;
            game_->Update();
        }
    }
    ActionNode* Playing() const { return game_->m_GameControl.m_pController->GetCurrentNode(); }
    static const std::u16string& Shown() { return shown_; }

private:
    CDodgeballGame* game_;
    std::optional<RootScope> root_;
    std::unique_ptr<ActionNode> tree_;
    static inline std::u16string shown_;
};

// The clock counts down on the HUD's second line while play goes on, and
// the frame the winner is decided its node gives way to the winner's; the
// clock stands where it stood, its line left up, however long the winner
// shows.
TEST_F(DodgeballMatch, TheMatchClockStopsAtTheWinnerAndStaysShown) {
    MatchTreeRun run(game_);
    ASSERT_TRUE(run.Loaded());
    run.Frames(50 * 5 + 10);
    ASSERT_EQ(game_->GetWinningTeam(), -1);
    EXPECT_EQ(run.Shown(), u"15") << "five seconds off the twenty";
    // The other side's last player in, its lead, goes out.
    for (int i = 5; i < 8; ++i) game_->m_Peds[i].m_Flags.Set(DodgeballFlags::InGame, false);
    KnockOut(4);
    run.Frames(1);
    EXPECT_EQ(game_->GetWinningTeam(), 0);
    EXPECT_EQ(run.Shown(), u"15");
    run.Frames(50 * 3);
    EXPECT_EQ(run.Shown(), u"15") << "the clock went on after the winner";
    ASSERT_NE(run.Playing(), nullptr);
    EXPECT_EQ(run.Playing(), ActionNode::Find("/Global/DBGame/Root/Over", nullptr)) << "the winner's node holds";
}

// Past the clock's twenty seconds with nothing decided the match plays on
// with the clock run out: it is not started at twenty again. All the while
// a ball that leaves the court is turned back over its line in the frame it
// crosses, not left lying out there until a node ends.
TEST_F(DodgeballMatch, TheMatchClockRunsOnceAndTheBallIsKeptOnTheCourt) {
    ASSERT_TRUE(AddBallModel());
    MatchTreeRun run(game_);
    ASSERT_TRUE(run.Loaded());
    run.Frames(50 * 21);
    ASSERT_EQ(game_->GetWinningTeam(), -1);
    EXPECT_EQ(run.Shown(), u"1") << "the clock ran on";
    run.Frames(50 * 5);
    EXPECT_EQ(run.Shown(), u"1") << "the clock started again";
    EXPECT_EQ(run.Playing(), ActionNode::Find("/Global/DBGame/Root/Playing", nullptr));

    CEntity* ball = game_->GetBallEntity();
    ASSERT_NE(ball, nullptr);
    ASSERT_LT(game_->GetPedIndex(ball), 0) << "the ball is loose";
    const CDodgeballArena& court = game_->GetArena();
    ball->SetPosition(court.GetWorldPos(0.7f, 0.0f, 1.0f));
    static_cast<CPhysical*>(ball)->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    run.Frames(1);
    float u = 0.0f, v = 0.0f;
    court.GetCourtCoords(ball->GetPosition(), &u, &v);
    EXPECT_LE(std::fabs(u), 0.5001f) << "the ball was left off the court";
    EXPECT_EQ(run.Playing(), ActionNode::Find("/Global/DBGame/Root/Playing", nullptr));
}

TEST(DodgeballStoredImages, FieldsLandAtTheirOffsetsAndBytesPastAnImageAreRefused) {
    DodgeballPedLocationCond cond;
    cond.Reset();
    const uint8_t half[4] = {0x3F, 0x00, 0x00, 0x00};  // 0.5, big-endian
    EXPECT_TRUE(ApplyStoredBytes(DodgeballPedLocationCond::s_StoredLayout, &cond, 8, half, 4, 0, nullptr));
    EXPECT_FLOAT_EQ(cond.m_fMinV, 0.5f);
    const uint8_t eight[8] = {0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_FALSE(ApplyStoredBytes(DodgeballPedLocationCond::s_StoredLayout, &cond, 24, eight, 8, 0, nullptr));
    EXPECT_EQ(cond.m_nUnused, 0);

    CDodgeballSetGameFlagTrack track;
    track.Reset();
    const uint8_t bit[4] = {0, 0, 0, 5};
    EXPECT_TRUE(ApplyStoredBytes(CDodgeballSetGameFlagTrack::s_StoredLayout, &track, 24, bit, 4, 0, nullptr));
    EXPECT_EQ(track.m_nBit, 5);
    EXPECT_FALSE(ApplyStoredBytes(CDodgeballSetGameFlagTrack::s_StoredLayout, &track, 32, eight, 8, 0, nullptr));
}

TEST(DodgeballFrontDoor, WithoutAMatchEverythingAnswersItsRestingValue) {
    ASSERT_EQ(g_pDodgeballGame, nullptr);
    EXPECT_EQ(CMiniGameSystem::GetWinningTeam(), 0);
    EXPECT_FALSE(CMiniGameSystem::IsActive());
    EXPECT_FALSE(CMiniGameSystem::IsPedDucking(nullptr));
    CVector start, target(40.0f, 0.0f, 0.0f);
    CMiniGameSystem::AdjustWeaponFirePos(start, target, nullptr);
    EXPECT_FLOAT_EQ(target.x, 40.0f);
    CMiniGameSystem::Update();
    CMiniGameSystem::End();
    CMiniGameSystem::Term();
}

TEST_F(DodgeballMatch, ThrowsAreClampedIntoTwiceTheCourtAroundItsCentre) {
    // Three court lengths along: the far edge of the doubled court.
    CVector start, target(5.0f + 30.0f, 3.0f, 2.0f);
    CMiniGameSystem::AdjustWeaponFirePos(start, target, nullptr);
    EXPECT_NEAR(target.x, 15.0f, 1e-4f);
    EXPECT_NEAR(target.y, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(target.z, 2.0f);
    CVector inside(6.0f, 4.0f, 0.0f);
    CMiniGameSystem::AdjustWeaponFirePos(start, inside, nullptr);
    EXPECT_FLOAT_EQ(inside.x, 6.0f);
    EXPECT_FLOAT_EQ(inside.y, 4.0f);
}

}  // namespace
