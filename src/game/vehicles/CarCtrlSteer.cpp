// Steering with physics: a vehicle with the physics status is driven like a
// player's, its AI giving a steering value, a gas and a brake pedal and the
// handbrake each frame. A running temporary action overrides the mission;
// otherwise the mission steers through one of a few manoeuvres.
#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/StopSignManager.h"
#include "game/vehicles/TrafficPlayer.h"
#include "game/vehicles/Vehicle.h"

namespace {

// The defaults are neutral controls, so a branch that sets one field leaves the vehicle unsteered,
// without gas and unbraked in the rest.
struct SteerControls {
    float steer = 0.0f;
    float gas = 0.0f;
    float brake = 0.0f;
    bool handbrake = false;
};

// The forward vector is flattened and normalised first, so a slope doesn't change the angle; a
// vehicle pointing straight up or down yields 0 instead of a division by zero.
float SteerHeading(const CVehicle* vehicle) {
    const CVector f = vehicle->GetForwardVector();
    const float l = std::sqrt(f.x * f.x + f.y * f.y);
    if (l <= 0.0f) return 0.0f;
    return CGeneral::GetATanOfXY(f.x / l, f.y / l);
}

// Uses the same angle function as SteerHeading, so the two may be subtracted; the difference still
// has to be wrapped by LimitRadianAngle.
float SteerAngleTo(const CVehicle* vehicle, float x, float y) {
    const CVector& at = vehicle->GetPosition();
    return CGeneral::GetATanOfXY(x - at.x, y - at.y);
}

// Stands in for the half width when placing a vehicle beside another; without an entity or a
// collision model it is 0 and adds nothing to the offset.
float SteerBoxMaxX(const CEntity* entity) {
    const CColModel* col = entity != nullptr ? entity->GetColModel() : nullptr;
    return col != nullptr ? col->m_boundingBox.m_max.x : 0.0f;
}

float SteerDot2D(const CVector& a, const CVector& b) { return a.x * b.x + a.y * b.y; }

// Whether the stop sign ahead holds the vehicle in its driving mode.
bool SteerStopSignHolds(CVehicle* vehicle) {
    const int mode = vehicle->m_autoPilot.m_nDrivingMode;
    // In the other modes the stop sign manager isn't asked at all, so signs have no effect on
    // them.
    if (mode != DRIVINGMODE_STOP_FOR_CARS && mode != DRIVINGMODE_SLOW_DOWN_FOR_CARS &&
        mode != DRIVINGMODE_STOP_FOR_CARS_NO_PEDS)
        return false;
    if (!StopSignManager::DoesVehicleNeedToStop(vehicle)) return false;
    CCarAI::CarHasReasonToStop(vehicle);
    return true;
}

// Only these actions are ended by their end time in SteerAICarWithPhysics; another action stays
// until something else clears it.
bool SteerEndsTimed(int action) {
    return action == TEMPACT_WAIT || action == TEMPACT_REVERSE || action == TEMPACT_HANDBRAKE_STOP ||
           action == TEMPACT_TURN_LEFT || action == TEMPACT_TURN_RIGHT || action == TEMPACT_EMERGENCY_STOP;
}

// Mission 3: the aim point beside the player's vehicle.
void SteerRamPlayer(CVehicle* vehicle, SteerControls& c) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const CVector p = traffic::PlayerCoors();
    CVehicle* player = traffic::PlayerVehicle();
    // The player is on foot: head straight for the position, with no entity to exempt from
    // weaving.
    if (player == nullptr) {
        CCarCtrl::SteerAICarWithPhysicsHeadingForTarget(vehicle, nullptr, p.x, p.y, &c.steer, &c.gas, &c.brake,
                                                        &c.handbrake);
        return;
    }
    const CVector r = player->GetRightVector();
    const CVector toPlayer = p - vehicle->GetPosition();
    const bool playerRight = SteerDot2D(toPlayer, vehicle->GetRightVector()) > 0.0f;
    CVector aim;
    // Vehicles with an odd seed, facing within 60 degrees of the player's heading (dot product
    // above 0.5), go for the side; the rest take the scattered aim below.
    if ((vehicle->m_nRandomSeed & 1) != 0 && DotProduct(vehicle->GetForwardVector(), player->GetForwardVector()) > 0.5f) {
        // With half widths of 1.0 and 1.0 the offset is 0.7, well under the 2.0 at which the boxes
        // would merely touch, so the aim still leads into contact.
        const float offset = 0.35f * (SteerBoxMaxX(player) + SteerBoxMaxX(vehicle));
        // With similar headings, a player to the right means this vehicle is on the player's left,
        // so the aim lies on the far side and the path cuts across the player.
        aim = playerRight ? p + r * offset : p - r * offset;
        const CVector closing = player->m_vecMoveSpeed - vehicle->m_vecMoveSpeed;
        const CVector gap = aim - vehicle->GetPosition();
        // The trigger distance grows with the speed difference: at 0.5 per step it is 12 * 0.5 + 2
        // = 8 units. The test for no running action matters because a reversing vehicle also runs
        // its mission, and its reverse must not be replaced.
        if (std::sqrt(gap.x * gap.x + gap.y * gap.y) < 12.0f * closing.Magnitude() + 2.0f &&
            pilot.m_nTempAction == TEMPACT_NONE) {
            // The full-lock turn takes over from the next frame; this frame still uses the heading
            // computed below.
            pilot.m_nTempAction = playerRight ? TEMPACT_TURN_RIGHT : TEMPACT_TURN_LEFT;
            pilot.m_nTempActionEndTime = CTimer::m_snTimeInMilliseconds + 200;
        }
    } else {
        // The low byte of the seed spreads the aim sideways from -0.8 (byte 0) to about 0.79 (byte
        // 255), so vehicles with different seeds don't all aim at one spot.
        aim = p + r * (static_cast<float>((vehicle->m_nRandomSeed & 0xFF) - 128) * 0.00625f);
    }
    CCarCtrl::SteerAICarWithPhysicsHeadingForTarget(vehicle, player, aim.x, aim.y, &c.steer, &c.gas, &c.brake,
                                                    &c.handbrake);
}

// E lies to this vehicle's right.
bool SteerOnRight(const CVehicle* vehicle, const CEntity* e) {
    // The entity must not be null; callers test it first.
    return SteerDot2D(e->GetPosition() - vehicle->GetPosition(), vehicle->GetRightVector()) > 0.0f;
}

// The type is tested before the downcast; for null or a non-physical entity the result is null,
// which the heading code takes as no target.
CPhysical* SteerAsPhysical(CEntity* e) { return e != nullptr && e->IsPhysical() ? static_cast<CPhysical*>(e) : nullptr; }

}  // namespace

// The controls are gathered in one local set and written to the vehicle once at the end, so
// nothing carries over from the last frame. A mission run from here may itself start a temporary
// action or change the mission, which takes effect on the next frame.
void CCarCtrl::SteerAICarWithPhysics(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    SteerControls c;
    switch (pilot.m_nTempAction) {
    case TEMPACT_WAIT:
        c.brake = 0.2f;
        break;
    case TEMPACT_REVERSE: {
        // The mission runs for its steering only; its gas and brake are dropped, but its side
        // effects, such as picking the next node, still happen.
        SteerControls mission;
        SteerAICarWithPhysics_OnlyMission(vehicle, &mission.steer, &mission.gas, &mission.brake, &mission.handbrake);
        // Going backwards swings the nose the other way, so the steering is mirrored to keep
        // turning towards the mission's aim.
        c.steer = -mission.steer;
        // Still rolling forward at more than 0.04 per step, the vehicle brakes first; reverse gas
        // comes only below that.
        const bool rollsForward = DotProduct(vehicle->m_vecMoveSpeed, vehicle->GetForwardVector()) > 0.04f;
        c.gas = rollsForward ? 0.0f : -0.5f;
        c.brake = rollsForward ? 0.5f : 0.0f;
        break;
    }
    case TEMPACT_HANDBRAKE_STOP:
        c.handbrake = true;
        break;
    case TEMPACT_TURN_LEFT:
        // Positive steering is to the left, as the angle differences of the manoeuvres are.
        c.steer = 1.0f;
        c.gas = 1.0f;
        break;
    case TEMPACT_TURN_RIGHT:
        c.steer = -1.0f;
        c.gas = 1.0f;
        break;
    case TEMPACT_EMERGENCY_STOP:
        c.brake = 1.0f;
        c.handbrake = true;
        break;
    default:
        SteerAICarWithPhysics_OnlyMission(vehicle, &c.steer, &c.gas, &c.brake, &c.handbrake);
        break;
    }
    // The action is read again because the mission may have just set one; its end time lies ahead,
    // so it survives this test. An action that expires here still has its controls applied for
    // this last frame.
    if (SteerEndsTimed(pilot.m_nTempAction) && CTimer::m_snTimeInMilliseconds > pilot.m_nTempActionEndTime)
        pilot.m_nTempAction = TEMPACT_NONE;
    vehicle->SetSteerAngle(c.steer);
    // The flag persists on the vehicle, so it has to be cleared as well as set, or one handbrake
    // stop would hold for good.
    if (c.handbrake)
        vehicle->m_vehicleFlags |= CVehicle::kFlagHandbrake;
    else
        vehicle->m_vehicleFlags &= static_cast<uint8_t>(~CVehicle::kFlagHandbrake);
    vehicle->SetGasPedal(c.gas);
    vehicle->m_brakePedal = c.brake;
}

// Dispatches the mission to its manoeuvre and returns the controls through the pointers without
// applying them, which lets the reverse action reuse the steering alone.
void CCarCtrl::SteerAICarWithPhysics_OnlyMission(CVehicle* vehicle, float* steer, float* gas, float* brake,
                                                 bool* handbrake) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    // Frames that produce no values (mission 7, a hand-over, a route's end)
    // keep these neutral controls.
    *steer = 0.0f;
    *gas = 0.0f;
    *brake = 0.0f;
    *handbrake = false;
    // May be null; each mission that needs the target tests it and otherwise returns the neutral
    // controls, so the vehicle coasts.
    CEntity* target = pilot.m_pTargetEntity.GetEntity();
    switch (pilot.m_nMission) {
    case CARMISSION_STOPPED:
    case CARMISSION_HOLD_10:
    case CARMISSION_HOLD:
        *brake = 0.5f;
        *handbrake = true;
        return;
    case CARMISSION_CRUISE:
    case CARMISSION_CHASE_PLAYER_ON_ROAD:
    case CARMISSION_BLOCK_PLAYER_ON_ROAD:
    case CARMISSION_GOTO_COORDS_ON_ROAD:
    case CARMISSION_GOTO_COORDS_ACCURATE_ON_ROAD:
    case CARMISSION_CHASE_ENTITY_ON_ROAD:
    case CARMISSION_BLOCK_ENTITY_ON_ROAD:
        // While this flag is set the path code is skipped: the steering stays 0 and the vehicle
        // drives on along its present heading at full gas.
        if (pilot.m_bStraightToTarget) {
            *gas = 1.0f;
            return;
        }
        SteerAICarWithPhysicsFollowPath(vehicle, steer, gas, brake, handbrake);
        return;
    case CARMISSION_RAM_PLAYER: {
        SteerControls c;
        SteerRamPlayer(vehicle, c);
        *steer = c.steer, *gas = c.gas, *brake = c.brake, *handbrake = c.handbrake;
        return;
    }
    case CARMISSION_BLOCK_PLAYER: {
        const CVector p = traffic::PlayerCoors(), v = traffic::PlayerSpeed();
        SteerAICarWithPhysicsTryingToBlockTarget(vehicle, p.x, p.y, v.x, v.y, steer, gas, brake, handbrake);
        return;
    }
    case CARMISSION_BLOCK_PLAYER_STOPPED: {
        const CVector p = traffic::PlayerCoors(), v = traffic::PlayerSpeed();
        SteerAICarWithPhysicsTryingToBlockTarget_Stop(vehicle, p.x, p.y, v.x, v.y, steer, gas, brake, handbrake);
        return;
    }
    case CARMISSION_GOTO_COORDS_DIRECT:
    case CARMISSION_GOTO_COORDS_ACCURATE_DIRECT:
    case CARMISSION_APPROACH_COORDS:
        SteerAICarWithPhysicsHeadingForTarget(vehicle, nullptr, pilot.m_vecTargetCoors.x, pilot.m_vecTargetCoors.y,
                                              steer, gas, brake, handbrake);
        return;
    case CARMISSION_RAM_ENTITY:
        if (target == nullptr) return;
        SteerAICarWithPhysicsHeadingForTarget(vehicle, SteerAsPhysical(target), target->GetPosition().x,
                                              target->GetPosition().y, steer, gas, brake, handbrake);
        return;
    case CARMISSION_BLOCK_ENTITY:
    case CARMISSION_BLOCK_ENTITY_STOPPED: {
        if (target == nullptr) return;
        const CVector p = target->GetPosition(), v = target->GetMoveSpeed();
        // The two manoeuvres switch the mission back and forth between this pair by distance, so
        // both share the same inputs.
        if (pilot.m_nMission == CARMISSION_BLOCK_ENTITY)
            SteerAICarWithPhysicsTryingToBlockTarget(vehicle, p.x, p.y, v.x, v.y, steer, gas, brake, handbrake);
        else
            SteerAICarWithPhysicsTryingToBlockTarget_Stop(vehicle, p.x, p.y, v.x, v.y, steer, gas, brake, handbrake);
        return;
    }
    case CARMISSION_APPROACH_PLAYER: {
        const CVector p = traffic::PlayerCoors();
        // Passing null means the player's vehicle isn't exempted from weaving, unlike when
        // ramming.
        SteerAICarWithPhysicsHeadingForTarget(vehicle, nullptr, p.x, p.y, steer, gas, brake, handbrake);
        return;
    }
    case CARMISSION_SHADOW_PLAYER:
        SteerAICarBlockingPlayerForwardAndBack(vehicle, steer, gas, brake, handbrake);
        return;
    case CARMISSION_FOLLOW_ROUTE:
    case CARMISSION_FOLLOW_ROUTE_LOOPED:
        SteerAICarWithPhysicsFollowRoute(vehicle, steer, gas, brake, handbrake);
        return;
    case CARMISSION_DRIVE_ALONGSIDE_ENTITY: {
        if (target == nullptr) return;
        // Leads the target by 30 steps of its movement: at 0.5 per step the aim lies 15 units
        // ahead of it.
        CVector aim = target->GetPosition() + target->GetMoveSpeed() * 30.0f;
        // Both half widths plus a margin: 1.0 + 1.1 + 0.1 = 2.2 between the centres leaves a gap
        // of 0.1 between the sides.
        const float offset = SteerBoxMaxX(target) + SteerBoxMaxX(vehicle) + 0.1f;
        const CVector r = target->GetRightVector();
        // Towards the target's left when it lies to this vehicle's right.
        aim = SteerOnRight(vehicle, target) ? aim - r * offset : aim + r * offset;
        SteerAICarWithPhysicsHeadingForTarget(vehicle, SteerAsPhysical(target), aim.x, aim.y, steer, gas, brake, handbrake);
        return;
    }
    case CARMISSION_SWERVE_FROM_ENTITY:
        if (target == nullptr) return;
        // Turns away from the target at full lock for 100 ms. The mission doesn't run during the
        // turn; once the turn expires, the mission starts another, choosing the side anew.
        pilot.m_nTempAction = SteerOnRight(vehicle, target) ? TEMPACT_TURN_LEFT : TEMPACT_TURN_RIGHT;
        pilot.m_nTempActionEndTime = CTimer::m_snTimeInMilliseconds + 100;
        return;
    case CARMISSION_FOLLOW_ENTITY: {
        SteerAICarWithPhysicsFollowPath(vehicle, steer, gas, brake, handbrake);
        const CEntity* tracked = pilot.m_pTrackedEntity.GetEntity();
        const CPathNode* old = pilot.GetOldNode();
        if (tracked != nullptr && old != nullptr) {
            const CVector at = vehicle->GetPosition();
            const CVector t = tracked->GetPosition() - at, n = old->GetCoors() - at;
            // Squared distances suffice for the comparison. With the tracked entity 6 units away
            // and the node 10, 36 < 100, so the path controls are overridden by a full stop rather
            // than driving past the entity.
            if (t.x * t.x + t.y * t.y < n.x * n.x + n.y * n.y) {
                CCarAI::CarHasReasonToStop(vehicle);
                *gas = 0.0f;
                *brake = 1.0f;
            }
        }
        return;
    }
    case CARMISSION_PURSUE_ENTITY:
        // The target coordinates must be set before the path is followed, since node picking and
        // the end-of-path test may use them; without an old node the last ones are kept.
        if (const CPathNode* old = pilot.GetOldNode()) pilot.m_vecTargetCoors = old->GetCoors();
        SteerAICarWithPhysicsFollowPath(vehicle, steer, gas, brake, handbrake);
        return;
    case CARMISSION_DRIVER_DIRECTION:
        // The result is read back from the vehicle into the outputs because SteerAICarWithPhysics
        // writes its controls afterwards and would otherwise overwrite it with neutral ones.
        vehicle->ProcessDirection(vehicle->GetDriverDirection());
        *steer = vehicle->m_steerAngle;
        *gas = vehicle->m_gasPedal;
        *brake = vehicle->m_brakePedal;
        *handbrake = (vehicle->m_vehicleFlags & CVehicle::kFlagHandbrake) != 0;
        return;
    default:
        return;
    }
}

// Turns the angle between heading and aim into steering, and the gap between wanted and present
// speed into gas or brake. Most direct missions and the route end up here.
void CCarCtrl::SteerAICarWithPhysicsHeadingForTarget(CVehicle* vehicle, CPhysical* target, float x, float y,
                                                     float* steer, float* gas, float* brake, bool* handbrake) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    *handbrake = false;
    const float heading = SteerHeading(vehicle);
    // The unweaved angle is kept for the speed below, so dodging an obstacle changes the steering
    // but doesn't by itself lower the wanted speed.
    const float direct = SteerAngleTo(vehicle, x, y);
    float a = direct;
    if (pilot.m_nDrivingMode == DRIVINGMODE_AVOID_CARS) a = FindAngleToWeaveThroughTraffic(vehicle, target, a, heading);
    const float d = CGeneral::LimitRadianAngle(a - heading);
    const float speed = vehicle->m_vecMoveSpeed.Magnitude();
    // Above 0.3 per step and more than 0.7 radians (about 40 degrees) off, the handbrake helps
    // swing the vehicle round.
    if (speed > 0.3f && std::fabs(d) > 0.7f) *handbrake = true;
    *steer = std::clamp(d, -0.5f, 0.5f);
    // An aim 0.8 radians off gives 1 - 0.6 * 0.4 / 0.8 = 0.7 of the cruise speed; beyond 1.2 it
    // stays at 0.4. The difference needs no wrapping, as the function does that.
    float m = FindSpeedMultiplier(direct - heading, 0.4f, 1.2f, 0.4f);
    if (SteerStopSignHolds(vehicle)) m = 0.0f;
    const float wanted = pilot.m_nCruiseSpeed * m;
    // Move speed is per step; times 30 it is in the units of the cruise speed.
    const float now = speed * 30.0f;
    const float diff = wanted - now;
    *brake = 0.0f;
    // Wanting 14 at 12 gives gas 2 / 10 = 0.2, and at 16 brake 2 / 20 = 0.1. From 25 up, any
    // shortfall gets full gas.
    if (diff > 0.0f) {
        *gas = now < 25.0f ? std::min(1.0f, diff / 10.0f) : 1.0f;
    } else {
        *gas = 0.0f;
        *brake = std::min(0.5f, -diff / 20.0f);
    }
}

// Drives towards the old link's point and slows for the bend towards the new link. Near or past
// the old point it has the next node picked, which moves the links on, so the vehicle keeps having
// a point ahead.
void CCarCtrl::SteerAICarWithPhysicsFollowPath(CVehicle* vehicle, float* steer, float* gas, float* brake,
                                               bool* handbrake) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const CVector at = vehicle->GetPosition();
    CVector a = pilot.GetOldLinkOneWayCoors();
    const CVector b = pilot.GetNewLinkOneWayCoors();
    float d1 = std::hypot(at.x - a.x, at.y - a.y);
    const float d2 = std::hypot(b.x - a.x, b.y - a.y);
    // Positive once the vehicle is on the new link's side of the old point.
    const float dot = (at.x - a.x) * (b.x - a.x) + (at.y - a.y) * (b.y - a.y);
    // The cosine above 0.7 means within about 45 degrees of the way on to the new link, at any
    // distance; testing the product first avoids dividing by zero when points coincide.
    const bool passed = d1 * d2 > 0.0f && dot / (d1 * d2) > 0.7f;
    // With the old point at (0, 0), the new one at (0, 20) and the vehicle at (2, 7), the distance
    // is about 7.3 and the dot product 140, so the 8-unit test picks the next node.
    if (d1 < 5.0f || (dot > 0.0f && d1 < 8.0f) || passed || pilot.m_nNewLink == pilot.m_nOldLink) {
        if (PickNextNodeAccordingStrategy(vehicle)) {
            const CPathNode* next = pilot.GetNewNode();
            const CVector n = next != nullptr ? next->GetCoors() : at;
            // Out of path: a vehicle already nearer its target than the next node is gives up the
            // road and drives direct from the next frame, on neutral controls for this one.
            // Otherwise it heads for that node.
            if ((at - pilot.m_vecTargetCoors).MagnitudeSqr() < (n - pilot.m_vecTargetCoors).MagnitudeSqr()) {
                pilot.m_nMission = pilot.m_nMission == CARMISSION_GOTO_COORDS_ACCURATE_ON_ROAD
                                       ? CARMISSION_GOTO_COORDS_ACCURATE_DIRECT
                                       : CARMISSION_GOTO_COORDS_DIRECT;
                return;
            }
            SteerAICarWithPhysicsHeadingForTarget(vehicle, nullptr, n.x, n.y, steer, gas, brake, handbrake);
            return;
        }
        // Picking may have changed the links, so the point and its distance are read again; the
        // steering and the bend slowdown below depend on both.
        a = pilot.GetOldLinkOneWayCoors();
        d1 = std::hypot(at.x - a.x, at.y - a.y);
    }
    float ox = 0.0f, oy = 0.0f, nx = 0.0f, ny = 0.0f;
    pilot.GetOldDirections(ox, oy);
    pilot.GetNewDirections(nx, ny);
    CVector q = a;
    // The aim is drawn back along the lane, so the vehicle swings into line before the point. For
    // a point at (0, 0), direction (0, 1) and distance 10 the aim is (0, -4); it closes on the
    // point as the distance shrinks.
    if (d1 < 40.0f) q = CVector(a.x - 0.4f * d1 * ox, a.y - 0.4f * d1 * oy, a.z);
    const float heading = SteerHeading(vehicle);
    float aim = SteerAngleTo(vehicle, q.x, q.y);
    if (pilot.m_nDrivingMode == DRIVINGMODE_AVOID_CARS)
        aim = FindAngleToWeaveThroughTraffic(vehicle, nullptr, aim, heading);
    *steer = CGeneral::LimitRadianAngle(aim - heading);
    // Above 0.45 per step (13.5 in cruise units) steering is held to 0.2 radians either way;
    // sharper input is left to lower speeds.
    if (vehicle->m_vecMoveSpeed.Magnitude() > 0.45f) *steer = std::clamp(*steer, -0.2f, 0.2f);
    const float forwardSpeed = DotProduct(vehicle->m_vecMoveSpeed, vehicle->GetForwardVector()) * 30.0f;

    const int mode = pilot.m_nDrivingMode;
    float f = 1.0f;
    if (mode == DRIVINGMODE_STOP_FOR_CARS || mode == DRIVINGMODE_SLOW_DOWN_FOR_CARS ||
        mode == DRIVINGMODE_STOP_FOR_CARS_IGNORE_LIGHTS || mode == DRIVINGMODE_STOP_FOR_CARS_NO_PEDS) {
        // The limit becomes a share of the cruise speed: 10 at a cruise of 20 gives 0.5. A share
        // above 1 has no effect, as the smallest factor is taken below.
        const float limit = FindMaximumSpeedForThisCarInTraffic(vehicle);
        // A cruise speed of 0 wants nothing whatever the traffic.
        if (pilot.m_nCruiseSpeed != 0) f = limit / static_cast<float>(pilot.m_nCruiseSpeed);
    }
    if (SteerStopSignHolds(vehicle)) f = 0.0f;
    const float m1 = FindSpeedMultiplier(SteerAngleTo(vehicle, a.x, a.y) - heading, 0.4f, 1.2f, 0.4f);
    const float m2 = FindSpeedMultiplier(CGeneral::GetATanOfXY(ox, oy) - CGeneral::GetATanOfXY(nx, ny), 0.1f, 1.2f, 0.4f);
    // The bend counts more the nearer the point: a full 1.2 radian bend (factor 0.4) gives 1 - 0.6
    // * 0.5 = 0.7 at 20 units and 0.4 at the point. Beyond 40 units or at a cruise below 12 it is
    // ignored.
    const float m2b = d1 > 40.0f || pilot.m_nCruiseSpeed < 12 ? 1.0f : 1.0f - (1.0f - m2) * (1.0f - d1 / 40.0f);
    // The strictest factor decides; they are not multiplied together.
    const float wanted = pilot.m_nCruiseSpeed * std::min({m1, m2b, f});
    const float diff = wanted - forwardSpeed;
    *brake = 0.0f;
    *gas = 0.0f;
    // With almost nothing wanted, full brake holds a standing vehicle, where the proportional
    // brake below would fall to 0.
    if (wanted < 0.05f && diff < 0.03f) {
        *brake = 1.0f;
    } else if (diff > 0.0f) {
        *gas = std::min(1.0f, diff * (forwardSpeed < 2.0f ? 0.25f : 0.125f));
    } else {
        *brake = std::min(0.5f, -diff / 20.0f);
    }
    *handbrake = false;
}

void CCarCtrl::SteerAICarWithPhysicsFollowRoute(CVehicle* vehicle, float* steer, float* gas, float* brake,
                                                bool* handbrake) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    // The reach grows with speed, 3.5 units at 0.4 per step, so a fast vehicle starts for the next
    // node earlier.
    const float reach = 1.5f + 5.0f * vehicle->m_vecMoveSpeed.Magnitude();
    CVector p = pilot.GetRouteNodePosition();
    const CVector& at = vehicle->GetPosition();
    if ((p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y) < reach * reach) {
        // When the route is finished there is no node to steer at and the neutral controls stand.
        // Otherwise the node position has to be read again after the advance.
        if (!pilot.AdvanceRouteOrFinish(vehicle->GetStatus() == VEHSTATUS_ON_RAILS)) return;
        p = pilot.GetRouteNodePosition();
    }
    SteerAICarWithPhysicsHeadingForTarget(vehicle, nullptr, p.x, p.y, steer, gas, brake, handbrake);
}

void CCarCtrl::SteerAICarWithPhysicsTryingToBlockTarget(CVehicle* vehicle, float x, float y, float vx, float vy,
                                                        float* steer, float* gas, float* brake, bool* handbrake) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const float v = std::sqrt(vx * vx + vy * vy);
    // Capping the speed at 0.13 per step keeps the aim at most 3.9 units ahead of the target,
    // however fast it moves.
    if (v > 0.13f) {
        vx *= 0.13f / v;
        vy *= 0.13f / v;
    }
    const float ax = x + 30.0f * vx, ay = y + 30.0f * vy;
    // Must be set before the heading call, which reads it to decide on weaving. It isn't restored
    // here, so the mode outlasts this manoeuvre.
    pilot.m_nDrivingMode = DRIVINGMODE_AVOID_CARS;
    SteerAICarWithPhysicsHeadingForTarget(vehicle, nullptr, ax, ay, steer, gas, brake, handbrake);
    const CVector& at = vehicle->GetPosition();
    // Within 3 units of the aim the mission becomes the standing block. The aim is at most 3.9
    // from the target, so the vehicle is then under 7 from it, short of the 10 that would start it
    // moving again.
    if ((ax - at.x) * (ax - at.x) + (ay - at.y) * (ay - at.y) < 9.0f) {
        pilot.m_nMission = pilot.m_nMission == CARMISSION_BLOCK_ENTITY ? CARMISSION_BLOCK_ENTITY_STOPPED
                                                                       : CARMISSION_BLOCK_PLAYER_STOPPED;
    }
}

void CCarCtrl::SteerAICarWithPhysicsTryingToBlockTarget_Stop(CVehicle* vehicle, float x, float y, float, float,
                                                             float* steer, float* gas, float* brake, bool* handbrake) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    *steer = 0.0f;
    *gas = 0.0f;
    *brake = 1.0f;
    *handbrake = true;
    const CVector& at = vehicle->GetPosition();
    // Beyond 10 units the moving block resumes on the next frame; this frame still brakes.
    if ((x - at.x) * (x - at.x) + (y - at.y) * (y - at.y) > 100.0f) {
        pilot.m_nMission = pilot.m_nMission == CARMISSION_BLOCK_ENTITY_STOPPED ? CARMISSION_BLOCK_ENTITY
                                                                               : CARMISSION_BLOCK_PLAYER;
    }
}

void CCarCtrl::SteerAICarBlockingPlayerForwardAndBack(CVehicle* vehicle, float* steer, float* gas, float* brake,
                                                      bool* handbrake) {
    *steer = 0.0f;
    *handbrake = false;
    *gas = 0.0f;
    *brake = 0.0f;
    const CEntity* player = traffic::PlayerEntity();
    CVector pv = traffic::PlayerSpeed();
    // A small push along the player's facing gives a standing player a direction to be headed off
    // in.
    if (player != nullptr) pv = pv + player->GetForwardVector() * 0.1f;
    pv.z = 0.0f;
    CVector r = vehicle->GetRightVector(), f = vehicle->GetForwardVector();
    // Flattened before normalising, so that on a slope the axes keep unit length on the ground
    // plane.
    r.z = 0.0f;
    f.z = 0.0f;
    r.Normalize();
    f.Normalize();
    const CVector rel = traffic::PlayerCoors() - vehicle->GetPosition();
    float b = SteerDot2D(pv, r);
    // Keeps the division below defined when the player moves parallel to this vehicle's axis.
    if (b == 0.0f) b = 0.01f;
    // The steps until the player crosses the line this vehicle drives along. A negative time means
    // the player is moving away from it, and the vehicle coasts.
    const float t = -SteerDot2D(rel, r) / b;
    if (t < 0.0f) return;
    const float own = SteerDot2D(vehicle->m_vecMoveSpeed, f);
    // How far ahead of this vehicle the player will cross, allowing for its own movement. With the
    // player 4 ahead, crossing in 10 steps without forward movement, and own speed 0.1, it is 4 +
    // 0 - 1 = 3, giving gas 0.3.
    const float d = SteerDot2D(rel, f) + t * SteerDot2D(pv, f) - t * own;
    // A crossing point behind is met by braking while still rolling forward, with the handbrake
    // past 9.5 units, and by reverse gas after that.
    if (d > 0.0f) {
        *gas = std::min(1.0f, 0.1f * d);
    } else if (own > 0.0f) {
        *brake = std::min(1.0f, -0.1f * d);
        *handbrake = *brake > 0.95f;
    } else {
        *gas = std::max(-1.0f, 0.1f * d);
    }
}
