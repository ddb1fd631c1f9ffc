// The punishment, warning and attitude tracks: each acts once in its
// first update, on the owner's target, and does nothing without one.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/PunishmentTracks.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/world/HitRecord.h"

namespace {

// Runs the punishment, warning and attitude tracks by hand, Begin and then Update, and checks what
// they leave on the peds. Tests make peds with Ped() and an acting owner with OwnerWithTarget(),
// which also puts that owner in the shared context. RunOnce() then plays one track against the
// context. SetUp initialises the pools before the first ped is made.
class PunishmentTracks : public ::testing::Test {
protected:
    void SetUp() override { CPools::Initialise(); }
    void TearDown() override {
        // The context is a member and outlives the peds deleted below, so it must not keep
        // pointing at one of them.
        context.m_Ped = nullptr;
        for (CPed* ped : peds) delete ped;
    }
    // The ped is stored in peds and deleted by TearDown, so a test must not delete it itself.
    CPed* Ped(int type, float x = 0.0f, float y = 0.0f) {
        CPed* ped = new CPed;
        ped->m_nPedType = type;
        ped->SetPosition(CVector(x, y, 0.0f));
        peds.push_back(ped);
        return ped;
    }
    // The owner, facing a target.
    CPed* OwnerWithTarget(CPed* target) {
        CPed* owner = Ped(PedTypeEnum::PREFECT, 0.0f, 5.0f);
        // The target may be null: the attitude test wants an owner without one.
        owner->m_PedTarget.SetTarget(target);
        context.m_Ped = owner;
        return owner;
    }
    // Begin has to return true and keep the node alive, because the work is done in the Update
    // that follows. The result is that of Update, false when the track has finished.
    template <typename T>
    static bool RunOnce(T& track, ActionContext* context) {
        EXPECT_TRUE(track.Begin(context));
        EXPECT_EQ(track.m_bKeepNodeAlive, 1);
        return track.Update(0.02f);
    }
    ActionContext context;
    std::vector<CPed*> peds;
};

TEST_F(PunishmentTracks, PointsFallBackToTheFieldWhenTheRecordDoesNotResolve) {
    CPed* nerd = Ped(PedTypeEnum::NERD);
    OwnerWithTarget(nerd);
    static const char kMissing[] = "NoSuchOffence";
    GivePunishmentPointsToTargetTrack track;
    track.Reset();
    track.m_nPoints = 40;
    track.m_RecordName.SetString(kMissing);
    EXPECT_FALSE(RunOnce(track, &context));
    EXPECT_EQ(nerd->m_nPunishmentPoints, 40);

    // Without a target, or without an owner, nothing.
    context.m_Ped->m_PedTarget.SetTarget(nullptr);
    // The same track runs once with no target and once with no owner, and the total is checked
    // after both, so the last line covers the two cases.
    track.Begin(&context);
    track.Update(0.02f);
    ActionContext empty;
    track.Begin(&empty);
    EXPECT_FALSE(track.Update(0.02f));
    EXPECT_EQ(nerd->m_nPunishmentPoints, 40);
}

TEST_F(PunishmentTracks, WarningReachesOnlyNearNonAuthorityPeds) {
    CPed* target = Ped(PedTypeEnum::JOCK, 10.0f, 10.0f);
    // Horizontal distances from the target: beside sqrt(0.5) = 0.71, above 0, far 2, teacher 0.2.
    // The teacher stands nearer than beside, so only the type can spare that ped.
    CPed* beside = Ped(PedTypeEnum::NERD, 10.5f, 10.5f);
    CPed* above = Ped(PedTypeEnum::NERD, 10.0f, 10.0f);
    above->SetPosition(CVector(10.0f, 10.0f, 30.0f));  // the distance is horizontal
    CPed* far = Ped(PedTypeEnum::NERD, 12.0f, 10.0f);
    CPed* teacher = Ped(PedTypeEnum::TEACHER, 10.2f, 10.0f);
    OwnerWithTarget(target);

    // This run must come before the wider one: the flags stay set, and beside could no longer be
    // shown to be left out.
    WarnTargetTrack quiet;
    quiet.Reset();
    RunOnce(quiet, &context);
    EXPECT_TRUE(target->m_PedFlags.Get(kPedFlagWarned));
    EXPECT_FALSE(beside->m_PedFlags.Get(kPedFlagWarned)) << "the peds around only when asked";

    WarnTargetTrack around;
    around.Reset();
    around.m_bWarnAround = 1;
    RunOnce(around, &context);
    EXPECT_TRUE(beside->m_PedFlags.Get(kPedFlagWarned));
    EXPECT_TRUE(above->m_PedFlags.Get(kPedFlagWarned));
    EXPECT_FALSE(far->m_PedFlags.Get(kPedFlagWarned));
    EXPECT_FALSE(teacher->m_PedFlags.Get(kPedFlagWarned));

    WarnTarget2Track second;
    second.Reset();
    RunOnce(second, &context);
    EXPECT_TRUE(target->m_bWarnedTwice);
    // Set by hand so that the next track has something to clear.
    target->m_bPunishThreatened = true;
    PunishableTargetThreatenedTrack calm;
    calm.Reset();
    RunOnce(calm, &context);
    EXPECT_FALSE(target->m_bPunishThreatened);
}

TEST_F(PunishmentTracks, AttitudeSoursOnlyTowardsAPlayerAttacker) {
    CPed* player = Ped(PedTypeEnum::PLAYER1);
    CPed* jock = Ped(PedTypeEnum::JOCK);
    // No target is needed, since this track takes the attacker from the hit record.
    CPed* owner = OwnerWithTarget(nullptr);
    HitRecord hit;
    context.m_pHitRecord = &hit;

    const struct {
        CPed* hitter;
        // Attitude drops by one for a player, 3 to 2, and stops at 0. A jock or a missing hitter
        // changes nothing.
        int before, after;
    } cases[] = {{player, 3, 2}, {player, 0, 0}, {jock, 3, 3}, {nullptr, 3, 3}};
    for (const auto& c : cases) {
        hit.m_Hitter = c.hitter;
        // With no hitter the attitude to the player is watched, as that is the one the track could
        // lower.
        const int type = c.hitter != nullptr ? c.hitter->GetPedType() : PedTypeEnum::PLAYER1;
        owner->SetAttitudeTo(type, c.before);
        DeteriorateAttitudeToAttackerTrack track;
        track.Reset();
        RunOnce(track, &context);
        EXPECT_EQ(owner->GetAttitudeTo(type), c.after) << c.before;
    }
    // The hit record is local to this test while the context lasts until the fixture goes, so the
    // pointer is dropped here.
    context.m_pHitRecord = nullptr;
}

TEST_F(PunishmentTracks, TargetHandedToTheFocusPed) {
    CPed* target = Ped(PedTypeEnum::JOCK);
    CPed* focus = Ped(PedTypeEnum::PREFECT, 3.0f, 0.0f);
    CPed* owner = OwnerWithTarget(target);
    owner->GetPedMemory()->SetFocusPed(focus);
    GiveTargetToFocusTrack track;
    track.Reset();
    RunOnce(track, &context);
    EXPECT_EQ(focus->GetTarget(), target);
    // The hand-over shows in two places on the focus ped: its target and the evaluated ped in its
    // memory.
    EXPECT_EQ(focus->GetPedMemory()->GetEvaluatedPed(), target);
}

}  // namespace
