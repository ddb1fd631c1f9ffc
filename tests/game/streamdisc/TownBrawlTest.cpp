// Six of the sample disc's townsfolk round the player on the town square:
// they take their zones by distance, one at a time gets the melee token and
// the attack rights, and both pass on as the holders drop out. One tethered
// to the square holds the player as its target only while he stays near.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/FaceObjectives.h"
#include "game/ai/FleeObjective.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PedCombat.h"
#include "game/ai/PedTarget.h"
#include "game/ai/PedTether.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/audio/CrowdModule.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/tuning/GlobalButes.h"
#include "writers/formats/SampleKinds.h"
#include "SampleTreesSetup.h"
#include "TownSquareView.h"

namespace {

class TownBrawl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(sample_disc::StartWithTrees(&m_levelTextures));
        CTimer::m_snTimeInMilliseconds = 100000;
    }
    void TearDown() override {
        for (CPed* p : m_townsfolk) delete p;
        m_townsfolk.clear();
        delete m_player;
        m_player = nullptr;
        sample_disc::Unmount(m_levelTextures);
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    CPed* Townsperson(float dx, float dy) {
        CPed* ped = new CPed(formats::kSamplePrefectIndex);
        ped->m_nPedType = PedTypeEnum::TOWNPERSON;
        ped->SetPosition(kSquare + CVector(dx, dy, 0.0f));
        m_townsfolk.push_back(ped);
        return ped;
    }
    // One frame of the brawl: the attackers find their zones, then the
    // player hands out its tokens to those still standing close by.
    void Frame() {
        CTimer::m_snTimeInMilliseconds += 33;
        PedMemory& close = m_player->m_PedMemory;
        close.m_nKnownPeds = 0;
        for (CPed* p : m_townsfolk) {
            p->m_PedCombat.Update();
            if (p->m_PedCombat.GetMyZone() == kCombatZoneNone) p->m_PedCombat.DetermineCombatZone();
            close.m_apKnownPeds[close.m_nKnownPeds++] = p;
        }
        m_player->m_PedCombat.Update();
    }
    std::vector<CPed*> MeleeTokenHolders() {
        std::vector<CPed*> holders;
        for (CPed* p : m_townsfolk) {
            const FightToken* token = m_player->m_PedCombat.GetToken(p);
            if (token != nullptr && token->m_eKind == kTokenMelee) holders.push_back(p);
        }
        return holders;
    }
    void Drop(CPed* ped) {
        std::erase(m_townsfolk, ped);
        delete ped;
    }

    static inline const CVector kSquare{-90.5f, -387.5f, 1.0f};
    CTexDictionary* m_levelTextures = nullptr;
    CPed* m_player = nullptr;
    std::vector<CPed*> m_townsfolk;
};

TEST_F(TownBrawl, TokensZonesAndRightsPassOnAsTownsfolkDropOut) {
    m_player = new CPed(formats::kSamplePrefectIndex);
    m_player->m_nPedType = PedTypeEnum::PLAYER1;
    m_player->SetPosition(kSquare);
    m_player->SetHeading(0.0f);  // faces north: the townsfolk come from behind
    CPed* a = Townsperson(0.0f, -0.8f);
    CPed* b = Townsperson(-0.6f, -0.6f);
    CPed* c = Townsperson(1.2f, -1.0f);
    CPed* d = Townsperson(-1.0f, -1.5f);
    CPed* e = Townsperson(0.0f, -3.0f);
    CPed* f = Townsperson(2.5f, -2.0f);
    for (CPed* p : m_townsfolk) p->m_PedMemory.SetTarget(m_player);

    Frame();
    PedCombat& theirs = m_player->m_PedCombat;
    EXPECT_EQ(theirs.CountZoneMembers(0), 2);
    EXPECT_EQ(theirs.CountZoneMembers(1), 2);
    EXPECT_EQ(theirs.CountZoneMembers(2), 2);
    for (CPed* p : {a, b}) EXPECT_EQ(p->m_PedCombat.GetMyZone(), kCombatZone0);
    for (CPed* p : {c, d}) EXPECT_EQ(p->m_PedCombat.GetMyZone(), kCombatZone1);
    for (CPed* p : {e, f}) EXPECT_EQ(p->m_PedCombat.GetMyZone(), kCombatZone2);
    EXPECT_TRUE(theirs.IsInFight());

    // Whoever holds the melee token strikes, taking the rights.
    int rounds = 0;
    std::vector<CPed*> struck;
    while (!m_townsfolk.empty() && rounds++ < 10) {
        // The hand-out starts its walk at the first or second close ped, so
        // a lone attacker may wait a frame or two.
        std::vector<CPed*> holders = MeleeTokenHolders();
        for (int wait = 0; holders.empty() && wait < 30; ++wait) {
            Frame();
            holders = MeleeTokenHolders();
        }
        // Only those in the two near zones get it; the far ones move in
        // once the near places empty.
        ASSERT_EQ(holders.size(), 1u) << "round " << rounds;
        CPed* striker = holders[0];
        EXPECT_NE(striker->m_PedCombat.GetMyZone(), kCombatZone2);
        EXPECT_EQ(std::count(struck.begin(), struck.end(), striker), 0) << "a dropped ped holds nothing";
        theirs.AcquireAttackRights(striker);
        EXPECT_TRUE(theirs.IsAttackRightsTaken());
        struck.push_back(striker);
        Drop(striker);
        EXPECT_FALSE(theirs.IsAttackRightsTaken()) << "the rights went with their holder";
        // The far ones step in as places free up.
        for (CPed* p : m_townsfolk) {
            if (p->m_PedCombat.GetMyZone() == kCombatZone2) {
                p->SetPosition(kSquare + CVector(0.0f, -0.9f, 0.0f));
                p->m_PedCombat.CleanupCombatZone();
            }
        }
        Frame();
        EXPECT_LE(theirs.CountZoneMembers(0), 2);
        EXPECT_LE(theirs.CountZoneMembers(1), 2);
    }
    EXPECT_EQ(struck.size(), 6u) << "every townsperson had its turn";
    EXPECT_FALSE(theirs.IsInFight());
}

TEST_F(TownBrawl, ATownspersonTetheredToTheSquareHoldsThePlayerOnlyWhileHeStaysNear) {
    m_player = new CPed(formats::kSamplePrefectIndex);
    m_player->m_nPedType = PedTypeEnum::PLAYER1;
    m_player->SetPosition(kSquare + CVector(0.0f, 2.0f, 0.0f));
    CPed* keeper = Townsperson(0.0f, -1.0f);
    CPed* roamer = Townsperson(1.0f, -1.0f);
    keeper->m_PedTether.SetTetherToCoords(kSquare, 5.0f);
    // A locked rule with exit conditions: sight does not matter, the tether
    // does.
    const TargetRuleEnum rule = targetrule::GetTargetRule(true, true);
    for (CPed* p : {keeper, roamer}) p->m_PedTarget.SetTarget(m_player, rule, CVector(0.0f, 0.0f, 0.0f));
    auto upkeep = [&] {
        CTimer::m_snTimeInMilliseconds += 33;
        for (CPed* p : {keeper, roamer}) p->m_PedTarget.UpdateTarget();
    };
    struct Step {
        const char* where;
        float y;  // the player's place north of the square's centre
        bool keeperHolds;
    };
    const Step walk[] = {
        {"beside the square", 2.0f, true},
        {"at its edge", 6.0f, true},
        {"across the road", 15.0f, false},
    };
    for (const Step& s : walk) {
        m_player->SetPosition(kSquare + CVector(0.0f, s.y, 0.0f));
        upkeep();
        EXPECT_EQ(keeper->GetTarget() == m_player, s.keeperHolds) << s.where;
        EXPECT_EQ(roamer->GetTarget(), m_player) << "the untethered one keeps him " << s.where;
    }
    EXPECT_FALSE(keeper->m_PedTarget.CanSelectTarget(m_player, rule, true)) << "not while he is away";

    // He comes back: the keeper may take him again, and holds him.
    m_player->SetPosition(kSquare + CVector(0.0f, 2.0f, 0.0f));
    ASSERT_TRUE(keeper->m_PedTarget.CanSelectTarget(m_player, rule, true));
    keeper->m_PedTarget.SetTarget(m_player, rule, CVector(0.0f, 0.0f, 0.0f));
    upkeep();
    EXPECT_EQ(keeper->GetTarget(), m_player);
}

}  // namespace

// The brawl played by the townsfolk's own trees on the square, frame by
// frame through the world's processing: two bullies sent after the player
// take zones round him and fight him by his fight tokens, a bystander runs
// from them, another turns to the player and greets him once the bullies
// have gone, and the prefect chases him when he makes off.
namespace town_brawl_fight {

const CVector kFightPlayer(-84.0f, -388.0f, 0.2f);
const CVector kFightEye(-79.0f, -393.5f, 3.0f);

class TownBrawlFight : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        // His figure loaded before he is made, and bound to him as the game
        // binds it, so that he has a body for the blows to land on.
        for (int model : {formats::kSamplePlayerIndex, formats::kSamplePrefectIndex})
            CStreaming::RequestModel(model, 0x10);
        CStreaming::LoadAllRequestedModels(false);
        PutPlayerOnTheSquare(kFightPlayer, 4471, kFightEye, kFightPlayer);
        m_player->SetFlag(CPhysical::kEfRestSuspendPed, true);
        GiveThePlayerHisFigure(formats::kSamplePlayerIndex);
        m_player->m_fMaxHealth = m_player->m_fHealth = 100.0f;
        m_savedStep = CTimer::ms_fTimeStep;
    }
    void TearDown() override {
        CTimer::ms_fTimeStep = m_savedStep;
        EndTown();
    }

    CPed* Add(const CVector& at, int type) {
        CPed* ped = CPopulation::AddPed(formats::kSamplePrefectIndex, at, 1, nullptr);
        if (ped == nullptr) return nullptr;
        ped->m_nPedType = type;
        ped->m_fRandomPhase = 0.9f;  // never among the restless: no chatter
        ped->m_fMaxHealth = ped->m_fHealth = 100.0f;
        const CVector to = m_player->GetPosition() - at;
        ped->SetPedHeading(std::atan2(-to.x, to.y));
        return ped;
    }
    // Game frames of 33 ms, the player moved on by `step` each frame.
    void Play(int frames, const CVector& step = CVector(0.0f, 0.0f, 0.0f)) {
        for (int i = 0; i < frames; ++i) {
            if (step.MagnitudeSqr() > 0.0f) m_player->SetPosition(m_player->GetPosition() + step);
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            CWorld::Process();
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
            CStreaming::Update();
            CStreaming::LoadAllRequestedModels(false);
            Watch();
        }
    }
    static bool Plays(CPed* ped, const char* name) {
        ActionController* controller = ped->GetActionController();
        return controller != nullptr && controller->IsPlaying(name, true, true);
    }
    // What each bully did over the frames, and what they did together.
    struct Seen {
        int zoned = 0, token = 0, punching = 0, guarding = 0, dodging = 0;
    };
    void Watch() {
        bool fights[2] = {}, waits[2] = {};
        for (int i = 0; i < 2; ++i) {
            CPed* b = m_bullies[i];
            if (b == nullptr) continue;
            Seen& seen = m_seen[i];
            seen.zoned += b->m_PedCombat.GetMyZone() != kCombatZoneNone ? 1 : 0;
            seen.token += m_player->m_PedCombat.HaveValidToken(b) ? 1 : 0;
            fights[i] = Plays(b, "Attacks") || Plays(b, "Fight");
            seen.punching += Plays(b, "Attacks") ? 1 : 0;
            seen.guarding += Plays(b, "Guard") ? 1 : 0;
            seen.dodging += Plays(b, "Sidestep") || Plays(b, "Dodge") ? 1 : 0;
            waits[i] = Plays(b, "Guard") || Plays(b, "Sidestep") || Plays(b, "Dodge");
        }
        m_oneFightsOneWaits += (fights[0] && waits[1]) || (fights[1] && waits[0]) ? 1 : 0;
        if (m_greeter != nullptr) m_greeted |= Plays(m_greeter, "Hello");
        if (m_prefect != nullptr) m_chaseFrames += Plays(m_prefect, "Chase") ? 1 : 0;
    }

    CPed* m_bullies[2] = {};
    Seen m_seen[2];
    int m_oneFightsOneWaits = 0;
    CPed* m_greeter = nullptr;
    bool m_greeted = false;
    CPed* m_prefect = nullptr;
    int m_chaseFrames = 0;
    float m_savedStep = 1.0f;
};

TEST_F(TownBrawlFight, BulliesFightByTokensTheCrowdRunsOrGreetsAndThePrefectChases) {
    CPed* a = m_bullies[0] = Add(kFightPlayer + CVector(3.0f, 0.5f, 0.0f), PedTypeEnum::GREASER);
    CPed* b = m_bullies[1] = Add(kFightPlayer + CVector(-2.5f, 2.0f, 0.0f), PedTypeEnum::GREASER);
    CPed* runner = Add(kFightPlayer + CVector(2.0f, -3.0f, 0.0f), PedTypeEnum::TOWNPERSON);
    CPed* greeter = Add(kFightPlayer + CVector(-9.0f, -2.0f, 0.0f), PedTypeEnum::TOWNPERSON);
    CPed* prefect = Add(kFightPlayer + CVector(-12.0f, 6.0f, 0.0f), PedTypeEnum::PREFECT);
    for (CPed* p : {a, b, runner, greeter, prefect}) ASSERT_NE(p, nullptr);
    Play(5);

    // The bullies go for him; the bystander beside them runs.
    for (CPed* bully : {a, b}) bully->m_ObjectiveQueue.JumpQueue(new AttackPedObjective(bully, m_player, 0));
    runner->m_ObjectiveQueue.JumpQueue(new FleeObjective(runner, a));
    const float runnerFrom = (runner->GetPosition() - a->GetPosition()).Magnitude2D();
    Play(300);

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the first bully" : "the second bully");
        const Seen& seen = m_seen[i];
        EXPECT_GT(seen.zoned, 60) << "took a zone round him";
        EXPECT_GT(seen.token, 10) << "held a fight token in turn";
        EXPECT_GT(seen.punching, 10) << "threw punches";
        EXPECT_GT(seen.guarding, 10) << "held his guard while waiting";
        EXPECT_LT((m_bullies[i]->GetPosition() - m_player->GetPosition()).Magnitude2D(), 2.5f) << "close by him";
    }
    EXPECT_GT(m_seen[0].dodging + m_seen[1].dodging, 10) << "stepped aside";
    EXPECT_GT(m_oneFightsOneWaits, 30) << "one fights while the other waits his turn";
    EXPECT_LT(m_player->m_fHealth, 95.0f) << "their fists landed";
    EXPECT_GT(m_player->m_fHealth, 0.0f);
    EXPECT_GT((runner->GetPosition() - a->GetPosition()).Magnitude2D(), runnerFrom + 3.0f) << "the bystander ran";
    DrawFrame("town_brawl_fight");
    ExpectStoredPicture("town-brawl-fight");

    // The bullies leave off; a townsperson told to face him greets him as
    // he walks over.
    for (CPed* bully : {a, b}) bully->m_ObjectiveQueue.ClearObjectives();
    m_greeter = greeter;
    greeter->SetAttitudeTo(m_player->GetPedType(), AttitudeEnum::Dig);
    greeter->m_ObjectiveQueue.JumpQueue(new FaceEntityObjective(greeter, m_player, false));
    for (int f = 0; f < 150 && (greeter->GetPosition() - m_player->GetPosition()).Magnitude2D() > 3.0f; ++f) {
        CVector towards = greeter->GetPosition() - m_player->GetPosition();
        towards.z = 0.0f;
        Play(1, towards * (0.12f / towards.Magnitude2D()));
    }
    EXPECT_LT((greeter->GetPosition() - m_player->GetPosition()).Magnitude2D(), 3.1f) << "he walked up to her";
    Play(45);
    EXPECT_TRUE(m_greeted) << "greeted him";

    // He makes off east; the prefect sent after him gives chase.
    m_prefect = prefect;
    prefect->m_ObjectiveQueue.JumpQueue(new AttackPedObjective(prefect, m_player, 0));
    const float gapBefore = (prefect->GetPosition() - m_player->GetPosition()).Magnitude2D();
    const CVector prefectFrom = prefect->GetPosition();
    Play(120, CVector(0.08f, 0.0f, 0.0f));
    EXPECT_GT(m_chaseFrames, 80) << "his chase node ran";
    EXPECT_GT((prefect->GetPosition() - prefectFrom).Magnitude2D(), 4.0f) << "he went after him";
    EXPECT_LT((prefect->GetPosition() - m_player->GetPosition()).Magnitude2D(), gapBefore) << "and gained on him";
    Look(m_player->GetPosition() + CVector(5.0f, -6.0f, 3.0f), m_player->GetPosition() + CVector(-3.0f, 0.0f, 0.0f));
    DrawFrame("town_brawl_chase");
    ExpectStoredPicture("town-brawl-chase");
}

// Townsfolk standing about the square as the bullies set on the player
// feel the blows, gather round in a ring and cheer; each that joins rouses
// the crowd.
TEST_F(TownBrawlFight, OnlookersRingTheBrawlAndCheerAsTheCrowdRises) {
    CPed* a = m_bullies[0] = Add(kFightPlayer + CVector(3.0f, 0.5f, 0.0f), PedTypeEnum::GREASER);
    CPed* b = m_bullies[1] = Add(kFightPlayer + CVector(-2.5f, 2.0f, 0.0f), PedTypeEnum::GREASER);
    std::vector<CPed*> onlookers;
    for (const CVector& at : {CVector(6.0f, -4.0f, 0.0f), CVector(-5.5f, -5.0f, 0.0f), CVector(7.0f, 3.5f, 0.0f),
                              CVector(-6.5f, 4.5f, 0.0f)}) {
        CPed* p = Add(kFightPlayer + at, PedTypeEnum::TOWNPERSON);
        ASSERT_NE(p, nullptr);
        onlookers.push_back(p);
    }
    for (CPed* p : {a, b}) ASSERT_NE(p, nullptr);
    // The blows are felt through the stimuli the game keeps from its start,
    // as the tuning tree tells how far each kind carries.
    const bool tuned = GlobalButes::g_pRootNode != nullptr;
    if (!tuned) GlobalButes::Init();
    const bool keptStimuli = CStimulusBuffer::m_spInstance != nullptr;
    CStimulusBuffer::Initialise();
    CStimulusBuffer::InitAttributes();
    CStimulusBuffer::Flush();
    Play(5);
    CrowdModule::Reset();
    const float calm = CrowdModule::Excitement();
    for (CPed* bully : {a, b}) bully->m_ObjectiveQueue.JumpQueue(new AttackPedObjective(bully, m_player, 0));

    // The crowd's cues as they come, frame by frame.
    int cheers = 0, rises = 0, firstRiseFrame = -1;
    trace::Clear();
    trace::Enable(true);
    for (int frame = 0; frame < 300; ++frame) {
        Play(1);
        CStimulusBuffer::Update();
        for (const std::string& cue : trace::Take()) {
            if (cue.rfind("CrowdModule::CrowdOh", 0) == 0) ++cheers;
            if (cue.rfind("CrowdModule::ExciteCrowd", 0) == 0) {
                ++rises;
                if (firstRiseFrame < 0) firstRiseFrame = frame;
            }
        }
    }
    trace::Enable(false);
    trace::Clear();

    int ringed = 0;
    for (size_t i = 0; i < onlookers.size(); ++i) {
        CPed* p = onlookers[i];
        SCOPED_TRACE(i);
        if (!Plays(p, "Watch")) continue;
        ++ringed;
        const float out = (p->GetPosition() - m_player->GetPosition()).Magnitude2D();
        EXPECT_GT(out, 2.3f) << "clear of the fight";
        EXPECT_LT(out, 4.7f) << "in the ring";
        EXPECT_TRUE(p->m_PedFlags.Get(kPedFlagCheering)) << "standing there cheering";
        for (size_t j = i + 1; j < onlookers.size(); ++j) {
            if (!Plays(onlookers[j], "Watch")) continue;
            EXPECT_GE((p->GetPosition() - onlookers[j]->GetPosition()).Magnitude2D(), 0.6f) << "apart from " << j;
        }
    }
    EXPECT_GE(ringed, 3) << "the onlookers ring the brawl";
    EXPECT_GE(cheers, ringed) << "each gives a cheer as it joins";
    EXPECT_GE(rises, 2 * ringed) << "and rouses the crowd";
    EXPECT_GE(firstRiseFrame, 0);
    EXPECT_GT(CrowdModule::Excitement(), calm + 100.0f * static_cast<float>(ringed)) << "the crowd rose";
    Look(m_player->GetPosition() + CVector(6.5f, -7.5f, 5.0f), m_player->GetPosition());
    DrawFrame("town_brawl_ring");
    ExpectStoredPicture("town-brawl-ring");
    for (CPed* bully : {a, b}) bully->m_ObjectiveQueue.ClearObjectives();
    for (CPed* p : onlookers) p->m_pCurrentStimulus = nullptr;
    CStimulusBuffer::Flush();
    if (!keptStimuli) CStimulusBuffer::Shutdown();
    if (!tuned) GlobalButes::Shutdown();
    CStimulusBuffer::InitAttributes();
    CrowdModule::Reset();
}

}  // namespace town_brawl_fight
