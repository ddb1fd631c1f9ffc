// Six of the sample disc's townsfolk round the player on the town square:
// they take their zones by distance, one at a time gets the melee token and
// the attack rights, and both pass on as the holders drop out. One tethered
// to the square holds the player as its target only while he stays near.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "game/ai/PedCombat.h"
#include "game/ai/PedTarget.h"
#include "game/ai/PedTether.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "writers/formats/SampleKinds.h"
#include "SampleTreesSetup.h"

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
