/*
 * Steers a riding ped from node to node in the bike lane and lets it react to its current target
 * on the way. SetCurrentNode keeps one node more of history than the base class, GetVectorFromNode
 * uses it to tell which segment's lane a node belongs to, and DoMovement turns the point it is
 * given into a steering request, sometimes bending it first. Begin clears the extra node and the
 * ped's remembered one before the base class starts.
 */
#include "game/actiontree/tracks/RideAroundTrack.h"

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/progress/PlayerInfo.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {
constexpr int kRideSpeedStat = 24;
constexpr int kRideTemperStat = 14;
constexpr int kRideSightFlags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS;

CVector RideUnit(CVector v) {
    v.Normalize();
    return v;
}
}  // namespace

const StoredLayout RideAroundTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, RideAroundTrack::kStoredSize};
ActionTreeName RideAroundTrack::m_MembersClassName("RideAroundTrack");

bool RideAroundTrack::Begin(ActionContext* context) {
    m_pThirdNode = nullptr;
    if (CPed* ped = conditionpeds::Ped(context)) ped->GetPedMemory()->m_pWanderNode = nullptr;
    CirculateTrack::Begin(context);
    // Set after the base class's Begin, so nothing done there can overwrite it.
    m_fReachDistance = 2.5f;
    return true;
}

void RideAroundTrack::SetCurrentNode(CPathNode* node) {
    // Must come before the base call replaces the previous node: with A previous and B current,
    // the arrival of C leaves A here.
    m_pThirdNode = m_pPreviousNode;
    CirculateTrack::SetCurrentNode(node);
}

CVector RideAroundTrack::GetVectorFromNode(CPathNode* node) {
    if (node == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    CVector at = node->GetCoors();
    // The current node is paired with the previous one and other nodes with the third, so the lane
    // is that of the segment leading to the node. Without a partner the node's own position is
    // used.
    const CPathNode* other = node == m_pCurrentNode ? m_pPreviousNode : m_pThirdNode;
    if (other != nullptr && node->IsRoadNode() && other->IsRoadNode()) {
        const CVector lane = CPathFind::GetBikeLaneOffset(node, other);
        at.x += lane.x;
        at.y += lane.y;
        at.z += lane.z;
    }
    return at;
}

// Keeps to the lane; by its temperament and its attitude to the rider of
// its target close by, it side-steps one coming the other way or cuts in on
// one riding alongside.
bool RideAroundTrack::DoMovement(CVector target) {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    m_fSpeed = 0.01f * static_cast<float>(ped->GetStat(kRideSpeedStat));
    CPed* other = GetEntityAsPed(ped->GetTarget());
    const CVehicle* ridden = other != nullptr ? other->m_pMyVehicle.Get() : nullptr;
    if (other == nullptr || other == ped || (ridden != nullptr && ridden->m_vehicleType == VEHICLE_TYPE_CAR))
        return ped->m_SteeringBehaviour.MakeForTarget(target, 0x1018, m_fSpeed, 1.5f, nullptr, 0);

    const int gate = ped->GetStat(kRideTemperStat);
    const int attitude = ped->GetAttitudeTo(other->m_nPedType);
    const bool hostile = attitude <= AttitudeEnum::Averse;
    const bool cool = attitude == AttitudeEnum::Dispassionate;
    const CVector at = ped->GetPosition();
    const CVector v = ridden != nullptr ? ridden->m_vecMoveSpeed : other->m_vecMoveSpeed;
    const CVector toTarget = target - at;
    const CVector toOther = other->GetPosition() - at;
    const CVector right = other->GetRightVector();
    const bool otherOnRight = DotProduct(toOther, ped->GetRightVector()) > 0.0f;
    // The cosine of the angle between the way to the node and the way to the other ped: 1 is dead
    // ahead, -1 straight behind. The 0.8 limits below leave out about 37 degrees around either
    // end.
    const float across = DotProduct(RideUnit(toTarget), RideUnit(toOther));

    if (((hostile && gate < 26) || (cool && gate < 11)) && toOther.MagnitudeSqr() < 10.0f && v.MagnitudeSqr() > 0.01f &&
        DotProduct(v, toTarget) > 0.0f && DotProduct(v, toOther) < 0.0f && across > -0.8f && across < 0.8f) {
        // The sideways step grows with the distance to the node: at 10 units the point moves by 3.
        const float l = toTarget.Magnitude();
        const CVector pedRight = ped->GetRightVector();
        CVector stepped = target;
        if (otherOnRight && CWorld::GetIsLineOfSightClear(at, at - 2.0f * pedRight, kRideSightFlags))
            stepped = target - 0.3f * l * right;
        else if (CWorld::GetIsLineOfSightClear(at, at + 2.0f * pedRight, kRideSightFlags))
            stepped = target + 0.3f * l * right;
        // The bent course is taken only when its first 3 units are clear; otherwise the original
        // point stands.
        if (CWorld::GetIsLineOfSightClear(at, at + 3.0f * RideUnit(stepped - at), kRideSightFlags)) target = stepped;
        return ped->m_SteeringBehaviour.MakeForTarget(target, 0x1018, m_fSpeed, 0.3f, nullptr, 0);
    }

    const CVector playerSpeed = FindPlayerSpeed();
    if (((hostile && gate > 74) || (cool && gate > 89)) && toOther.MagnitudeSqr() < 25.0f &&
        playerSpeed.MagnitudeSqr() > 0.01f && DotProduct(RideUnit(toTarget), RideUnit(playerSpeed)) > 0.707f &&
        across > -0.1f) {
        // Aims 0.75 to one side of a point ahead of the other ped, at 1.2 times the normal speed.
        // With a velocity of 0.2 that point lies 6 units ahead.
        const CVector side = (otherOnRight ? -0.75f : 0.75f) * right;
        return ped->m_SteeringBehaviour.MakeForTarget(other->GetPosition() + 30.0f * v + side, 8, 1.2f * m_fSpeed,
                                                      1.5f, nullptr, 0);
    }
    return ped->m_SteeringBehaviour.MakeForTarget(target, 0x1018, m_fSpeed, 1.5f, nullptr, 0);
}
