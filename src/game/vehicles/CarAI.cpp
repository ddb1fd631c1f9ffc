/*
 * Runs the mission state machine of AI-driven vehicles, whose state sits in each vehicle's
 * autopilot. The GetCarTo functions set a mission, driving mode and cruise speed and have CCarCtrl
 * place the vehicle on the road graph. UpdateCarAI then moves the mission on, largely by distance:
 * a road stage turns into a direct stage near the target and back again when the target gets away.
 * Short manoeuvres such as reversing or waiting are laid over the mission as a timed temporary
 * action, and the stuck check and the give-way check hold back while one is set.
 */
#include "game/vehicles/CarAI.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "game/core/EntityTypes.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/TrafficPlayer.h"
#include "game/vehicles/Vehicle.h"

namespace {

// Horizontal speed below which a vehicle counts as standing. Both users compare squares, which
// saves the root.
constexpr float kStuckSpeed = 0.018f;
// Gap between the distance that ends a road stage and the one that brings it back. With a radius
// of 10 a car goes direct inside 10 and returns to the road beyond 15, so it doesn't flip between
// the two at the edge.
constexpr float kRejoinMargin = 5.0f;

float Dist2D(const CVector& a, const CVector& b) { return (a - b).Magnitude2D(); }

// A speed from a follow check: whole speed units, held to what the field
// keeps (a target moving backwards asks for none).
int8_t CruiseFrom(float value) {
    // 15.9 gives 15, 200 gives 127 and -3 gives 0. The clamp has to come before the cast, since a
    // float outside the range of int8_t has no defined conversion.
    const float whole = std::trunc(value);
    return static_cast<int8_t>(std::clamp(whole, 0.0f, 127.0f));
}

// Replaces whatever temporary action is running. The end is kept as an absolute game time in
// milliseconds, not as a remaining duration.
void StartTempAction(CAutoPilot& pilot, int action, uint32_t duration) {
    pilot.m_nTempAction = static_cast<int8_t>(action);
    pilot.m_nTempActionEndTime = CTimer::m_snTimeInMilliseconds + duration;
}

// Switching on is ignored for a vehicle that doesn't use a siren; switching off works for any
// vehicle and silences the horn counter too.
void SetSiren(CVehicle* vehicle, bool on) {
    if (on) {
        if (vehicle->UsesSiren()) vehicle->m_sirenOn = 1;
    } else {
        vehicle->m_sirenOn = 0;
        vehicle->m_hornCounter = 0;
    }
}

bool IsPedOrVehicle(const CEntity* entity) {
    return entity->GetType() == ENTITY_TYPE_PED || entity->GetType() == ENTITY_TYPE_VEHICLE;
}

// Missions whose target is the registered target entity: they end when it
// goes.
bool UsesTargetEntity(int mission) {
    // The first test is a range over mission numbers, so it depends on the order of the enum: a
    // mission placed between these two is treated as having a target entity.
    return (mission >= CARMISSION_CHASE_ENTITY_ON_ROAD && mission <= CARMISSION_BLOCK_ENTITY_STOPPED) ||
           mission == CARMISSION_DRIVE_ALONGSIDE_ENTITY || mission == CARMISSION_SWERVE_FROM_ENTITY;
}

// Makes at most one stage change per call. The player and go-to stages step by adding or
// subtracting 1, so each road stage must be numbered directly before its direct stage.
// m_bStraightToTarget forces the direct stage at any distance and blocks the way back to the road.
void UpdateMissionStage(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const CVector pos = vehicle->GetPosition();
    const float radius = static_cast<float>(pilot.m_nTargetRadius);
    const bool straight = pilot.m_bStraightToTarget;
    // The chase, ram and block stages for an entity use target below without a check, so
    // UsesTargetEntity has to cover each of them.
    if (UsesTargetEntity(pilot.m_nMission) && pilot.m_pTargetEntity.GetEntity() == nullptr) {
        pilot.m_nMission = CARMISSION_STOPPED;
        return;
    }
    CEntity* target = pilot.m_pTargetEntity.Get();
    switch (pilot.m_nMission) {
    case CARMISSION_CHASE_PLAYER_ON_ROAD:
    case CARMISSION_BLOCK_PLAYER_ON_ROAD:
        if (Dist2D(pos, traffic::PlayerCoors()) < radius || straight) {
            pilot.m_nMission = static_cast<int8_t>(pilot.m_nMission + 1);
            SetSiren(vehicle, true);
        }
        break;
    case CARMISSION_RAM_PLAYER:
    case CARMISSION_BLOCK_PLAYER: {
        const CVector player = traffic::PlayerCoors();
        bool rejoined = false;
        // JoinCarWithRoadSystemGotoCoors returns false when it found a route. If it finds none,
        // the car stays in the direct stage and asks again on the next update.
        if (Dist2D(pos, player) > radius + kRejoinMargin && !straight &&
            !CCarCtrl::JoinCarWithRoadSystemGotoCoors(vehicle, player, true)) {
            pilot.m_nMission = static_cast<int8_t>(pilot.m_nMission - 1);
            SetSiren(vehicle, false);
            rejoined = true;
        }
        // Only a ramming car that is still in its direct stage goes on to the collision check; a
        // blocking car is done here.
        if (rejoined || pilot.m_nMission != CARMISSION_RAM_PLAYER) break;
        CVehicle* theirs = traffic::PlayerVehicle();
        // After a hit the car backs off to ram again: for 800 ms if the player's car is nearly
        // still, for only 50 ms if it is moving. A turn in progress is not interrupted.
        if (theirs != nullptr && vehicle->GetHasCollidedWith(theirs) && pilot.m_nTempAction != TEMPACT_TURN_LEFT &&
            pilot.m_nTempAction != TEMPACT_TURN_RIGHT)
            StartTempAction(pilot, TEMPACT_REVERSE, theirs->m_vecMoveSpeed.Magnitude() < 0.05f ? 800 : 50);
        break;
    }
    case CARMISSION_GOTO_COORDS_ON_ROAD:
    case CARMISSION_GOTO_COORDS_ACCURATE_ON_ROAD:
        if (Dist2D(pos, pilot.m_vecTargetCoors) < radius || straight)
            pilot.m_nMission = static_cast<int8_t>(pilot.m_nMission + 1);
        break;
    case CARMISSION_GOTO_COORDS_DIRECT:
    case CARMISSION_GOTO_COORDS_ACCURATE_DIRECT: {
        const bool accurate = pilot.m_nMission == CARMISSION_GOTO_COORDS_ACCURATE_DIRECT;
        const float dT = Dist2D(pos, pilot.m_vecTargetCoors);
        // Arrival is within 1 unit for the accurate mission and 3 for the plain one. The parking
        // flag is cleared once used, so that a later trip doesn't empty the car as well.
        if (dT < (accurate ? 1.0f : 3.0f)) {
            pilot.m_nMission = CARMISSION_STOPPED;
            pilot.m_nTempAction = TEMPACT_NONE;
            if (vehicle->m_vehicleFlags2 & CVehicle::kFlag2ParkOnArrival) {
                CCarAI::TellOccupantsToLeaveCar(vehicle);
                vehicle->m_vehicleFlags2 &= static_cast<uint8_t>(~CVehicle::kFlag2ParkOnArrival);
            }
        } else if (dT > radius + kRejoinMargin && !straight && CTimer::m_FrameCounter % 8 == 0) {
            // Reached only on every eighth frame, because each try runs a path search. Between
            // tries the car keeps driving straight at the point.
            pilot.m_nTempAction = TEMPACT_NONE;
            const bool failed = CCarCtrl::JoinCarWithRoadSystemGotoCoors(vehicle, pilot.m_vecTargetCoors, true);
            const int onRoad = accurate ? CARMISSION_GOTO_COORDS_ACCURATE_ON_ROAD : CARMISSION_GOTO_COORDS_ON_ROAD;
            // onRoad + 1 is the direct stage the car is already in, so a failed search leaves the
            // mission as it was.
            pilot.m_nMission = static_cast<int8_t>(failed ? onRoad + 1 : onRoad);
        }
        break;
    }
    case CARMISSION_CHASE_ENTITY_ON_ROAD:
        if (Dist2D(pos, target->GetPosition()) < radius || straight) pilot.m_nMission = CARMISSION_RAM_ENTITY;
        break;
    case CARMISSION_RAM_ENTITY:
        // JoinCarWithRoadSystem reports no failure, so unlike the player stages this one always
        // goes back to the road stage. The reverse below looks at this car's own speed, not the
        // target's.
        if (Dist2D(pos, target->GetPosition()) > radius + kRejoinMargin && !straight) {
            pilot.m_nMission = CARMISSION_CHASE_ENTITY_ON_ROAD;
            CCarCtrl::JoinCarWithRoadSystem(vehicle, nullptr);
        } else if (vehicle->GetHasCollidedWith(target) && vehicle->m_vecMoveSpeed.Magnitude() < 0.04f) {
            StartTempAction(pilot, TEMPACT_REVERSE, 800);
        }
        break;
    case CARMISSION_BLOCK_ENTITY_ON_ROAD:
        if (Dist2D(pos, target->GetPosition()) < radius || straight) {
            pilot.m_nMission = CARMISSION_BLOCK_ENTITY;
            SetSiren(vehicle, true);
        }
        break;
    case CARMISSION_BLOCK_ENTITY:
        if (Dist2D(pos, target->GetPosition()) > radius + kRejoinMargin && !straight) {
            pilot.m_nMission = CARMISSION_BLOCK_ENTITY_ON_ROAD;
            SetSiren(vehicle, false);
            CCarCtrl::JoinCarWithRoadSystem(vehicle, nullptr);
        }
        break;
    case CARMISSION_APPROACH_COORDS:
        if (Dist2D(pos, pilot.m_vecTargetCoors) < 1.5f) pilot.m_nMission = CARMISSION_APPROACH_PLAYER;
        break;
    case CARMISSION_APPROACH_PLAYER:
        if (Dist2D(pos, traffic::PlayerCoors()) < 13.0f) {
            CCarAI::TellOccupantsToLeaveCar(vehicle);
            pilot.m_nCruiseSpeed = 0;
            pilot.m_nMission = CARMISSION_HOLD;
        }
        break;
    case CARMISSION_SHADOW_PLAYER: {
        if (traffic::PlayerVehicle() == nullptr) {
            pilot.m_nMission = CARMISSION_BLOCK_PLAYER;
            break;
        }
        const CVector to = traffic::PlayerCoors() - pos;
        // The lower bound keeps the division below defined when the car stands exactly at the
        // player's position.
        const float length = std::max(to.Magnitude(), 0.001f);
        const CVector speed = traffic::PlayerSpeed();
        // The player's speed along the line from this car to the player; positive means moving
        // away. With the player 10 units off along x and moving at 0.1 along x it is 1 / 10 = 0.1,
        // above 0.05, so the car starts blocking.
        if ((to.x * speed.x + to.y * speed.y) / length > 0.05f) pilot.m_nMission = CARMISSION_BLOCK_PLAYER;
        break;
    }
    case CARMISSION_FOLLOW_ENTITY:
    case CARMISSION_PURSUE_ENTITY: {
        CEntity* tracked = pilot.m_pTrackedEntity.Get();
        if (tracked == nullptr) {
            pilot.m_nMission = CARMISSION_HOLD;
            break;
        }
        const bool pursue = pilot.m_nMission == CARMISSION_PURSUE_ENTITY;
        // Pursuit accepts any physical entity, following only a ped or a vehicle. For others the
        // mission stays but the close-range handling is skipped.
        if (pursue ? !tracked->IsPhysical() : !IsPedOrVehicle(tracked)) break;
        if (Dist2D(pos, tracked->GetPosition()) >= 2.0f + pilot.m_fFollowDistance) break;
        // Matches the part of the target's speed that lies along this car's heading: 0.3 gives a
        // cruise speed of 15, and a target coming towards the car gives 0.
        pilot.m_nCruiseSpeed = CruiseFrom(50.0f * DotProduct(tracked->GetMoveSpeed(), vehicle->GetForwardVector()));
        if (!pursue) break;
        if (pilot.m_bStopHardWhenClose) {
            vehicle->m_brakePedal = 1.0f;
            StartTempAction(pilot, TEMPACT_HANDBRAKE_STOP, 500);
        }
        // The limit is on the squared speed, so it means about 0.71. A faster car stays in pursuit
        // and is tested again on the next update.
        if (vehicle->m_vecMoveSpeed.MagnitudeSqr() <= 0.5f) {
            pilot.m_nMission = CARMISSION_HOLD;
            CCarAI::TellOccupantsToLeaveCar(vehicle);
        }
        break;
    }
    default:
        break;
    }
}

// Decides whether standing still may count as being stuck. A running temporary action rules it
// out, otherwise HandleStuck could restart the reverse it began. Missions that stand by design and
// a cruise speed of 0 are left out as well.
bool StuckHandlingApplies(const CVehicle* vehicle) {
    const CAutoPilot& pilot = vehicle->m_autoPilot;
    if (vehicle->GetStatus() != VEHSTATUS_PHYSICS || pilot.m_nTempAction != TEMPACT_NONE) return false;
    switch (pilot.m_nMission) {
    case CARMISSION_STOPPED:
    case CARMISSION_BLOCK_PLAYER_STOPPED:
    case CARMISSION_HOLD:
    case CARMISSION_DRIVE_ALONGSIDE_ENTITY:
    case CARMISSION_DRIVER_DIRECTION:
        return false;
    default:
        break;
    }
    if (pilot.m_nDrivingMode == DRIVINGMODE_STOP_FOR_CARS_NO_PEDS || pilot.m_nCruiseSpeed == 0) return false;
    if (vehicle->m_createdBy == CREATOR_AMBIENT && pilot.m_nMission == CARMISSION_CRUISE) return false;
    // A script's car qualifies in any mode still left here; other cars don't if they are in a mode
    // that stops for cars, since they may just be queueing.
    return vehicle->m_createdBy == CREATOR_SCRIPT || (pilot.m_nDrivingMode != DRIVINGMODE_STOP_FOR_CARS &&
                                                      pilot.m_nDrivingMode != DRIVINGMODE_STOP_FOR_CARS_IGNORE_LIGHTS);
}

void HandleStuck(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // A vehicle that has not hit anything lately is not pushing against
    // something: it has its reason to stand.
    if (now - vehicle->m_nLastCollisionTime > 500) pilot.m_nTimeOfLastReasonToStop = now;
    // Stuck means slow, with more than 2000 ms since the last reason to stop. As the line above
    // renews that time when no collision happened in the last 500 ms, a car must keep hitting
    // something for the whole span. Unsigned subtraction keeps the differences right when the
    // clock wraps.
    if (vehicle->m_vecMoveSpeed.Magnitude2DSqr() >= kStuckSpeed * kStuckSpeed ||
        now - pilot.m_nTimeOfLastReasonToStop <= 2000)
        return;
    const bool shortReverse = (pilot.m_nMission == CARMISSION_STOPPED || pilot.m_nMission == CARMISSION_CRUISE) &&
                              vehicle->m_createdBy != CREATOR_SCRIPT;
    StartTempAction(pilot, TEMPACT_REVERSE, shortReverse ? 700 : 1500);
    // Restarts the two-second wait, so a car that is still jammed after reversing doesn't reverse
    // again at once.
    pilot.m_nTimeOfLastReasonToStop = now;
    // Takes the higher mode number, so a mode already above DRIVINGMODE_AVOID_CARS is kept.
    if (vehicle->m_createdBy == CREATOR_AMBIENT)
        pilot.m_nDrivingMode = std::max<int8_t>(pilot.m_nDrivingMode, DRIVINGMODE_AVOID_CARS);
    vehicle->PlayCarHorn();
}

// Makes a car that is after the player wait 500 ms when the player comes up from behind. That
// takes a faster player with a similar heading and this car more than 12 units ahead on the
// player's path.
void MakeWayForPlayer(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    if (pilot.m_nTempAction != TEMPACT_NONE || pilot.m_nMission < CARMISSION_CHASE_PLAYER_ON_ROAD ||
        pilot.m_nMission > CARMISSION_BLOCK_PLAYER)
        return;
    CVehicle* theirs = traffic::PlayerVehicle();
    if (theirs == nullptr) return;
    const CVector speed = traffic::PlayerSpeed();
    const float playerSpeed = speed.Magnitude();
    if (playerSpeed <= vehicle->m_vecMoveSpeed.Magnitude() || playerSpeed <= 0.1f) return;
    const CVector f1 = vehicle->GetForwardVector();
    const CVector f2 = theirs->GetForwardVector();
    if (f1.x * f2.x + f1.y * f2.y <= 0.0f) return;
    const CVector toUs = vehicle->GetPosition() - traffic::PlayerCoors();
    const float ahead = toUs.x * speed.x + toUs.y * speed.y;
    // Dividing by both lengths gives a cosine above 0.5, so the car must lie within 60 degrees of
    // the player's direction of travel. At 20 ahead and 5 aside it is 0.97 and passes; at 20 ahead
    // and 40 aside it is 0.45 and fails.
    if (ahead <= 0.5f * toUs.Magnitude2D() * speed.Magnitude2D() || toUs.Magnitude() <= 12.0f) return;
    StartTempAction(pilot, TEMPACT_WAIT, 500);
}

}  // namespace

bool CCarAI::TellOccupantsToLeaveCar(CVehicle* vehicle) {
    if (vehicle == nullptr) return false;
    CEntity* driver = vehicle->DriverEntity();
    return driver != nullptr && driver->TellToLeaveVehicle();
}

// May be called repeatedly. While the plain go-to mission runs, a call only moves the target, and
// only if it shifted more than 2 units in x or y. Any other mission, including the stopped state
// after arrival, makes it set up a new trip.
float CCarAI::GetCarToGoToCoors(CVehicle* vehicle, CVector* coords) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    if (pilot.m_nMission == CARMISSION_GOTO_COORDS_ON_ROAD || pilot.m_nMission == CARMISSION_GOTO_COORDS_DIRECT) {
        if (std::fabs(coords->x - pilot.m_vecTargetCoors.x) > 2.0f ||
            std::fabs(coords->y - pilot.m_vecTargetCoors.y) > 2.0f)
            pilot.m_vecTargetCoors = *coords;
    } else {
        pilot.m_nDrivingMode = DRIVINGMODE_AVOID_CARS;
        pilot.m_nTempAction = TEMPACT_NONE;
        pilot.m_nCruiseSpeed = 20;
        pilot.m_nTimeOfLastReasonToStop = CTimer::m_snTimeInMilliseconds;
        vehicle->SetStatus(VEHSTATUS_PHYSICS);
        // The call stores coords as the target whether or not it finds a route, so the direct
        // mission has its target too.
        const bool failed = CCarCtrl::JoinCarWithRoadSystemGotoCoors(vehicle, *coords, false);
        pilot.m_nMission = failed ? CARMISSION_GOTO_COORDS_DIRECT : CARMISSION_GOTO_COORDS_ON_ROAD;
    }
    return Dist2D(vehicle->GetPosition(), *coords);
}

float CCarAI::GetCarToParkAtCoors(CVehicle* vehicle, CVector* coords) {
    const float distance = GetCarToGoToCoors(vehicle, coords);
    vehicle->m_vehicleFlags2 |= CVehicle::kFlag2ParkOnArrival;
    // Must follow GetCarToGoToCoors, which sets 20 when it starts a new trip.
    vehicle->m_autoPilot.m_nCruiseSpeed = 10;
    return distance;
}

namespace {

// Shared start for pursuing and following. Clears any temporary action and restarts the stuck
// timer, so the old job doesn't count against the new one, then joins the nearest road segment.
void StartTracking(CVehicle* vehicle, int mission, CEntity* target, float followDistance, float cruiseSpeed) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    vehicle->SetStatus(VEHSTATUS_PHYSICS);
    pilot.m_nMission = static_cast<int8_t>(mission);
    pilot.m_nDrivingMode = DRIVINGMODE_AVOID_CARS;
    pilot.m_nTempAction = TEMPACT_NONE;
    pilot.m_nCruiseSpeed = CruiseFrom(cruiseSpeed);
    pilot.m_nTimeOfLastReasonToStop = CTimer::m_snTimeInMilliseconds;
    pilot.m_fFollowDistance = followDistance;
    pilot.m_pTrackedEntity = target;
    CCarCtrl::JoinCarWithRoadSystem(vehicle, nullptr);
}

}  // namespace

void CCarAI::GetCarToPursueEntity(CVehicle* vehicle, CEntity* target, float followDistance, float cruiseSpeed) {
    StartTracking(vehicle, CARMISSION_PURSUE_ENTITY, target, followDistance, cruiseSpeed);
}

void CCarAI::GetCarToFollowEntity(CVehicle* vehicle, CEntity* target, float followDistance, float cruiseSpeed) {
    // The comparison is exact: a distance of 0.01 still follows the entity.
    StartTracking(vehicle, followDistance == 0.0f ? CARMISSION_RAM_PLAYER : CARMISSION_FOLLOW_ENTITY, target,
                  followDistance, cruiseSpeed);
}

void CCarAI::CarHasReasonToStop(CVehicle* vehicle) {
    vehicle->m_autoPilot.m_nTimeOfLastReasonToStop = CTimer::m_snTimeInMilliseconds;
}

// Only cruising cars get a target other than 1. The speed class was stored by
// PickNextNodeAccordingStrategy at the last node choice. Every class is faster while the player
// has an anchored vehicle: class 3, the slowest, goes from 0.25 to 0.9.
float CCarAI::FindSpeedMultiplierTarget(const CVehicle* vehicle) {
    const CAutoPilot& pilot = vehicle->m_autoPilot;
    if (pilot.m_nMission != CARMISSION_CRUISE) return 1.0f;
    const CEntity* player = traffic::PlayerPedEntity();
    const bool anchored = player != nullptr && player->GetAnchoredVehicle() != nullptr;
    switch (pilot.m_nNextNodeSpeed) {
    case 1:
        return anchored ? 2.0f : 1.5f;
    case 2:
        return anchored ? 2.6f : 2.0f;
    case 3:
        return anchored ? 0.9f : 0.25f;
    default:
        return anchored ? 1.5f : 1.0f;
    }
}

void CCarAI::UpdateCarAI(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const int status = vehicle->GetStatus();
    if (status == VEHSTATUS_ON_RAILS || status == VEHSTATUS_PHYSICS) {
        UpdateMissionStage(vehicle);
    } else if (status == VEHSTATUS_ABANDONED || status == VEHSTATUS_WRECKED) {
        pilot.m_nMission = CARMISSION_STOPPED;
        pilot.m_nCruiseSpeed = 0;
    }

    // Must come before the stuck check, so that a moving car has a fresh reason time and can't be
    // taken for stuck.
    if (vehicle->m_vecMoveSpeed.Magnitude2DSqr() > kStuckSpeed * kStuckSpeed) {
        pilot.m_nTimeLastMoved = now;
        pilot.m_nTimeOfLastReasonToStop = now;
    }
    if (StuckHandlingApplies(vehicle)) HandleStuck(vehicle);
    // An up vector below -0.7 means tipped by more than about 134 degrees. The wait is renewed
    // each frame, replaces a reverse begun just above and makes MakeWayForPlayer return early.
    if (vehicle->GetUpVector().z < -0.7f) StartTempAction(pilot, TEMPACT_WAIT, 1000);
    MakeWayForPlayer(vehicle);

    const float target = FindSpeedMultiplierTarget(vehicle);
    const float step = 0.09f * CTimer::ms_fTimeStep;
    // Snapping to the target within one step stops the value from swinging around it. At a time
    // step of 1, going from 1.0 to 1.5 takes five steps of 0.09 to reach 1.45, and the sixth lands
    // on 1.5.
    if (std::fabs(target - pilot.m_fSpeedMultiplier) <= step)
        pilot.m_fSpeedMultiplier = target;
    else
        pilot.m_fSpeedMultiplier += target > pilot.m_fSpeedMultiplier ? step : -step;
}
