// The objective kinds: arrival of the move kinds (horizontal distance, the
// callback once the ped stands, the remove flag for peds that may go), the
// face headings, time-outs, the attack and prop completion rules, the kind
// casts and run-time types, and targets that are deleted under them.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/AttackObjectives.h"
#include "game/ai/FaceObjectives.h"
#include "game/ai/MoveObjectives.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/peds/PedEnums.h"

namespace {

// Peds are made through the fixture, objectives are built on them, and each is asked directly or
// through the ped's queue whether it is done. The doubles links_ and scripts_ sit on both sides of
// that question: a test sets speed, ammunition or scene state there first, then reads back which
// peds were destroyed, stopped or cleared and which callbacks ran. IsCompleted is more than a
// plain query, since asking it can itself cause those effects, so the order of setting, asking and
// reading matters.
class ObjectiveKinds : public objective_test::ObjectiveWorld {};

// Radius 0.3 arrives below 0.8 horizontally, whatever the height; without
// callback or remove flag a move never completes by itself.
TEST_F(ObjectiveKinds, MoveArrivalIsHorizontalAndNeedsACallbackOrTheRemoveFlag) {
    struct Case {
        CVector target;
        bool remove;
        bool completed;
    };
    // Arrival needs a distance below the radius plus 0.5, here 0.3 + 0.5 = 0.8. So 0.79 arrives
    // even with the target 25 higher, and 0.81 does not. The last row stands right on its target
    // and still goes on, because nothing asks for its removal.
    const Case cases[] = {
        {{0.79f, 0.0f, 25.0f}, true, true},
        {{0.0f, -0.79f, -4.0f}, true, true},
        {{0.81f, 0.0f, 0.0f}, true, false},
        {{0.0f, 0.0f, 0.0f}, false, false},
    };
    for (const Case& c : cases) {
        CPed* ped = Ped();
        MoveToPosObjective move(ped, c.target, 0.3f, 0.3f, c.remove, false);
        EXPECT_EQ(move.IsCompleted(), c.completed) << c.target.x << " " << c.target.y << " " << c.remove;
        // IsCompleted acts as well as answers: a finished move with the remove flag stops the ped
        // and has it destroyed, once each.
        EXPECT_EQ(links_.destroyed_.size(), c.completed ? 1u : 0u);
        EXPECT_EQ(links_.stopped_.size(), c.completed ? 1u : 0u);
        // The records build up across cases; left in place, the second row would count two entries
        // instead of one.
        links_.destroyed_.clear();
        links_.stopped_.clear();
    }
}

TEST_F(ObjectiveKinds, TheArrivalCallbackFiresOnceWhenThePedStandsStillAndKeepsTheObjective) {
    CPed* ped = Ped();
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    // The target is 0.2 away, well inside the arrival distance, so from here only the ped's speed
    // decides when the callback runs.
    auto* move = new MoveToPosObjective(ped, CVector(0.2f, 0.0f, 0.0f), 0.3f, 0.3f, false, false);
    move->m_ArrivalCallback = scripts_.Make();
    queue.AddObjective(move);

    // Arrived but still moving at 0.4: the callback has to wait.
    links_.speed_[ped] = 0.4f;
    queue.Update();
    EXPECT_TRUE(scripts_.calls_.empty());
    links_.speed_[ped] = 0.0f;
    queue.Update();
    // The second update at rest shows that the callback is spent after its first call.
    queue.Update();
    ASSERT_EQ(scripts_.calls_.size(), 1u);
    EXPECT_TRUE(scripts_.calls_[0].asItsScript);
    // The script is handed one argument, the unique id of the ped that arrived.
    EXPECT_EQ(scripts_.calls_[0].args, (std::vector<int>{static_cast<int>(ped->GetUniqueId())}));
    EXPECT_EQ(queue.GetCurrentObjective(), move);

    // A callback whose script has ended is never called.
    auto* other = new MoveToPosObjective(ped, CVector(0.2f, 0.0f, 0.0f), 0.3f, 0.3f, false, false);
    other->m_ArrivalCallback = scripts_.Make();
    // The script ends before the objective is first updated, so the dead callback is met at the
    // moment it would otherwise fire.
    scripts_.End(other->m_ArrivalCallback);
    queue.JumpQueue(other);
    queue.Update();
    // The one call counted here is the earlier objective's.
    EXPECT_EQ(scripts_.calls_.size(), 1u);
    EXPECT_FALSE(other->IsCompleted());
}

TEST_F(ObjectiveKinds, WithTheRemoveFlagOnlyAPedThatMayBeDeletedCompletes) {
    CPed* keeper = Ped();
    keeper->m_nCreatedBy = 2;  // a script's ped is never deleted
    // The target is where the ped already stands, so distance cannot be what holds the objective
    // back.
    keeper->m_ObjectiveQueue.AddObjective(new MoveToPosObjective(keeper, CVector(), 0.3f, 0.3f, true, false));
    keeper->m_ObjectiveQueue.Update();
    EXPECT_EQ(keeper->m_ObjectiveQueue.GetNumObjectives(), 1u);
    EXPECT_TRUE(links_.destroyed_.empty());

    CPed* passer = Ped();
    // At 0.5 the lamp is beyond the radius of 0.3 but within 0.8, so the same margin applies to
    // moves towards an entity.
    CPed* lamp = Ped(CVector(0.5f, 0.0f, 0.0f));
    passer->m_ObjectiveQueue.AddObjective(new MoveToEntityObjective(passer, lamp, 0.3f, 0.3f, true, false));
    passer->m_ObjectiveQueue.Update();
    EXPECT_EQ(passer->m_ObjectiveQueue.GetNumObjectives(), 0u);
    EXPECT_EQ(links_.destroyed_, (std::vector<CPed*>{passer}));
}

TEST_F(ObjectiveKinds, FaceHeadingsAreMeasuredFromPlusY) {
    CPed* ped = Ped(CVector(10.0f, 10.0f, 0.0f));
    // Headings grow anticlockwise: +y is 0, -x is a quarter turn (1.5708), -y a half turn, and +x
    // three quarters (4.7124) rather than a negative angle. The height difference plays no part.
    EXPECT_NEAR(FacePositionObjective(ped, CVector(15.0f, 10.0f, 3.0f)).GetHeading(), 4.712389f, 1e-5f);
    EXPECT_NEAR(FacePositionObjective(ped, CVector(10.0f, 12.0f, -3.0f)).GetHeading(), 0.0f, 1e-5f);
    EXPECT_NEAR(FacePositionObjective(ped, CVector(5.0f, 10.0f, 0.0f)).GetHeading(), 1.5707964f, 1e-5f);
    EXPECT_FLOAT_EQ(FaceHeadingObjective(ped, 2.5f, true).GetHeading(), 2.5f);

    CPed* bench = Ped(CVector(10.0f, 4.0f, 0.0f));
    FaceEntityObjective face(ped, bench, true);
    EXPECT_NEAR(face.GetHeading(), 3.1415927f, 1e-5f);
    // Once the entity is gone there is no direction to work out, so the heading falls back to the
    // ped's current one and he is not turned.
    ped->SetCurrentHeading(0.75f);
    Delete(bench);
    EXPECT_FLOAT_EQ(face.GetHeading(), 0.75f);
}

TEST_F(ObjectiveKinds, TimeOutsCountFromCreationAndMinusOneNeverEnds) {
    CPed* ped = Ped();
    CPed* partner = Ped();
    PlayCatchObjective forever(ped, partner, -1);
    ReceiveBallObjective timed(ped, partner, 5000);
    SlingerObjective slinger(ped, 5000);
    // 6000 is the last millisecond still in time; at 6001 the limit has passed.
    CTimer::m_snTimeInMilliseconds = 6000;
    EXPECT_FALSE(timed.IsTimedOut());
    EXPECT_FALSE(slinger.IsCompleted());
    CTimer::m_snTimeInMilliseconds = 6001;
    EXPECT_TRUE(timed.IsTimedOut());
    EXPECT_TRUE(slinger.IsCompleted());
    EXPECT_FALSE(timed.IsCompleted());  // the ball kinds are removed by target selection
    // Sixteen short of where the 32-bit clock wraps. Minus one has to be handled as a special
    // case: added to an unsigned start time it would land just before the start and count as over
    // at once.
    CTimer::m_snTimeInMilliseconds = 0xFFFFFFF0u;
    EXPECT_FALSE(forever.IsTimedOut());
}

TEST_F(ObjectiveKinds, AnAttackEndsWhenItsTargetIsGoneDeadOrOffLimits) {
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the double is passed in
        // as an argument.
        void (*set)(CPed& attacker, CPed& target, objective_test::PedLinksDouble& links);
        bool completed;
    };
    const Case cases[] = {
        {"nothing", [](CPed&, CPed&, objective_test::PedLinksDouble&) {}, false},
        {"dead", [](CPed&, CPed& t, objective_test::PedLinksDouble&) { t.m_bIsDead = true; }, true},
        {"flag 108", [](CPed&, CPed& t, objective_test::PedLinksDouble&) { t.m_PedFlags.Set(108, true); }, true},
        {"scenario", [](CPed&, CPed& t, objective_test::PedLinksDouble& l) { l.scenario_.insert(&t); }, true},
        {"authority",
         [](CPed& a, CPed& t, objective_test::PedLinksDouble&) {
             // An attacker of this type loses his target when flag 117 is off; the next row sets
             // the flag for another such type and the attack goes on.
             a.m_nPedType = PedTypeEnum::COP;
             t.m_PedFlags.Set(117, false);
         },
         true},
        {"authority, 117",
         [](CPed& a, CPed& t, objective_test::PedLinksDouble&) {
             a.m_nPedType = PedTypeEnum::TEACHER;
             t.m_PedFlags.Set(117, true);
         },
         false},
        {"scene, script target",
         [](CPed&, CPed& t, objective_test::PedLinksDouble& l) {
             // During a scene a target with creator 2 is off limits, unless the attacker has
             // creator 2 as well, as in the last row.
             l.nis_ = true;
             t.m_nCreatedBy = 2;
         },
         true},
        {"scene, kept attacker",
         [](CPed& a, CPed& t, objective_test::PedLinksDouble& l) {
             l.nis_ = true;
             t.m_nCreatedBy = 2;
             a.m_nCreatedBy = 2;
         },
         false},
    };
    for (const Case& c : cases) {
        CPed* attacker = Ped();
        CPed* target = Ped();
        // A neutral type, so the authority rule stays out of every case that does not set another
        // type itself.
        attacker->m_nPedType = PedTypeEnum::TOWNPERSON;
        // Set beforehand so that the check below can see an attack that goes on clear it.
        attacker->m_PedFlags.Set(118, true);
        // Runs before the objective is built, so its constructor already sees the changed state.
        c.set(*attacker, *target, links_);
        AttackPedObjective attack(attacker, target, 0);
        EXPECT_EQ(attack.IsCompleted(), c.completed) << c.what;
        if (!c.completed) {
            EXPECT_FALSE(attacker->m_PedFlags.Get(118)) << c.what;
        }
        // Each case has fresh peds, but the double is shared, so scene and scenario state must be
        // undone here or it would end the following attacks.
        links_.nis_ = false;
        links_.scenario_.clear();
    }

    CPed* attacker = Ped();
    attacker->m_nPedType = PedTypeEnum::TOWNPERSON;
    // Starting without a target does not end an attack, whereas the cover objective below ends
    // when the target it had is deleted.
    EXPECT_FALSE(AttackPedObjective(attacker, nullptr, 0).IsCompleted());
    CPed* target = Ped();
    CoverObjective cover(attacker, target, 0, nullptr);
    EXPECT_FALSE(cover.IsCompleted());
    Delete(target);
    EXPECT_EQ(cover.GetTarget(), nullptr);
    EXPECT_TRUE(cover.IsCompleted());
}

TEST_F(ObjectiveKinds, APropBreakEndsWhenThePropGoesOrTheAmmunitionRunsOut) {
    CPed* ped = Ped();
    CPed* crate = Ped();
    BreakPropObjective brk(ped, crate, 3, 0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(brk.IsCompleted());
    // The flag alone is not enough: the ammunition is looked up again, and with 4 left the
    // objective carries on.
    brk.m_bOutOfAmmo = true;
    links_.ammo_ = 4;
    EXPECT_FALSE(brk.IsCompleted());
    EXPECT_TRUE(links_.cleared_.empty());
    links_.ammo_ = 0;
    EXPECT_TRUE(brk.IsCompleted());
    // Finishing for want of ammunition also clears the ped, which had not happened while rounds
    // remained.
    EXPECT_EQ(links_.cleared_, (std::vector<CPed*>{ped}));

    UsePropObjective use(ped, crate);
    // Building the objective is enough to choose the prop; no update is needed.
    EXPECT_EQ(links_.chosen_, crate);
    EXPECT_FALSE(use.IsCompleted());
    crate->SetFlag(EF_BROKEN_LIGHT, true);
    EXPECT_TRUE(use.IsCompleted());
    Delete(crate);
    EXPECT_TRUE(brk.IsCompleted());
    EXPECT_EQ(use.GetProp(), nullptr);
}

// Kinds 1, 5, 15 and 29 keep their entity through registrations: a deleted
// entity reads null, and the movers keep its last position.
TEST_F(ObjectiveKinds, DeletedEntitiesReadNullAndMoversKeepWhereTheyWere) {
    CPed* ped = Ped();
    CPed* leader = Ped(CVector(3.0f, 4.0f, 0.0f));
    FollowEntityObjective follow(ped, leader, 2.0f);
    MoveToEntityObjective move(ped, leader, 0.3f, 0.3f, false, false);
    FaceEntityObjective face(ped, leader, false);
    Delete(leader);
    EXPECT_EQ(follow.m_pEntity, nullptr);
    EXPECT_EQ(move.m_pTarget, nullptr);
    // The position was kept from before the deletion, so a mover can still head for (3, 4) without
    // touching the entity.
    EXPECT_EQ(follow.GetPosition().x, 3.0f);
    EXPECT_EQ(move.GetPosition().y, 4.0f);
    EXPECT_FALSE(move.IsCompleted());
}

TEST_F(ObjectiveKinds, CastsGoByKindWhileTypeTestsFollowTheClasses) {
    CPed* ped = Ped();
    FollowEntityObjective follow(ped, nullptr, 1.0f);
    MoveToEntityObjective toEntity(ped, nullptr, 0.3f, 0.3f, false, false);
    MoveToStimulusObjective toStimulus(ped, CVector(1.0f, 2.0f, 0.0f), 40);
    CoverObjective cover(ped, nullptr, 0, nullptr);
    EXPECT_EQ(follow.GetKind(), 15);
    EXPECT_EQ(toEntity.GetKind(), 1);
    EXPECT_EQ(toStimulus.GetKind(), 24);
    EXPECT_EQ(cover.GetKind(), 16);
    EXPECT_EQ(ObjectiveCast<FollowEntityObjective>(&follow), &follow);
    EXPECT_EQ(ObjectiveCast<MoveToEntityObjective>(&follow), nullptr);
    // A cast compares the kind number exactly: a stimulus move is kind 24, so it does not cast to
    // its base class, though the type test below accepts it as one.
    EXPECT_EQ(ObjectiveCast<MoveToPosObjective>(&toStimulus), nullptr);
    EXPECT_EQ(ObjectiveCast<AttackPedObjective>(&cover), nullptr);
    EXPECT_EQ(ObjectiveCast<CoverObjective>(nullptr), nullptr);

    EXPECT_TRUE(toStimulus.IsType(MoveToPosObjective::GetMoveToPosObjective()));
    EXPECT_TRUE(toStimulus.IsType(SteerObjective::GetSteerObjective()));
    EXPECT_TRUE(toEntity.IsType(MoveObjective::GetMoveObjective()));
    // Moves to an entity and moves to a position share the move base, but neither type test nor
    // cast takes the first for the second.
    EXPECT_FALSE(toEntity.IsType(MoveToPosObjective::GetMoveToPosObjective()));
    EXPECT_TRUE(cover.IsType(Objective::GetObjective()));
    EXPECT_FALSE(follow.IsType(FaceObjective::GetFaceObjective()));
    EXPECT_NE(MoveToStimulusObjective::GetMoveToStimulusObjective(), MoveToPosObjective::GetMoveToPosObjective());
    // A stimulus move carries no callback or flag: never done by itself.
    EXPECT_FALSE(toStimulus.IsCompleted());
    EXPECT_FLOAT_EQ(toStimulus.m_fSpeed, 0.3f);
}

}  // namespace
