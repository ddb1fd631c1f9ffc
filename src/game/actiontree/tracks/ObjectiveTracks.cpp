/*
 * Links a ped's action tree with its objective queue in both directions. Creating tracks find the
 * owner through the context, pick the ped, vehicle or prop concerned and queue a new objective, at
 * the back or in front. Carrying-out tracks look at the head objective anew in each update and
 * turn it into steering, facing, a target or a weapon request. Begin has to run before Update,
 * because it stores the context from which the owner is found. Moving, facing and passing can
 * remove the head themselves; the attack tracks leave it in the queue and end once it is no longer
 * theirs.
 */
#include "game/actiontree/tracks/ObjectiveTracks.h"

#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/FaceObjectives.h"
#include "game/ai/FleeObjective.h"
#include "game/ai/GroundPlane.h"
#include "game/ai/MoveObjectives.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/nav/NavigablePathFinder.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Weapon.h"
#include "game/world/HitRecord.h"
#include "game/world/World.h"

namespace {

// The five 32-bit fields fill stored offsets 24 to 43. kStoredSize is 48, so the last four bytes
// have no entry. The offsets describe stored data and can change only together with it.
const StoredField kAttackObjectiveFields[] = {
    AT_STORED_FIELD(AttackObjectiveTrack, m_nUnused, 24, S32),
    AT_STORED_FIELD(AttackObjectiveTrack, m_bAttackPlayer, 28, S32),
    AT_STORED_FIELD(AttackObjectiveTrack, m_nPedFlag60, 32, S32),
    AT_STORED_FIELD(AttackObjectiveTrack, m_bAppend, 36, S32),
    AT_STORED_FIELD(AttackObjectiveTrack, m_bRuleByOwnerKind, 40, S32),
};
const StoredField kAttackPropObjectiveFields[] = {
    AT_STORED_FIELD(AttackPropObjectiveTrack, m_bRanged, 24, S32),
};
const StoredField kFleeObjectiveFields[] = {
    AT_STORED_FIELD(FleeObjectiveTrack, m_bAppend, 24, S32),
    AT_STORED_FIELD(FleeObjectiveTrack, m_bFromEvaluatedEntity, 28, S32),
};
const StoredField kClearCurrentObjectiveFields[] = {
    AT_STORED_FIELD(ClearCurrentObjectiveTrack, m_nKind, 24, S32),
};
const StoredField kSlingerObjectiveFields[] = {
    AT_STORED_FIELD(SlingerObjectiveTrack, m_nParameter, 24, S32),
};
const StoredField kReceiveBallObjectiveFields[] = {
    AT_STORED_FIELD(ReceiveBallObjectiveTrack, m_nParameter, 24, S32),
};
const StoredField kPassBallObjectiveFields[] = {
    AT_STORED_FIELD(PassBallObjectiveTrack, m_nParameter, 24, S32),
};
const StoredField kPlayCatchObjectiveFields[] = {
    AT_STORED_FIELD(PlayCatchObjectiveTrack, m_nParameter, 24, S32),
};
const StoredField kAttackVehicleFields[] = {
    AT_STORED_FIELD(AttackVehicleTrack, m_fMinTime, 24, F32),
    AT_STORED_FIELD(AttackVehicleTrack, m_fMaxTime, 28, F32),
    AT_STORED_FIELD(AttackVehicleTrack, m_Unused, 32, String),
};
const StoredField kAttackPropFields[] = {
    AT_STORED_FIELD(AttackPropTrack, m_Unused, 24, String),
};
// m_nReleaseTime is left out because Begin works it out from the stored seconds.
const StoredField kPassBallFields[] = {
    AT_STORED_FIELD(PassBallTrack, m_fReleaseSeconds, 24, F32),
};

constexpr int kPedFlagStrafe = 11;
constexpr int kPedFlagAttackWord = 60;
// Fixed rule of an attack taken on by an objective: locked, no exit
// conditions.
constexpr TargetRuleEnum kObjectiveTargetRule = 3;
// The facing cone: a dot product above 1 - sin of this angle, some 49
// degrees either side of the heading.
constexpr float kFacingConeAngle = 0.349066f;

// The movement kinds share MoveObjective's position, speed and radius.
MoveObjective* AsMoveObjective(Objective* o) {
    // Null stands for an empty queue as well as for a head of another kind, so callers need one
    // test. The cast is valid only because of the kind check: a kind added here must derive from
    // MoveObjective.
    if (o == nullptr) return nullptr;
    const ObjectiveEnum kind = o->GetKind();
    return kind == kObjectiveMoveToPos || kind == kObjectiveMoveToEntity || kind == kObjectiveMoveToStimulus
               ? static_cast<MoveObjective*>(o)
               : nullptr;
}

// Follows the same rule as AsMoveObjective, for the three facing kinds.
FaceObjective* AsFaceObjective(Objective* o) {
    if (o == nullptr) return nullptr;
    const ObjectiveEnum kind = o->GetKind();
    return kind == kObjectiveFaceHeading || kind == kObjectiveFacePosition || kind == kObjectiveFaceEntity
               ? static_cast<FaceObjective*>(o)
               : nullptr;
}

// The range of the equipped distance weapon; false without one, or before
// its info has given it a range (it reads -1 until then).
bool ObjectiveDistanceWeaponRange(const CPed* ped, float& range) {
    const CWeapon* weapon = ped->m_pWeapon;
    if (weapon == nullptr || weapon->GetModelIndex() == -1 || weapon->GetIsDistance() == 0.0f) return false;
    // Rejects the -1 as well as zero. On every false return the caller's variable keeps its value,
    // so callers set their default first and may ignore the result.
    if (!(weapon->GetRange() > 0.0f)) return false;
    range = weapon->GetRange();
    return true;
}

// Both intention vectors get the same direction. A ped without an intention is left as it is.
void ObjectiveFaceDirection(CPed* ped, const CVector& direction) {
    if (ActionIntention* intention = ped->GetActionIntention()) {
        intention->m_IntentionVectors[0] = direction;
        intention->m_IntentionVectors[1] = direction;
    }
}

// Takes a freshly allocated objective; the callers neither keep nor delete the pointer after this.
void ObjectiveQueueUp(CPed* owner, Objective* objective, bool append) {
    if (append) owner->m_ObjectiveQueue.AddObjective(objective);
    else owner->m_ObjectiveQueue.JumpQueue(objective);
}

// Reads 0 without a context or controller, so a positive time limit is then never passed.
float ObjectiveNodeTime(const ActionContext* context) {
    return context != nullptr && context->m_pController != nullptr ? context->m_pController->m_fNodeTime : 0.0f;
}

}  // namespace

AT_TRACK_LAYOUT(AttackObjectiveTrack, kAttackObjectiveFields);
AT_TRACK_LAYOUT(AttackPropObjectiveTrack, kAttackPropObjectiveFields);
AT_TRACK_LAYOUT(FleeObjectiveTrack, kFleeObjectiveFields);
AT_TRACK_LAYOUT(ClearCurrentObjectiveTrack, kClearCurrentObjectiveFields);
AT_TRACK_LAYOUT(SlingerObjectiveTrack, kSlingerObjectiveFields);
AT_TRACK_LAYOUT(ReceiveBallObjectiveTrack, kReceiveBallObjectiveFields);
AT_TRACK_LAYOUT(PassBallObjectiveTrack, kPassBallObjectiveFields);
AT_TRACK_LAYOUT(PlayCatchObjectiveTrack, kPlayCatchObjectiveFields);
AT_TRACK_LAYOUT(AttackVehicleTrack, kAttackVehicleFields);
AT_TRACK_LAYOUT(AttackPropTrack, kAttackPropFields);
AT_TRACK_LAYOUT(PassBallTrack, kPassBallFields);
// These five tracks have no stored fields of their own, hence the null table and the zero count.
// The bike path of MoveObjectiveTrack counts in its size of 48 but is not described as a field.
const StoredLayout MoveObjectiveTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout FaceObjectiveTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout AttackVehicleObjectiveTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout ClearObjectivesTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};

ActionTreeName MoveObjectiveTrack::m_MembersClassName("MoveObjectiveTrack");
ActionTreeName FaceObjectiveTrack::m_MembersClassName("FaceObjectiveTrack");
ActionTreeName AttackObjectiveTrack::m_MembersClassName("AttackObjectiveTrack");
ActionTreeName AttackVehicleObjectiveTrack::m_MembersClassName("AttackVehicleObjectiveTrack");
ActionTreeName AttackPropObjectiveTrack::m_MembersClassName("AttackPropObjectiveTrack");
ActionTreeName FleeObjectiveTrack::m_MembersClassName("FleeObjectiveTrack");
ActionTreeName ClearObjectivesTrack::m_MembersClassName("ClearObjectivesTrack");
ActionTreeName ClearCurrentObjectiveTrack::m_MembersClassName("ClearCurrentObjectiveTrack");
ActionTreeName SlingerObjectiveTrack::m_MembersClassName("SlingerObjectiveTrack");
ActionTreeName ReceiveBallObjectiveTrack::m_MembersClassName("ReceiveBallObjectiveTrack");
ActionTreeName PassBallObjectiveTrack::m_MembersClassName("PassBallObjectiveTrack");
ActionTreeName PlayCatchObjectiveTrack::m_MembersClassName("PlayCatchObjectiveTrack");
ActionTreeName AttackVehicleTrack::m_MembersClassName("AttackVehicleTrack");
ActionTreeName AttackPropTrack::m_MembersClassName("AttackPropTrack");
ActionTreeName PassBallTrack::m_MembersClassName("PassBallTrack");

// Looked up afresh on each call and not cached, so every caller has to test for null.
CPed* ObjectiveTrackBase::Owner() const { return conditionpeds::Ped(m_pContext); }

// ----- Move and face

bool MoveObjectiveTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    // Both tests are needed: a ped that has a bike but is not on it goes on foot.
    if (GetEntityAsBike(owner->GetMyVehicle()) != nullptr && owner->IsInVehicle()) return UpdateBikeRider(owner);
    MoveObjective* move = AsMoveObjective(owner->m_ObjectiveQueue.GetCurrentObjective());
    if (move == nullptr) return false;
    // Only the walk uses the adjusted speed; the rider starts from the objective's own speed.
    const float speed = owner->GetAdjustedSpeed(move->m_fSpeed);
    const uint32_t flags = 0x1Cu | (move->m_bSteeringFlag ? 0x20000u : 0u);
    if (owner->m_SteeringBehaviour.MakeForTarget(move->GetPosition(), flags, speed, move->m_fRadius, nullptr, 0))
        return true;
    // Removing the objective before ending lets the next one in the queue become the head. Left in
    // place, it would be tried again the next time this track runs.
    owner->m_ObjectiveQueue.RemoveCurrentObjective();
    return false;
}

// Steers towards the next point of the bike path, but judges arrival by the distance to the final
// goal.
bool MoveObjectiveTrack::UpdateBikeRider(CPed* owner) {
    MoveObjective* move = AsMoveObjective(owner->m_ObjectiveQueue.GetCurrentObjective());
    if (move == nullptr) return false;
    const CVector goal = move->GetPosition();
    m_BikePath.SetTargetPos(goal);
    CVector next;
    m_BikePath.GetNextPoint(owner->GetMyVehicle(), next);
    // Gives 0x14 when the path needs the walkable mesh and 0x10 when it does not.
    const uint32_t flags = 0x10u | (m_BikePath.GetNeedsToUseWalkableMesh() ? 4u : 0u);

    const PedMemory& memory = owner->m_PedMemory;
    // The ped's memory can override the arrival distance; without that it is 3.0. The distance s
    // below is squared, so the arrival test compares it with r * r, which is 9.0 by default.
    const float r = memory.m_bPathNodeReachedDistanceSet ? memory.m_fPathNodeReachedDistance : 3.0f;
    const float s = (goal - owner->GetPosition()).Magnitude2DSqr();
    float speed = move->m_fSpeed;
    if (s < 3.0f + r) speed = speed * (s - r) / 3.0f + 0.05f;

    NPathFinding::CMeshNode node;
    // Tests the next path point, not the goal. The return inside comes before the arrival test, so
    // the objective cannot be removed in such an update.
    if (!NPathFinding::CWalkableMeshQueryService::GetMeshNodeFromPoint(next, node)) {
        // Off the mesh: stop here but keep the errand.
        if (ActionIntention* intention = owner->GetActionIntention()) {
            intention->m_fThrottle = 0.0f;
            intention->m_IntentionVectors[0] = CVector(0.0f, 0.0f, 0.0f);
        }
        return true;
    }
    // The result is ignored, unlike on foot: a failed steering request does not drop a rider's
    // objective, only arrival does.
    owner->m_SteeringBehaviour.MakeForTarget(next, flags, speed, 0.3f, nullptr, 0);
    if (s < r * r) {
        owner->m_ObjectiveQueue.RemoveCurrentObjective();
        // Comes after MakeForTarget so that standing still replaces the steering just requested.
        owner->m_SteeringBehaviour.StandStill();
        return false;
    }
    return true;
}

bool FaceObjectiveTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    FaceObjective* face = AsFaceObjective(owner->m_ObjectiveQueue.GetCurrentObjective());
    if (face == nullptr) return false;
    // The direction returned by the steering serves twice: as the intention here and as the
    // measure for being faced below.
    const CVector heading = owner->m_SteeringBehaviour.FaceHeading(face->GetHeading());
    ObjectiveFaceDirection(owner, heading);
    // The ped turns on the spot, so any motion left from an earlier movement is stopped in each
    // update.
    owner->SetMotionSpeed(0.0f);
    // Such an objective is never removed here, so the track runs until something else changes the
    // head. The cast is reached only after the kind has been checked.
    if (face->GetKind() == kObjectiveFaceEntity &&
        !static_cast<FaceEntityObjective*>(face)->GetRemoveWhenFacing())
        return true;
    // Flattened to the ground plane so that a tilt of the ped's body does not count against
    // facing.
    const CVector forward = groundplane::HorizontalUnit(owner->GetForwardVector());
    // The sine of the cone angle is about 0.342, so the limit is about 0.658: a dot product of 0.7
    // counts as faced, one of 0.6 keeps the ped turning.
    if (DotProduct(heading, forward) > 1.0f - std::sin(kFacingConeAngle)) {
        owner->m_ObjectiveQueue.RemoveCurrentObjective();
        return false;
    }
    return true;
}

// ----- Creating objectives

void AttackObjectiveTrack::Reset() {
    // The base call keeps the node alive. It has to be made explicitly, as this Reset hides the
    // one of the base.
    ObjectiveTrackBase::Reset();
    m_nUnused = 0;
    m_bAttackPlayer = 0;
    m_nPedFlag60 = 0;
    m_bAppend = 0;
    m_bRuleByOwnerKind = 1;
}

// Queues one objective and returns false on every path, so a run of the track cannot queue a
// second one in a later update.
bool AttackObjectiveTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    CPed* target = m_bAttackPlayer != 0 ? FindPlayerPed() : owner->m_PedMemory.GetEvaluatedPed();
    if (owner->m_PedFlags.Get(kPedFlagIgnoreAttacks) || target == nullptr) return false;
    // Written for both values, so a flag left from an earlier attack does not carry over into this
    // one.
    owner->m_PedFlags.Set(kPedFlagAttackWord, m_nPedFlag60 != 0);
    TargetRuleEnum rule = kObjectiveTargetRule;
    // A ped created by script or belonging to the authorities gets rule 1, any other ped rule 0.
    // With the switch off, the fixed rule 3 stays.
    if (m_bRuleByOwnerKind != 0) rule = owner->m_nCreatedBy == CPed::kCreatedByScript || owner->IsAuthority() ? 1 : 0;
    ObjectiveQueueUp(owner, new AttackPedObjective(owner, target, rule), m_bAppend != 0);
    return false;
}

bool AttackVehicleObjectiveTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    // Always appended; there is no switch for jumping the queue. A remembered entity that is not a
    // vehicle queues nothing.
    if (CVehicle* vehicle = GetEntityAsVehicle(owner->m_PedMemory.m_pRememberedVehicle.Get()))
        owner->m_ObjectiveQueue.AddObjective(new AttackVehicleObjective(owner, vehicle));
    return false;
}

void AttackPropObjectiveTrack::Reset() {
    ObjectiveTrackBase::Reset();
    m_bRanged = 0;
}

bool AttackPropObjectiveTrack::CanReachProp(CPed* owner, CEntity* prop) {
    using NPathFinding::CWalkableMeshQueryService;
    // Reachability is judged for the point of the prop nearest to the owner, not for the prop's
    // own position.
    const CVector point = prop->GetClosestPoint(owner->GetPosition());
    const NPathFinding::CMeshNode& from = owner->m_PathFollower.GetPositionNode();
    // An owner that is off the mesh has no start for a path, so the prop counts as out of reach.
    // The same goes for a point the exclusion manager bars for this owner.
    if (!from.IsOnMesh() || gExclusionManager.IsPointExcluded(owner, point, false)) return false;
    NPathFinding::CMeshNode to;
    // The path test needs a mesh node at both ends; a prop whose nearest point has none under it
    // is refused.
    if (!CWalkableMeshQueryService::GetMeshNodeFromPoint(point, to)) return false;
    return NPathFinding::CNavigablePathFinder::CanGetToTarget(from, to, 0, nullptr, 0.3f);
}

bool AttackPropObjectiveTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    CEntity* prop = owner->m_pTargetProp;
    // A prop that cannot be damaged is refused here, before an objective to break it exists.
    if (prop == nullptr || !prop->IsDamageable()) return false;
    if (m_bRanged == 0 && !CanReachProp(owner, prop)) return false;
    auto* objective = new BreakPropObjective(owner, prop, kObjectiveTargetRule, 0.0f, 0.0f, 0.0f);
    if (m_bRanged != 0) objective->m_bOutOfAmmo = true;
    owner->m_ObjectiveQueue.AddObjective(objective);
    return false;
}

void FleeObjectiveTrack::Reset() {
    ObjectiveTrackBase::Reset();
    m_bAppend = 0;
    m_bFromEvaluatedEntity = 0;
}

// The thing to flee from is settled once, here. With m_bFromEvaluatedEntity set, only the
// evaluated entity counts and there is no fallback; otherwise the hitter of the current hit comes
// first and the owner's target second.
bool FleeObjectiveTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    if (owner == nullptr) return true;
    CEntity* from = nullptr;
    if (m_bFromEvaluatedEntity != 0) {
        from = owner->m_PedMemory.GetEvaluatedEntity();
    } else {
        // The context can be read without a test of its own, as a null one gives no owner and has
        // returned above.
        const HitRecord* hit = context->m_pHitRecord;
        from = hit != nullptr ? hit->m_Hitter.Get() : nullptr;
        if (from == nullptr) from = owner->GetTarget();
    }
    // Without anything to flee from, nothing is queued, yet the track still begins normally.
    if (from != nullptr) ObjectiveQueueUp(owner, new FleeObjective(owner, from), m_bAppend != 0);
    return true;
}

bool ClearObjectivesTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* owner = Owner()) owner->m_ObjectiveQueue.ClearObjectives();
    return true;
}

// Does not call the base Reset, which would set the flag to 1.
void ClearCurrentObjectiveTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nKind = kObjectiveMoveToPos;
}

bool ClearCurrentObjectiveTrack::Update(float) {
    // The stored number goes in as a kind without a range check. Removal goes by kind, so the head
    // is not looked at here.
    if (CPed* owner = Owner()) owner->m_ObjectiveQueue.RemoveObjectiveOfType(static_cast<ObjectiveEnum>(m_nKind));
    return false;
}

void SlingerObjectiveTrack::Reset() {
    ObjectiveTrackBase::Reset();
    m_nParameter = -1;
}

bool SlingerObjectiveTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    if (owner == nullptr) return true;
    // Updated in place, so a ped never carries two.
    if (auto* slinger = ObjectiveCast<SlingerObjective>(owner->m_ObjectiveQueue.FindObjectiveOfType(kObjectiveSlinger)))
        slinger->SetDuration(m_nParameter);
    else
        owner->m_ObjectiveQueue.AddObjective(new SlingerObjective(owner, m_nParameter));
    return true;
}

// Shared by the three ball tracks, which have no Reset of their own. The -1 means no time-out
// unless stored data sets one.
void BallObjectiveTrackBase::Reset() {
    ObjectiveTrackBase::Reset();
    m_nParameter = -1;
}

bool ReceiveBallObjectiveTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    CPed* partner = conditionpeds::TargetAsPed(owner);
    // This one test stands for a missing owner too, which relies on TargetAsPed giving null for a
    // null owner. Returning false differs from most creating tracks here, which begin normally
    // even with nothing to queue.
    if (partner == nullptr) return false;
    owner->m_ObjectiveQueue.AddObjective(new ReceiveBallObjective(owner, partner, m_nParameter));
    return true;
}

bool PassBallObjectiveTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    CPed* partner = conditionpeds::TargetAsPed(owner);
    if (partner == nullptr) return false;
    // PassBallTrack later carries this objective out and reads the partner from it.
    owner->m_ObjectiveQueue.AddObjective(new PassBallObjective(owner, partner, m_nParameter));
    return true;
}

bool PlayCatchObjectiveTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    CPed* partner = conditionpeds::TargetAsPed(owner);
    if (partner == nullptr) return false;
    // Unlike a single pass, this objective stays at the head after a throw until it has timed out.
    owner->m_ObjectiveQueue.AddObjective(new PlayCatchObjective(owner, partner, m_nParameter));
    return true;
}

// ----- Carrying out the head objective

void AttackVehicleTrack::Reset() {
    ObjectiveTrackBase::Reset();
    // A minimum above the maximum is meant as a choice and not as an error: it selects the fixed
    // limit in Update, here 20.
    m_fMinTime = 10.0f;
    m_fMaxTime = 0.0f;
}

// The strafe flag is cleared both here and in End, so it is off at either edge of the track
// whatever was set in between.
bool AttackVehicleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* owner = Owner()) owner->m_PedFlags.Set(kPedFlagStrafe, false);
    return true;
}

bool AttackVehicleTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    // With the defaults 10 and 0 the limit is 20: at node time 15 the first half of the test below
    // holds but 15 is not above 20, so the attack goes on. With 5 and 10 a new limit is drawn in
    // every update, so the track may end at any update after 5 and surely ends past 10.
    const float limit = m_fMinTime > m_fMaxTime ? 2.0f * m_fMinTime
                                                : CGeneral::GetRandomNumberInRange(m_fMinTime, m_fMaxTime);
    const float t = ObjectiveNodeTime(m_pContext);
    if ((t > m_fMinTime || t > m_fMaxTime) && t > limit) return false;

    // Read again in every update, so the attack ends as soon as the head changes or its vehicle
    // link is empty.
    auto* objective = ObjectiveCast<AttackVehicleObjective>(owner->m_ObjectiveQueue.GetCurrentObjective());
    CVehicle* vehicle = objective != nullptr ? GetEntityAsVehicle(objective->m_pVehicle.Get()) : nullptr;
    if (vehicle == nullptr) return false;
    owner->m_PedTarget.SetTarget(vehicle, kObjectiveTargetRule, CVector(0.0f, 0.0f, 0.0f));
    // AttackVehicleObjectiveTrack reads this memory, so the same vehicle can be taken up again
    // later.
    owner->m_PedMemory.m_pRememberedVehicle = vehicle;
    const CVector aim = vehicle->GetClosestPoint(owner->GetPosition());

    // The owner closes in beyond nearest and gives up beyond farthest. Unarmed these are 0.5 and
    // 25; a range of 10 gives 10 and 25, a range of 40 gives 40 and 45. Raising farthest keeps a
    // long-range weapon from giving up inside its own range.
    float nearest = 0.5f, farthest = 25.0f, range = 0.0f;
    if (ObjectiveDistanceWeaponRange(owner, range)) {
        nearest = range;
        if (range > 25.0f) farthest = range + 5.0f;
    }
    bool face = true;
    // Touching the vehicle counts as near enough: both the distance and the line of fire are then
    // skipped, and the owner just faces it.
    if (!owner->GetHasCollidedWith(vehicle)) {
        const float d = (aim - owner->GetPosition()).Magnitude();
        if (d > farthest) return false;
        // A blocked line of fire makes the owner move even within range. Facing is left out while
        // the steering accepts the request, so that its intention is not overwritten below.
        if (d > nearest || !owner->m_PedCombat.CheckLineOfFire(aim, vehicle, 1))
            face = !owner->m_SteeringBehaviour.MakeForTarget(vehicle, 0x1C, 1.0f, 0.3f);
    }
    if (face) ObjectiveFaceDirection(owner, groundplane::HorizontalUnit(aim - owner->GetPosition()));
    return true;
}

bool AttackVehicleTrack::End() {
    if (CPed* owner = Owner()) owner->m_PedFlags.Set(kPedFlagStrafe, false);
    return true;
}

bool AttackPropTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* owner = Owner()) owner->m_PedFlags.Set(kPedFlagStrafe, false);
    return true;
}

bool AttackPropTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    auto* objective = ObjectiveCast<BreakPropObjective>(owner->m_ObjectiveQueue.GetCurrentObjective());
    CEntity* prop = objective != nullptr ? objective->GetProp() : nullptr;
    if (prop == nullptr) return false;
    // The offset decides the goal below: with all three parts zero, the owner heads for the prop's
    // nearest point.
    const CVector offset = objective->m_vecAimOffset;
    owner->m_PedTarget.SetTarget(prop, kObjectiveTargetRule, offset);
    // Keeps the ped's target prop in step with the objective; AttackPropObjectiveTrack reads the
    // same field.
    owner->m_pTargetProp = prop;
    owner->m_nTargetPropSocket = 0;
    CVector goal;
    // The target is asked for again because the offset position is read from it; if none was taken
    // on, the nearest point serves instead.
    if (owner->GetTarget() != nullptr && !(offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)) {
        owner->m_PedTarget.m_vecTargetOffset = offset;
        goal = owner->m_PedTarget.GetTargetPos();
    } else {
        goal = prop->GetClosestPoint(owner->GetPosition());
    }
    float value = 0.5f;
    ObjectiveDistanceWeaponRange(owner, value);
    // The steering result is ignored, so a prop that cannot be reached does not end the track. It
    // ends when the head is no longer a break-prop objective or its prop is gone.
    owner->m_SteeringBehaviour.MakeForTarget(goal, 0x14, value, 0.45f, prop, 0);
    return true;
}

bool AttackPropTrack::End() {
    if (CPed* owner = Owner()) owner->m_PedFlags.Set(kPedFlagStrafe, false);
    return true;
}

void PassBallTrack::Reset() {
    ObjectiveTrackBase::Reset();
    // Half a second, which Begin turns into 500 ms on the game timer.
    m_fReleaseSeconds = 0.5f;
    m_nReleaseTime = 0;
}

bool PassBallTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* owner = Owner()) {
        if (ActionIntention* intention = owner->GetActionIntention())
            intention->SetActionRequest(ActionIntention::WEAPON, ActionIntention::ActionRequestState::CHARGE, 0.0f);
    }
    // A negative or absurd stored time releases at once or after a day.
    const float ms = m_fReleaseSeconds * 1000.0f;
    // The bounds are tested before the cast, because converting a negative or too large float to
    // an unsigned integer is undefined. A NaN fails the first comparison and gives 0.
    const uint32_t delay = ms > 0.0f ? (ms < 86400000.0f ? static_cast<uint32_t>(ms) : 86400000u) : 0u;
    // Kept as a point in game time, so Update only compares and need not add up frame times.
    m_nReleaseTime = CTimer::m_snTimeInMilliseconds + delay;
    return true;
}

bool PassBallTrack::Update(float) {
    // Until the release time neither owner nor queue is looked at, so losing the objective does
    // not cut the wait short.
    if (CTimer::m_snTimeInMilliseconds < m_nReleaseTime) return true;
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    // Requested before the queue is examined, so the charge from Begin is let go even if the
    // objective has vanished meanwhile.
    if (ActionIntention* intention = owner->GetActionIntention())
        intention->SetActionRequest(ActionIntention::WEAPON, ActionIntention::ActionRequestState::RELEASE, 0.0f);
    ObjectiveQueue& queue = owner->m_ObjectiveQueue;
    Objective* head = queue.GetCurrentObjective();
    // With an empty queue the throw target of the ped stays as it was.
    if (head == nullptr) return false;
    CPed* partner = nullptr;
    if (auto* game = ObjectiveCast<PlayCatchObjective>(head)) {
        // The partner is copied out before a possible removal, because the objective must not be
        // read once the queue has dropped it.
        partner = game->m_pPartner;
        if (game->IsTimedOut()) queue.RemoveCurrentObjective();
    } else if (auto* pass = ObjectiveCast<PassBallObjective>(head)) {
        partner = pass->m_pPartner;
        // A pass is done after one throw, so it leaves the queue without regard to its time-out.
        queue.RemoveCurrentObjective();
    }
    // If the head is of any other kind, partner is still null and the throw target is cleared.
    owner->m_pThrowTargetPed = partner;
    return false;
}
