/*
 * Steers non-player peds around vehicles, one frame at a time. Each Update finds the ped through
 * the action context, picks a point in the world and a speed, and hands both to the ped's
 * SteeringBehaviour; some tracks then adjust the throttle and direction vectors of its
 * ActionIntention directly. The other ped comes from the ped's memory (its focus) or from its
 * target, and is looked up afresh on each update, so losing it ends the track. Update returns true
 * to go on and false to end; where it returns the steering result, the steering decides.
 */
#include "game/actiontree/tracks/VehicleAITracks.h"

#include <algorithm>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PedMemory.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/peds/Ped.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"

namespace {

// Indices into the ped's stats. The first three are read as plain distances and the gate as a
// plain number, without the 0.01 scale of VehAIStat.
constexpr int kVehAINearStat = 27, kVehAIAheadStat = 28, kVehAIFarStat = 29, kVehAIGateStat = 14;
constexpr int kVehAISightFlags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS;
constexpr int kFollowMission = 28;

// Stats are whole percentages: a stat of 35 gives 0.35.
float VehAIStat(const CPed* ped, int stat) { return 0.01f * static_cast<float>(ped->GetStat(stat)); }

CVector VehAIUnit(CVector v) {
    v.Normalize();
    return v;
}

CVector VehAIFlat(CVector v) {
    v.z = 0.0f;
    return v;
}

// What a ped rides or, on foot, the ped itself: its move speed.
CVector VehAIRiddenSpeed(const CPed* ped) {
    const CVehicle* vehicle = ped->m_pMyVehicle.Get();
    return vehicle != nullptr ? vehicle->m_vecMoveSpeed : ped->m_vecMoveSpeed;
}

// A ped without an intention counts as having no throttle, so followers treat it as standing.
float VehAIThrottle(const CPed* ped) {
    const ActionIntention* intention = ped->GetActionIntention();
    return intention != nullptr ? intention->m_fThrottle : 0.0f;
}

void VehAITarget(CPed* ped, CEntity* target) {
    if (TargetingSystem* system = ped->GetTargetingSystem()) system->SetTarget(target);
}

// A follow-focus objective running now gives way to idling.
void VehAIIdleInsteadOfFollowing(CPed* ped) {
    // Other kinds of objective are left running. The new objective is handed to the queue and no
    // pointer to it is kept here.
    Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
    if (current != nullptr && current->GetKind() == kObjectiveFollowFocus)
        ped->m_ObjectiveQueue.SetDefaultObjective(new IdleObjective(ped));
}

// The point stepped sideways off the line to target, away from a pursuer
// that comes head on, where there is room.
CVector VehAISideStep(const CPed* ped, const CVector& target, const CVector& pursuerRight, bool pursuerOnRight) {
    const CVector at = ped->GetPosition();
    const CVector pedRight = ped->GetRightVector();
    // The step grows with the distance to the target: at 10 units it is 3 units, along the
    // pursuer's right axis and not the ped's own.
    const float l = (target - at).Magnitude();
    CVector stepped = target;
    // Room is tested 2 units to the ped's side before stepping that way; if neither test passes,
    // stepped stays equal to target.
    if (pursuerOnRight && CWorld::GetIsLineOfSightClear(at, at - 2.0f * pedRight, kVehAISightFlags))
        stepped = target - 0.3f * l * pursuerRight;
    else if (CWorld::GetIsLineOfSightClear(at, at + 2.0f * pedRight, kVehAISightFlags))
        stepped = target + 0.3f * l * pursuerRight;
    // The new direction must also be clear for its first 3 units, otherwise the ped keeps to the
    // original target.
    return CWorld::GetIsLineOfSightClear(at, at + 3.0f * VehAIUnit(stepped - at), kVehAISightFlags) ? stepped
                                                                                                     : target;
}

}  // namespace

// Resolved from the context on each call and never cached, so callers have to test the result each
// time.
CPed* VehicleAITrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

// ----- Flee on the road graph

const StoredLayout FleeOnRoadOnBikeTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                         FleeOnRoadOnBikeTrack::kStoredSize};
ActionTreeName FleeOnRoadOnBikeTrack::m_MembersClassName("FleeOnRoadOnBikeTrack");

bool FleeOnRoadOnBikeTrack::Begin(ActionContext* context) {
    VehicleAITrack::Begin(context);
    m_bCleared = 0;
    m_pPreviousNode = nullptr;
    m_pCurrentNode = nullptr;
    m_bHasLastTarget = false;
    CPed* ped = OwnerPed();
    CPed* pursuer = ped != nullptr ? ped->GetPedMemory()->GetFocusPed() : nullptr;
    // With nobody to flee from, the current node stays null and the first DoMovement ends the
    // track.
    if (pursuer == nullptr) return true;
    const CVector away = pursuer->GetPosition() - ped->GetPosition();
    m_pCurrentNode =
        CPathFind::getInstance().FindNodeClosestToCoorsFavourDirection(ped->GetPosition(), 0, away.x, away.y);
    return true;
}

bool FleeOnRoadOnBikeTrack::Update(float) { return DoMovement(); }

// Runs one frame of the flight. It moves on to the next node when the current one is reached, then
// chooses between side-stepping the pursuer, cutting in front of it and plain riding with a speed
// set by distance, and stores the chosen point for the next frame's tests.
bool FleeOnRoadOnBikeTrack::DoMovement() {
    CPed* ped = OwnerPed();
    CPed* pursuer = ped != nullptr ? ped->GetPedMemory()->GetFocusPed() : nullptr;
    if (pursuer == nullptr || m_pCurrentNode == nullptr) return false;

    const float near = static_cast<float>(ped->GetStat(kVehAINearStat));
    const float ahead = static_cast<float>(ped->GetStat(kVehAIAheadStat));
    const float far = static_cast<float>(ped->GetStat(kVehAIFarStat));
    const float s24 = VehAIStat(ped, 24), s25 = VehAIStat(ped, 25), s26 = VehAIStat(ped, 26);
    const float s35 = VehAIStat(ped, 35), s37 = VehAIStat(ped, 37);
    const int gate = ped->GetStat(kVehAIGateStat);
    const CVector at = ped->GetPosition();
    const float dist = (pursuer->GetPosition() - at).Magnitude2D();
    // Negative when the pursuer is in front of the ped, positive when it is behind; the speed
    // choice below turns on this sign.
    const float side = DotProduct(VehAIUnit(ped->GetForwardVector()), at - pursuer->GetPosition());
    const CVector right = pursuer->GetRightVector();
    const CVector d = pursuer->GetPosition() - at;

    CVector target = m_pCurrentNode->GetCoors();
    // A vehicle gets three times the arrival radius of a ped on foot, so a radius of 2 becomes 6.
    const float radius = ped->m_PathFollower.m_fArrivalRadius * (ped->IsInVehicle() ? 3.0f : 1.0f);
    if ((target - at).Magnitude2D() < radius) {
        // The node just left is passed along with the position. If no next node is found, the ped
        // keeps steering for the current one.
        CPathNode* next = m_pCurrentNode->GetFurthestNodeFrom(at, m_pPreviousNode);
        if (next != nullptr) {
            m_pPreviousNode = m_pCurrentNode;
            m_pCurrentNode = next;
            target = next->GetCoors();
        }
    }
    // The direction tests look at where the ped was steering a frame ago.
    const CVector heading = m_bHasLastTarget ? m_vecLastTarget : target;
    const CVector v = VehAIRiddenSpeed(pursuer);
    const CVector uT = VehAIUnit(heading - at);
    // The cosine between the steering direction and the direction to the pursuer: 1 means it is
    // dead ahead, 0 beside, -1 right behind.
    const float across = DotProduct(uT, VehAIUnit(d));
    const bool pursuerOnRight = DotProduct(d, ped->GetRightVector()) > 0.0f;

    bool result;
    // Side-step, for a gate stat up to 50: the pursuer is within 3.5 units, moving, closing in on
    // the ped and travelling roughly its way, but neither straight ahead nor straight behind.
    if (gate < 51 && dist < 3.5f && v.MagnitudeSqr() > 0.01f && DotProduct(v, heading - at) > 0.0f &&
        DotProduct(v, d) < 0.0f && across > -0.8f && across < 0.8f) {
        target = VehAISideStep(ped, target, right, pursuerOnRight);
        result = ped->m_SteeringBehaviour.MakeForTarget(target, 0x18, s25, 0.3f, nullptr, 0);
    } else if (gate > 74 && d.MagnitudeSqr() < 25.0f && DotProduct(uT, VehAIUnit(v)) > 0.707f && across > -0.1f) {
        // Cutting in, for a gate stat of 75 or more: the pursuer is within 5 units, moving within
        // about 45 degrees of the ped's course and not clearly behind. The point lies ahead of it
        // by 30 times its move speed and, when both face the same way, 0.75 units towards the
        // ped's side. A blocked view keeps the node as target.
        const CVector cut = pursuer->GetPosition() + 30.0f * v + (pursuerOnRight ? -0.75f : 0.75f) * right;
        if (CWorld::GetIsLineOfSightClear(at, at + 3.0f * VehAIUnit(cut - at), kVehAISightFlags)) target = cut;
        result = ped->m_SteeringBehaviour.MakeForTarget(target, 8, s25, 1.2f, nullptr, 0);
    } else {
        float speed;
        // With the pursuer in front, speed runs from s35 at no distance to about s24 at near, then
        // to s26 at far and beyond. With near 10 and far 30, a distance of 20 gives the middle of
        // s24 and s26. When far is not at least 0.5 past near, the middle stretch is left out,
        // which keeps its divisor from reaching zero.
        if (side < 0.0f) {
            if (dist > far)
                speed = s26;
            else if (dist > near && far > near + 0.5f)
                speed = s24 - (s24 - s26) * std::clamp((dist - near) / (far - near), 0.0f, 1.0f);
            else
                speed = s35 - (s35 - s24) * std::clamp(dist / (near + 0.1f), 0.0f, 1.0f);
        } else if (dist > ahead) {
            // With the pursuer behind, speed moves from s35 at the ahead distance to s37 at twice
            // that distance. An ahead stat of zero would divide by zero, so it gives speed 0
            // instead.
            speed = ahead > 0.0f ? s35 + (s37 - s35) * std::clamp((dist - ahead) / ahead, 0.0f, 1.0f) : 0.0f;
        } else {
            speed = s35;
        }
        result = ped->m_SteeringBehaviour.MakeForTarget(target, 0x1C, speed, 0.3f, nullptr, 0);
    }
    // The point finally chosen is stored, side-step or cut included, and not the node. Next
    // frame's tests therefore judge the course the ped was really given.
    m_vecLastTarget = target;
    m_bHasLastTarget = true;
    return result;
}

// ----- Steal a bike

const StoredLayout StealBikeTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, StealBikeTrack::kStoredSize};
ActionTreeName StealBikeTrack::m_MembersClassName("StealBikeTrack");

bool StealBikeTrack::Update(float) {
    CPed* ped = OwnerPed();
    CPed* rider = ped != nullptr ? ped->GetPedMemory()->GetFocusPed() : nullptr;
    if (rider == nullptr) return false;
    const CVector right = rider->GetRightVector();
    // True when the rider lies to the right of the ped along the rider's own right axis, which
    // puts the ped on the rider's left. The target is then 1 unit to that left, so the ped does
    // not have to cross over to the far side.
    const bool onRight = DotProduct(rider->GetPosition() - ped->GetPosition(), right) > 0.0f;
    const CVector target = rider->GetPosition() + (onRight ? -1.0f : 1.0f) * right;
    VehAITarget(ped, rider);
    return ped->m_SteeringBehaviour.MakeForTarget(target, 0xC, 2.0f, 0.6f, nullptr, 0);
}

// ----- Attack on a bike

const StoredLayout AttackOnBikeTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                     AttackOnBikeTrack::kStoredSize};
ActionTreeName AttackOnBikeTrack::m_MembersClassName("AttackOnBikeTrack");

// Steers for a point beside the victim, then corrects the resulting intention: direction when the
// steering reports no movement, throttle according to the distance. Without an intention there is
// nothing to correct and the track simply goes on.
bool AttackOnBikeTrack::Update(float) {
    CPed* ped = OwnerPed();
    // A null ped has to come back as a null victim, because ped itself is not tested before it is
    // used below.
    CPed* victim = conditionpeds::TargetAsPed(ped);
    if (victim == nullptr) return false;
    const CVector at = ped->GetPosition();
    const CVector toVictim = victim->GetPosition() - at;
    const CVector right = 1.05f * victim->GetRightVector();
    const float q = toVictim.MagnitudeSqr();
    const CVector move = VehAIRiddenSpeed(victim);
    // The near side is chosen, 1.05 units out from the victim, so the ped does not cross its path.
    CVector target = victim->GetPosition() + (DotProduct(VehAIUnit(toVictim), right) > 0.0f ? -1.0f : 1.0f) * right;
    // Leads the victim by three times its move speed: a speed of 0.2 shifts the point 0.6 units
    // ahead.
    target = target + 3.0f * move;
    const float s = move.MagnitudeSqr();
    const float victimThrottle = VehAIThrottle(victim);

    VehAITarget(ped, victim);
    const bool moving = ped->m_SteeringBehaviour.MakeForTarget(target, 0x1C108, std::max(VehAIStat(ped, 25), victimThrottle),
                                                               0.4f, nullptr, 0);
    ActionIntention* intention = ped->GetActionIntention();
    if (intention == nullptr) return true;
    if (!moving) {
        const CVehicle* ridden = victim->m_pMyVehicle.Get();
        const CVector facing = ridden != nullptr ? ridden->GetForwardVector() : victim->GetForwardVector();
        // Not moving towards the point, the ped lines up with the way the victim, or what it
        // rides, is facing.
        intention->m_IntentionVectors[1] = facing;
        intention->m_IntentionVectors[0] = facing;
        // A nearly still victim that faces the ped, within about 60 degrees, gets vector 0 turned
        // round while vector 1 keeps the facing.
        if (s < 0.01f && DotProduct(VehAIUnit(toVictim), facing) < -0.5f)
            intention->m_IntentionVectors[0] = -1.0f * facing;
    }
    // Here q is the squared distance. Under about 9 units from a nearly still victim the throttle
    // is scaled from 0.2 at no distance up to 1 at q = 80. Otherwise, under about 22 units, it is
    // capped relative to the victim's throttle: at q = 250 the cap is 0.45 above it. Further out
    // it is left as it is.
    if (q < 80.0f && s < 0.01f)
        intention->m_fThrottle *= (20.0f + q) / 100.0f;
    else if (q < 500.0f)
        intention->m_fThrottle = std::min(intention->m_fThrottle, 0.3f * q / 500.0f + 0.3f + victimThrottle);
    return true;
}

// ----- Follow on a bike

namespace {
// One table serves both follow tracks below, so a change to it changes the stored form of both.
const StoredField kFollowOnBikeFields[] = {
    AT_STORED_FIELD(FollowOnBikeTrack, m_fUnused, 24, F32),
    AT_STORED_FIELD(FollowOnBikeTrack, m_fNearDistance, 28, F32),
    AT_STORED_FIELD(FollowOnBikeTrack, m_fTopSpeedFloor, 32, F32),
};
}  // namespace

const StoredLayout FollowTargetOnBikeTrack::s_StoredLayout{
    &Track::s_StoredLayout, kFollowOnBikeFields, sizeof(kFollowOnBikeFields) / sizeof(StoredField),
    FollowOnBikeTrack::kStoredSize};
ActionTreeName FollowTargetOnBikeTrack::m_MembersClassName("FollowTargetOnBikeTrack");
const StoredLayout FollowFocusOnBikeTrack::s_StoredLayout{
    &Track::s_StoredLayout, kFollowOnBikeFields, sizeof(kFollowOnBikeFields) / sizeof(StoredField),
    FollowOnBikeTrack::kStoredSize};
ActionTreeName FollowFocusOnBikeTrack::m_MembersClassName("FollowFocusOnBikeTrack");

// The same defaults as the member initialisers, which have to be changed along with them.
void FollowOnBikeTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fUnused = 10.0f;
    m_fNearDistance = 5.0f;
    m_fTopSpeedFloor = 1.0f;
}

// Chooses speed by distance band and steers straight for the followed ped. The steering result is
// dropped and true returned, so reaching the ped does not end the track.
bool FollowOnBikeTrack::Follow(CPed* ped, CPed* followed, float top) {
    const float f = VehAIThrottle(followed);
    const float dist = (followed->GetPosition() - ped->GetPosition()).Magnitude2D();
    float speed;
    // Too close, the ped falls back at half the other's throttle: 0.8 becomes 0.4. Beyond the
    // ahead stat it rides at top speed. In between it matches the other's throttle, but no slower
    // than stat 36 and no faster than top. The near test comes first and wins if the bands
    // overlap.
    if (dist < m_fNearDistance)
        speed = 0.5f * f;
    else if (dist > static_cast<float>(ped->GetStat(kVehAIAheadStat)))
        speed = top;
    else
        speed = std::min(top, std::max(f, VehAIStat(ped, 36)));
    ped->m_SteeringBehaviour.MakeForTarget(followed->GetPosition(), 0x14, speed, 0.5f, nullptr, 0);
    return true;
}

bool FollowTargetOnBikeTrack::Begin(ActionContext* context) {
    FollowOnBikeTrack::Begin(context);
    CPed* ped = conditionpeds::Ped(context);
    if (ped != nullptr && ped->m_pMyVehicle.Get() != nullptr)
        ped->m_pMyVehicle.Get()->m_autoPilot.m_nMission = static_cast<int8_t>(kFollowMission);
    return true;
}

bool FollowTargetOnBikeTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CPed* followed = conditionpeds::TargetAsPed(ped);
    if (followed == nullptr) return false;
    // The floor only raises the top speed: with the default of 1.0, a stat of 80 still gives 1.0
    // and a stat of 120 gives 1.2.
    return Follow(ped, followed, std::max(VehAIStat(ped, 37), m_fTopSpeedFloor));
}

bool FollowFocusOnBikeTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    CPed* followed = ped->GetPedMemory()->GetFocusPed();
    if (followed == nullptr) {
        // The follow objective goes with the lost focus, so the ped does not keep an objective it
        // has nobody for.
        VehAIIdleInsteadOfFollowing(ped);
        return false;
    }
    return Follow(ped, followed, VehAIStat(ped, 37));
}

// ----- Follow the focus on foot

namespace {
const StoredField kFollowFocusFields[] = {
    AT_STORED_FIELD(FollowFocusTrack, m_fFollowDistance, 24, F32),
    AT_STORED_FIELD(FollowFocusTrack, m_fStandingExtra, 28, F32),
};
}  // namespace

AT_TRACK_LAYOUT(FollowFocusTrack, kFollowFocusFields);
ActionTreeName FollowFocusTrack::m_MembersClassName("FollowFocusTrack");

void FollowFocusTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fFollowDistance = 2.0f;
    m_fStandingExtra = 1.0f;
}

bool FollowFocusTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return false;
    // The extra distance keeps the ped from starting and stopping in turn. With the defaults a
    // walking ped stops once nearer than 2 units, and a standing one sets off only at 3 or more.
    // Standing is recognised by a throttle of exactly zero, which the stop below writes.
    const float keep = m_fFollowDistance + (intention->m_fThrottle == 0.0f ? m_fStandingExtra : 0.0f);
    CEntity* followed = ped->GetPedMemory()->GetFocusPed();
    if (followed == nullptr) {
        Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
        if (current == nullptr || current->GetKind() != kObjectiveFollowFocus) return false;
        if (auto* follow = ObjectiveCast<FollowFocusObjective>(current)) followed = follow->m_pFocus.Get();
        // The objective's entity is gone as well, so idling becomes the default and the track
        // ends.
        if (followed == nullptr) {
            ped->m_ObjectiveQueue.SetDefaultObjective(new IdleObjective(ped));
            return false;
        }
    }
    const CVector to = VehAIFlat(followed->GetPosition() - ped->GetPosition());
    const float dist = to.Magnitude2D();
    // Near enough: the ped stands and turns towards the one it follows. The direction is
    // flattened, so a height difference does not tilt it. Returning true keeps the track ready for
    // when the other moves off.
    if (dist < keep) {
        intention->m_IntentionVectors[0] = VehAIUnit(to);
        intention->m_IntentionVectors[1] = VehAIUnit(to);
        intention->m_fThrottle = 0.0f;
        return true;
    }
    // The catch-up pace. Within twice the kept distance a moving ped's own throttle is used
    // instead, so the follower does not overrun it; a standing ped, or an entity that is no ped,
    // leaves 1.1 in place.
    float speed = 1.1f;
    if (const CPed* other = GetEntityAsPed(followed); other != nullptr && dist < 2.0f * keep) {
        const float theirs = VehAIThrottle(other);
        if (theirs > 0.0f) speed = theirs;
    }
    ped->m_SteeringBehaviour.MakeForTarget(followed->GetPosition(), 4, speed, keep, nullptr, 0);
    return true;
}

// ----- Halt a vehicle

const StoredLayout HaltVehicleTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                    HaltVehicleTrack::kStoredSize};
ActionTreeName HaltVehicleTrack::m_MembersClassName("HaltVehicleTrack");

bool HaltVehicleTrack::Update(float) {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    // The ped's own input is cleared first, so it does not go on asking for throttle while the
    // vehicle is being stopped.
    if (ActionIntention* intention = ped->GetActionIntention()) {
        intention->m_IntentionVectors[0] = CVector(0.0f, 0.0f, 0.0f);
        intention->m_fThrottle = 0.0f;
    }
    CVehicle* vehicle = ped->m_pMyVehicle.Get();
    if (vehicle == nullptr) return false;
    // A car is stopped through its autopilot mission; other vehicles have their pedals set
    // directly, on each update.
    if (vehicle->m_vehicleType == VEHICLE_TYPE_CAR) {
        vehicle->m_autoPilot.m_nMission = CARMISSION_HOLD;
    } else {
        vehicle->m_gasPedal = 0.0f;
        vehicle->m_brakePedal = 1.0f;
    }
    // A squared speed, so the vehicle counts as stopped below roughly 0.07.
    if (vehicle->m_vecMoveSpeed.MagnitudeSqr() >= 0.005f) return true;
    // Only an exit objective that is current is removed; one further back in the queue stays.
    Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
    if (current != nullptr && current->GetKind() == kObjectiveExitVehicle) ped->m_ObjectiveQueue.RemoveCurrentObjective();
    return false;
}

// ----- Walk to a vehicle

const StoredLayout MoveToVehicleTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                      MoveToVehicleTrack::kStoredSize};
ActionTreeName MoveToVehicleTrack::m_MembersClassName("MoveToVehicleTrack");

bool MoveToVehicleTrack::Update(float) {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    CVehicle* vehicle = nullptr;
    Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
    // The vehicle named by an enter objective comes first, the ped's own target only when that
    // gives none.
    if (auto* enter = ObjectiveCast<EnterVehicleObjective>(current)) vehicle = enter->m_pVehicle.Get();
    if (vehicle == nullptr) vehicle = GetEntityAsVehicle(ped->GetTargetByType(3, nullptr));
    if (vehicle == nullptr) return false;

    CVector target = vehicle->GetPosition();
    uint32_t flags = 4;
    if (vehicle->m_vehicleType == VEHICLE_TYPE_CAR) {
        // Seats are tried from 0 upwards and the first free one is taken, so an empty driver's
        // seat wins.
        for (SEAT s = 0; s < VehicleSeatList::kNumSeats; ++s) {
            if (!vehicle->m_seatList.HasSeat(s) || vehicle->m_seatList.IsSeatOccupied(s, true)) continue;
            const VehicleSeat* seat = vehicle->m_seatList.GetSeat(s);
            CVector offset = seat->m_entryPos;
            // An entry position of exactly zero counts as not set. The seat position is used with
            // its sideways part tripled, so a seat at x = -0.5 gives a point at x = -1.5, further
            // out to the same side.
            if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f) {
                offset = seat->m_seatPos;
                offset.x *= 3.0f;
            }
            // The offset is in the vehicle's own axes, so it is turned into world space along its
            // right, forward and up vectors.
            target = target + vehicle->GetRightVector() * offset.x + vehicle->GetForwardVector() * offset.y +
                     vehicle->GetUpVector() * offset.z;
            flags = 0x1C;
            break;
        }
    }
    return ped->m_SteeringBehaviour.MakeForTarget(target, flags, 1.0f, 1.2f, vehicle->IsBike() ? vehicle : nullptr, 0);
}
