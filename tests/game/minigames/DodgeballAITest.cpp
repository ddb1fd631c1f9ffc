// The computer's dodgeball players: the lead's states and reactions, its
// random timers and draws, catching, the formation and the sideline, and
// the stored images of the AI tracks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/registry/StoredLayout.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/minigames/dodgeball/DodgeballAITracks.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"

namespace {

// Drives the computer players' tracks by hand against a real match and checks the states, flags,
// requests and spots that come out. The DodgeballAI fixture builds the match, its court and eight
// peds; a test then calls Reset, Begin with a ped's context and Update, changing flags, ball or
// clock between calls. A track's decision is read back from its fields, the match's flags or the
// ped's ActionIntention. The clock and random seed are globals, so the fixture saves and restores
// them. The last tests need no court: they compile the players' trees and read stored track
// images.
constexpr int kAIBall = 681;

class DodgeballAI : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kAIBall, MODELINFO_SIMPLE, query_fixture::SphereModel({0, 0, 0}, 0.1f));
        CProjectileInfo::Initialise();
        butes_.Reset();
        butes_.m_uEffect = 0xFFFF;
        butes_.m_fStreakWidth = 0.0f;
        savedTime_ = CTimer::m_snTimeInMilliseconds;
        savedStep_ = CTimer::ms_fTimeStep;
        savedSeed_ = base::sRandomSeed;
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::ms_fTimeStep = 1.0f;
        ASSERT_TRUE(CMiniGameSystem::InitDodgeball());
        game_ = g_pDodgeballGame;
        // A court 8 across (x) and 16 along (y) around (0, 0, 0).
        game_->m_Arena.Build({-4, 8, 0}, {-4, -8, 0}, {0, 0, 0}, 0.2f, 0.2f, 0.2f, 0.2f);
        game_->m_pArena = &game_->m_Arena;
        // Index i maps to team i / 4 and member i % 4, so ped 5 is member 1 of team 1; the tests
        // below rely on 0 to 3 against 4 to 7.
        for (int i = 0; i < kDodgeballPlayers; ++i) {
            peds_[i] = new CPed(static_cast<unsigned int>(-1), 1);
            CMiniGamePedInfo info;
            info.team = i / 4;
            info.member = i % 4;
            info.ped = peds_[i];
            game_->SetPed(info);
            // The flags are replaced after SetPed, so every test starts from the same known bits
            // whatever SetPed left there.
            game_->m_Peds[i].m_Flags = DodgeballFlags();
            game_->m_Peds[i].m_Flags.Set(DodgeballFlags::FirstTeam, i < 4);
            game_->m_Peds[i].m_Flags.SetMember(i % 4);
            peds_[i]->SetPosition(game_->m_Arena.m_vStartPos[i]);
            contexts_[i].m_Ped = peds_[i];
        }
        game_->m_Peds[0].m_Flags.Set(DodgeballFlags::IsLead, true);
        game_->m_Peds[4].m_Flags.Set(DodgeballFlags::IsLead, true);
        game_->m_GameFlags.Set(DodgeballGameFlags::Active, true);
        game_->m_nWinningTeam = -1;
    }
    // The order matters: pointers to the weapon and the peds are dropped before their targets are
    // destroyed, and the match is ended while the peds it points to still exist. After Term, game_
    // must not be used.
    void TearDown() override {
        for (CPed* ped : peds_) ped->m_pWeapon = nullptr;
        ball_.reset();
        // The contexts are fixture members and outlive the peds deleted below, so they let go of
        // them first.
        for (ActionContext& context : contexts_) context.m_Ped = nullptr;
        game_->m_pBall = nullptr;
        CProjectileInfo::RemoveAllProjectiles();
        CMiniGameSystem::Term();
        for (CPed*& ped : peds_) {
            delete ped;
            ped = nullptr;
        }
        CTimer::m_snTimeInMilliseconds = savedTime_;
        CTimer::ms_fTimeStep = savedStep_;
        base::sRandomSeed = savedSeed_;
        QueryWorld::TearDown();
    }

    // The flags are changed in a local copy, so they have to be written back to the match to take
    // effect.
    void SetFlag(int index, int bit, bool on) {
        DodgeballFlags flags = game_->GetPedFlags(index);
        flags.Set(bit, on);
        game_->SetPedFlags(index, flags);
    }
    bool Flag(int index, int bit) const { return game_->GetPedFlags(index).Test(bit); }
    // A ped holds the ball when its weapon is this one, made on first use and shared. The HasBall
    // flag and the match's m_pBall are not touched, and a ped given the ball earlier keeps its
    // pointer.
    void GiveBall(int index) {
        if (!ball_) {
            ball_ = std::make_unique<CWeapon>();
            ball_->SetModelIndexNoCreate(kAIBall);
        }
        peds_[index]->m_pWeapon = ball_.get();
    }
    void TakeBall(int index) { peds_[index]->m_pWeapon = nullptr; }
    // Puts a projectile into the world and makes it the match's ball. Callers assert on the
    // result, since a failed add returns null and leaves the match without a ball.
    CProjectile* LooseBall(const CVector& at, const CVector& v) {
        CProjectile* p = CProjectileInfo::AddProjectile(nullptr, kAIBall, at, v, &butes_, 0.0f, 0.0f, nullptr, 0, 0,
                                                        CVector(), CVector(), nullptr, false);
        // Written again after the add, so the ball has exactly the velocity the test asked for.
        if (p != nullptr) p->m_vecMoveSpeed = v;
        game_->m_pBall = p;
        return p;
    }
    bool Requested(int index, ActionIntention::ActionRequest request) const {
        return peds_[index]->GetActionIntention()->IsActionRequested(request);
    }
    // Requests stay in the intentions between checks; without this, an earlier request would be
    // read as a new one.
    void ClearRequests() {
        for (CPed* ped : peds_) ped->GetActionIntention()->Clear();
    }
    // Moves the millisecond clock alone; ms_fTimeStep stays at 1.
    void Advance(uint32_t ms) { CTimer::m_snTimeInMilliseconds += ms; }

    CDodgeballGame* game_ = nullptr;
    CPed* peds_[kDodgeballPlayers] = {};
    // contexts_[i] carries peds_[i]; handing it to Begin is what ties a track to its ped.
    ActionContext contexts_[kDodgeballPlayers];
    std::unique_ptr<CWeapon> ball_;
    // Projectiles are created with a pointer to this record, so it has to stay alive until
    // TearDown has removed them.
    ProjectileButes butes_;
    uint32_t savedTime_ = 0;
    float savedStep_ = 0.0f;
    int32_t savedSeed_ = 0;
};

// Each change of state is checked one Update at a time. Losing the turn takes an attacker back to
// Decide first, and the next Update moves it on to Defend. The second round starts without a
// Reset, which shows that the cycle can repeat.
TEST_F(DodgeballAI, ALeadHoldingTheBallWithoutTheTurnDefendsAndDecidesAgainWhenGivenIt) {
    DodgeballLeadAITrack lead;
    lead.Reset();
    ASSERT_TRUE(lead.Begin(&contexts_[4]));
    EXPECT_EQ(lead.m_nState, DodgeballLeadAITrack::Decide);
    GiveBall(4);
    for (int round = 0; round < 2; ++round) {
        SetFlag(4, DodgeballFlags::MyTurn, false);
        EXPECT_TRUE(lead.Update(0.0f));
        EXPECT_EQ(lead.m_nState, DodgeballLeadAITrack::Defend) << round;
        SetFlag(4, DodgeballFlags::MyTurn, true);
        lead.Update(0.0f);
        EXPECT_EQ(lead.m_nState, DodgeballLeadAITrack::Decide) << round;
        lead.Update(0.0f);
        EXPECT_EQ(lead.m_nState, DodgeballLeadAITrack::Attack) << round;
        // The strategy is a random draw and no seed is set here, so just its range is checked.
        EXPECT_GE(lead.m_nStrategy, 1);
        EXPECT_LE(lead.m_nStrategy, 8);
        // The turn goes: back to decide, then defend.
        SetFlag(4, DodgeballFlags::MyTurn, false);
        lead.Update(0.0f);
        EXPECT_EQ(lead.m_nState, DodgeballLeadAITrack::Decide) << round;
    }

    // Without its ped the track ends.
    ActionContext empty;
    // A context without a ped: Begin's result is not looked at, and it is Update returning false
    // that ends the track.
    DodgeballLeadAITrack orphan;
    orphan.Reset();
    orphan.Begin(&empty);
    EXPECT_FALSE(orphan.Update(0.0f));
}

TEST_F(DodgeballAI, ADefendingLeadReactsToAnAttackOnlyWhenTheBallIsWithinItsReach) {
    DodgeballLeadAITrack lead;
    lead.Reset();
    lead.Begin(&contexts_[4]);
    lead.Update(0.0f);  // decide: no turn, so defend
    ASSERT_EQ(lead.m_nState, DodgeballLeadAITrack::Defend);
    // Set by hand so that the outcome does not hang on which defence was drawn.
    lead.m_nStrategy = 12;  // catch, reaching 5.0
    SetFlag(0, DodgeballFlags::Attacked, true);
    const CVector at = peds_[4]->GetPosition();

    // The ball hangs 6 above the ped, outside the reach of 5; the later move to 2 above brings it
    // inside. The attack flag must survive the first Update, or the lead would have nothing left
    // to react to when the ball comes near.
    ASSERT_NE(LooseBall(at + CVector(0, 0, 6.0f), CVector(0, 0, 0)), nullptr);
    lead.Update(0.0f);
    EXPECT_TRUE(Flag(0, DodgeballFlags::Attacked)) << "a ball beyond reach changes nothing";
    EXPECT_EQ(lead.m_nAction, 0);

    game_->m_pBall.Get()->SetPosition(at + CVector(0, 0, 2.0f));
    // Raised before the catch begins, like a leftover from an earlier action. If the Update that
    // starts the catch took it as the catch's own end, m_nAction would be back at 0 instead of 12.
    SetFlag(4, DodgeballFlags::ActionDone, true);
    lead.Update(0.0f);
    EXPECT_FALSE(Flag(0, DodgeballFlags::Attacked)) << "the attack is answered once";
    EXPECT_EQ(lead.m_nAction, 12);
    EXPECT_TRUE(Requested(4, ActionIntention::DGB_CATCH)) << "a stale ActionDone does not end the new action";
    // The same flag raised while the catch is running does end it.
    SetFlag(4, DodgeballFlags::ActionDone, true);
    lead.Update(0.0f);
    EXPECT_EQ(lead.m_nAction, 0);
}

// For an interval of 5000 the bounds are 5000 / 4 = 1250, included, and 5000 * 7 / 4 = 8750,
// excluded. A timer of 0 counts as unarmed: the first call picks a time and returns false, and a
// later call returns true once the clock has passed it.
TEST_F(DodgeballAI, RandomTimersFireOnceWithinAQuarterToSevenQuartersOfTheirInterval) {
    // Fixed seeds keep the test repeatable while still trying several draws.
    for (int seed : {1, 77, 4242, 99991}) {
        base::sRandomSeed = seed;
        uint32_t timer = 0;
        const uint32_t armed = CTimer::m_snTimeInMilliseconds;
        EXPECT_FALSE(DodgeballLeadAITrack::RandomTimer(timer, 5000));
        ASSERT_NE(timer, 0u);
        EXPECT_GE(timer - armed, 1250u);
        EXPECT_LT(timer - armed, 8750u);
        // Standing exactly on the armed time is not enough; one millisecond later the timer fires.
        CTimer::m_snTimeInMilliseconds = timer;
        EXPECT_FALSE(DodgeballLeadAITrack::RandomTimer(timer, 5000)) << "not before it is past";
        CTimer::m_snTimeInMilliseconds = timer + 1;
        EXPECT_TRUE(DodgeballLeadAITrack::RandomTimer(timer, 5000));
        // Back to the starting time, so each seed arms its timer from the same moment.
        CTimer::m_snTimeInMilliseconds = armed;
    }
}

// The third argument is the value of the first weight and the fourth is the answer when no weight
// is positive. With the single weight at index 2 the draw gives 9 + 2 = 11. Two negative weights
// still give 13, so that answer does not depend on the number of weights.
TEST(DodgeballAIDraw, WeightsChooseTheirValueAndNoWeightChoosesNone) {
    struct Case {
        std::vector<float> weights;
        int want;
    } cases[] = {
        {{0, 0, 0, 0}, 13},
        {{0, 0, 3, 0}, 11},
        {{-1, -1}, 13},
    };
    // The draw is random, so each case is repeated; a lone positive weight has to win every time.
    for (const Case& c : cases)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(DodgeballBaseAITrack::WeightedDraw(c.weights.data(), int(c.weights.size()), 9, 13), c.want);
}

// The track reports through the ped's DGB_CATCH request, not through its return value: Update
// stays true whether or not a catch was asked for.
TEST_F(DodgeballAI, CatchesAreAskedForFlyingBallsFromAnySideButNeverRollingOnes) {
    DodgeballCatchBallTrack track;
    track.Reset();
    track.Begin(&contexts_[5]);
    const CVector at = peds_[5]->GetPosition();
    const CVector forward = peds_[5]->GetForwardVector();
    // The offset is added to the ped's position. The rolling case uses 0.2 - at.z to cancel the
    // ped's own height, which puts the ball at 0.2 in the world, just above the floor at 0.
    struct Case {
        const char* what;
        CVector offset;
        CVector velocity;
        bool held;
        bool want;
    } cases[] = {
        {"in front, coming at it", forward * 3.0f + CVector(0, 0, 1), forward * -0.3f, false, true},
        {"at its back", forward * -3.0f + CVector(0, 0, 1), forward * 0.3f, false, true},
        {"rolling on the floor", forward * 3.0f + CVector(0, 0, 0.2f - at.z), forward * -0.3f, false, false},
        {"too far", forward * 12.0f + CVector(0, 0, 1), forward * -0.3f, false, false},
        {"already holding one", forward * 3.0f + CVector(0, 0, 1), forward * -0.3f, true, false},
    };
    for (const Case& c : cases) {
        // The previous case's ball is removed first, so there is one ball in the world for each
        // case.
        CProjectileInfo::RemoveAllProjectiles();
        ASSERT_NE(LooseBall(at + c.offset, c.velocity), nullptr) << c.what;
        // Only the flag says that the ped holds a ball here; no weapon is given to it.
        SetFlag(5, DodgeballFlags::HasBall, c.held);
        ClearRequests();
        EXPECT_TRUE(track.Update(0.0f)) << c.what;
        EXPECT_EQ(Requested(5, ActionIntention::DGB_CATCH), c.want) << c.what;
    }
    // A ball in somebody's hand is not live: the track ends then only when
    // asked to.
    CProjectileInfo::RemoveAllProjectiles();
    GiveBall(0);
    // A held ball is represented by its holder: the match's ball entity becomes the ped, not a
    // projectile.
    game_->m_pBall = peds_[0];
    EXPECT_TRUE(track.Update(0.0f));
    track.m_bEndWhenDead = 1;
    EXPECT_FALSE(track.Update(0.0f));
}

// The leads, 0 and 4, are left out because their team mates' spots are what is tested. Each spot
// must be at least 1 from the centre line on its own team's side, within a small allowance for
// rounding.
TEST_F(DodgeballAI, TeamMatesKeepOffTheCentreAndInsideTheCourt) {
    const CDodgeballArena& arena = game_->m_Arena;
    for (int i : {1, 2, 3, 5, 6, 7}) {
        const CVector p = DodgeballSupportAITrack::GetIdealPedPos(i);
        const float across = DotProduct(p - arena.m_vCentre, arena.m_vWidthAxis);
        // Team 0 stays on the side its normal -B points to, team 1 on +B.
        const float ownSide = i < 4 ? -across : across;
        EXPECT_GE(ownSide, 1.0f - 1e-4f) << i;
        float u = 0, v = 0;
        // Court coordinates run from -0.5 to 0.5 between opposite edges, so 0.5 is the limit both
        // ways.
        arena.GetCourtCoords(p, &u, &v);
        EXPECT_LE(std::fabs(u), 0.5f) << i;
        EXPECT_LE(std::fabs(v), 0.5f) << i;
        EXPECT_FLOAT_EQ(p.z, arena.m_vCentre.z) << i;
    }
}

// Leads run far off the court on every side: their team mates' spots are
// still kept 0.4 inside each edge (8 across in x, 16 along in y).
TEST_F(DodgeballAI, TeamMatesOfALeadOffTheCourtStayInsideItsEdges) {
    for (int i = 0; i < kDodgeballPlayers; ++i) game_->m_Peds[i].m_Flags.Set(DodgeballFlags::InGame, true);
    const CVector leadSpots[] = {{20, 0, 0}, {-20, 0, 0}, {0, 30, 0}, {0, -30, 0}, {15, 25, 3}, {-2, -7.9f, 0}};
    for (const CVector& spot : leadSpots) {
        // Both leads go to the same spot, so a spot far to one side is on the wrong side for one
        // of the two teams.
        peds_[0]->SetPosition(spot);
        peds_[4]->SetPosition(spot);
        for (int i : {1, 2, 3, 5, 6, 7}) {
            const CVector p = DodgeballSupportAITrack::GetIdealPedPos(i);
            const CDodgeballArena& arena = game_->m_Arena;
            const float across = DotProduct(p - arena.m_vCentre, arena.m_vWidthAxis);
            const float along = DotProduct(p - arena.m_vCentre, arena.m_vLengthAxis);
            // Half the width less the inset is 4 - 0.4 = 3.6, and half the length less the inset
            // is 8 - 0.4 = 7.6.
            EXPECT_LE(std::fabs(across), 3.6f + 1e-4f) << i << " lead at " << spot.x << "," << spot.y;
            EXPECT_LE(std::fabs(along), 7.6f + 1e-4f) << i << " lead at " << spot.x << "," << spot.y;
            // Keeping a spot inside the edges must not push it over the centre line, even when the
            // lead is far off on the other side.
            EXPECT_GE(i < 4 ? -across : across, 1.0f - 1e-4f) << i;
        }
    }
}

// Players go out one at a time and Begin runs straight after each, so 5, 6 and 7 get slots 0, 1
// and 2. The slot is kept in two bits of the ped's flags, starting at Internal1.
TEST_F(DodgeballAI, SidelineSlotsGoInOrderOfGoingOutAndTheSecondAndThirdStandAtOppositeEnds) {
    DodgeballSidelineAITrack tracks[3];
    const int out[3] = {5, 6, 7};
    CVector spots[3];
    for (int k = 0; k < 3; ++k) {
        SetFlag(out[k], DodgeballFlags::InGame, false);
        tracks[k].Reset();
        tracks[k].Begin(&contexts_[out[k]]);
        EXPECT_TRUE(Flag(out[k], DodgeballFlags::SlotAssigned));
        EXPECT_EQ((game_->GetPedFlags(out[k]).m_nBits >> DodgeballFlags::Internal1) & 3u, uint32_t(k));
        spots[k] = DodgeballSidelineAITrack::GetIdealPedPos(out[k]);
    }
    // Beginning again keeps the slot.
    SetFlag(4, DodgeballFlags::InGame, false);
    // Ped 4 is out as well by now, so a slot counted afresh could differ; ped 5 already has
    // SlotAssigned and must stay in slot 0.
    tracks[0].Begin(&contexts_[5]);
    EXPECT_EQ((game_->GetPedFlags(5).m_nBits >> DodgeballFlags::Internal1) & 3u, 0u);

    const CDodgeballArena& arena = game_->m_Arena;
    const float along1 = DotProduct(spots[1] - arena.m_vCentre, arena.m_vLengthAxis);
    const float along2 = DotProduct(spots[2] - arena.m_vCentre, arena.m_vLengthAxis);
    // The product is negative only when the two spots lie on different sides of the centre along
    // the court.
    EXPECT_LT(along1 * along2, 0.0f) << "the ends are opposite";
    for (const CVector& spot : spots) {
        float u = 0, v = 0;
        arena.GetCourtCoords(spot, &u, &v);
        // Being past the edge in one direction is enough to be off the court.
        EXPECT_TRUE(std::fabs(u) > 0.5f || std::fabs(v) > 0.5f) << "a sideline spot is off the court";
        // Team 1's sideline is beyond the centre line on team 0's side.
        EXPECT_LE(DotProduct(spot - arena.m_vCentre, arena.m_vWidthAxis), -0.5f + 1e-4f);
    }
}

// Step n runs at n * 100 ms after the ball is given. The requests come at 0 to 400, the one at 500
// is left out, they come again at 600 to 1000, and the one at 1100 is left out.
TEST_F(DodgeballAI, ASidelinePlayerWithTheBallAsksToPassExceptOnceEvery500Ms) {
    DodgeballSidelineAITrack track;
    track.Reset();
    SetFlag(6, DodgeballFlags::InGame, false);
    track.Begin(&contexts_[6]);
    track.Update(0.0f);
    EXPECT_FALSE(Requested(6, ActionIntention::DGB_PASS)) << "no ball, no pass";
    GiveBall(6);
    std::vector<bool> asked;
    for (int step = 0; step < 12; ++step) {
        // Cleared before each Update, so that the recorded value tells what this step asked for
        // and not an earlier one.
        ClearRequests();
        EXPECT_TRUE(track.Update(0.0f));
        asked.push_back(Requested(6, ActionIntention::DGB_PASS));
        Advance(100);
    }
    const std::vector<bool> want = {true, true, true, true, true, false, true, true, true, true, true, false};
    EXPECT_EQ(asked, want);
}

TEST_F(DodgeballAI, ParticipantsButThePlayerAreDrivenByTheMatch) {
    EXPECT_TRUE(CMiniGameSystem::IsDrivenByDodgeballAI(peds_[5]));
    // This ped was never given to the match with SetPed, so it has no place among the
    // participants.
    CPed stranger(static_cast<unsigned int>(-1), 1);
    EXPECT_FALSE(CMiniGameSystem::IsDrivenByDodgeballAI(&stranger));
    // Ped 5 is still a participant, but once the match is no longer active its answer turns false.
    game_->m_GameFlags.Set(DodgeballGameFlags::Active, false);
    EXPECT_FALSE(CMiniGameSystem::IsDrivenByDodgeballAI(peds_[5]));
}

// The court players' trees use the game's own classes beside the match's,
// so the game's catalogues are filled before the match registers.
class DodgeballAITrees : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        EnsureRegistries();
        ASSERT_TRUE(CMiniGameSystem::InitDodgeball());
    }
    void TearDown() override {
        CMiniGameSystem::Term();
        QueryWorld::TearDown();
    }
};

// The trees name classes that the match registers, so they are compiled while the match exists. A
// null result means failure, and the error text is printed with the file's name.
TEST_F(DodgeballAITrees, TheCourtPlayersTreesFitTheClassesTheyName) {
    for (const char* file : {"DB_AI.txt", "DB_Ped.txt"}) {
        std::string error;
        EXPECT_NE(test_trees::CompileSampleTree(file, &error), nullptr) << file << ": " << error;
    }
}

// A big-endian image of `size` bytes with one 32-bit word at `offset`.
std::vector<uint8_t> AIImage(uint32_t size, uint32_t offset, uint32_t word) {
    // The rest of the image is zero, so a field that took its value from a wrong offset would read
    // 0.
    std::vector<uint8_t> bytes(size, 0);
    // The highest byte goes first: 90.0f has the bits 0x42B40000 and is stored as 42 B4 00 00. The
    // offset must leave room for four bytes.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(word >> (24 - 8 * i));
    return bytes;
}

uint32_t AIBits(float f) {
    // The bits are copied, not converted: a cast would turn 2.5 into 2.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

template <typename T>
bool AIRead(T& track, const std::vector<uint8_t>& image, uint32_t available) {
    // The buffer keeps its full size and `available` alone says how much of it may be read, so a
    // cut image can be tried without building a shorter one.
    return ReadStoredImage(T::s_StoredLayout, &track, image.data(), uint32_t(image.size()), 0, available, nullptr);
}

TEST(DodgeballAIImages, FieldsLandAtTheirOffsetsAndImagesShortOfThemAreRefused) {
    {
        DodgeballCatchBallTrack t;
        t.Reset();
        const auto image = AIImage(DodgeballCatchBallTrack::kStoredSize, 52, AIBits(90.0f));
        ASSERT_TRUE(AIRead(t, image, uint32_t(image.size())));
        EXPECT_FLOAT_EQ(t.m_fAngle, 90.0f);
        EXPECT_FLOAT_EQ(t.m_fDistance, 0.0f);
        DodgeballCatchBallTrack cut;
        cut.Reset();
        // Sixty bytes do reach past the angle at 52 to 55, yet the read is refused, because the
        // image has to cover the other fields too.
        EXPECT_FALSE(AIRead(cut, image, 60));
        // The refused read has written nothing here: Reset's 5 is still in place, where the image
        // holds zeros.
        EXPECT_EQ(cut.m_nSpeedOp, 5);
    }
    {
        DodgeballSidelineAITrack t;
        t.Reset();
        const auto image = AIImage(DodgeballSidelineAITrack::kStoredSize, 48, AIBits(2.5f));
        ASSERT_TRUE(AIRead(t, image, uint32_t(image.size())));
        EXPECT_FLOAT_EQ(t.m_fMaxArrival, 2.5f);
        // The field takes bytes 48 to 51, so 50 bytes cut it in half.
        EXPECT_FALSE(AIRead(t, image, 50));
    }
    {
        DodgeballFaceLeadTrack t;
        t.Reset();
        const auto image = AIImage(DodgeballFaceLeadTrack::kStoredSize, 44, 1);
        ASSERT_TRUE(AIRead(t, image, uint32_t(image.size())));
        EXPECT_EQ(t.m_bEndWhenFacing, 1);
        // Forty bytes stop before the field at 44 begins.
        EXPECT_FALSE(AIRead(t, image, 40));
    }
    {
        DodgeballLeadAITrack t;
        t.Reset();
        // Reset turns this on by default, before any image is read.
        EXPECT_EQ(t.m_bKeepNodeAlive, 1);
        const auto image = AIImage(DodgeballLeadAITrack::kStoredSize, 24, 7);
        ASSERT_TRUE(AIRead(t, image, uint32_t(image.size())));
        EXPECT_FALSE(AIRead(t, image, 20));
    }
}

}  // namespace
