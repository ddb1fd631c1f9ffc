/*
 * Each Update looks up the running race and the context's ped, holds the racer still until the
 * start, then lets the race advance it and supply a target. Racers in cars go to DriveCar, which
 * sets autopilot missions and cruise speed; all others go to SteerRacer, which may shift the
 * target before handing it to the ped's steering behaviour. Both scale their daring by Aggression.
 * Begin must have stored the context first, and Update returns false once there is no race, ped or
 * racer entry to work with.
 */
#include "game/actiontree/tracks/RaceTrack.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/GlobalEffects.h"
#include "game/minigames/race/Race.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/progress/PlayerInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/World.h"

namespace {

// Only m_nData is read from the stored record; m_pContext is filled in by Begin.
const StoredField kRaceFields[] = {AT_STORED_FIELD(RaceTrack, m_nData, 24, S32)};

// What blocks a ram or a side-step: buildings, vehicles and objects. Peds are not in the query, so
// they do not stop either move.
constexpr int kRaceSightFlags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS;
constexpr int kRaceHoldAction = 1;
constexpr int kRaceAbandonedStatus = 5;

CVector RaceUnit(CVector v) {
    v.Normalize();
    return v;
}

CVector RaceFlat(CVector v) {
    v.z = 0.0f;
    return v;
}

// Cruise speeds are whole numbers in the autopilot.
int8_t RaceCruise(float speed) { return static_cast<int8_t>(std::clamp(speed, -128.0f, 127.0f)); }

// The plain drive to the race target, used when no attack on the player applies. The target is
// taken by value because the autopilot call wants a pointer to a vector it may write to, and the
// caller's is const.
void RaceGoTo(CVehicle* car, const CRacerInfo& info, CVector target) {
    // RaceCruise limits the speed to what an int8_t holds and drops the fraction: 27.9 becomes 27
    // and 200 becomes 127. Converting an out-of-range float without the clamp would be undefined.
    car->m_autoPilot.m_nCruiseSpeed = RaceCruise(info.m_fNormalSpeed);
    car->m_autoPilot.m_nDrivingMode = 2;
    car->m_autoPilot.m_nMission = 8;
    CCarAI::GetCarToGoToCoors(car, &target);
}

}  // namespace

AT_TRACK_LAYOUT(RaceTrack, kRaceFields);
ActionTreeName RaceTrack::m_MembersClassName("RaceTrack");

void RaceTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_nData = 0;
}

bool RaceTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

float RaceTrack::Aggression(CRace& race, CPed* ped, const CRacerInfo& info) {
    const float place = static_cast<float>(race.GetRacerPositionInRace(ped));
    // Each place adds 0.05, so a higher place number makes a bolder racer: a base of 0.5 in place
    // 5 gives 0.75, enough for both the ram in SteerRacer and the first attack in DriveCar. The
    // clamp keeps the cone limits computed from it in range.
    return std::clamp(info.m_fAggression + 0.05f * place, 0.0f, 1.0f);
}

bool RaceTrack::Update(float) {
    CRace* race = CRace::GetRunning();
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (race == nullptr || ped == nullptr) return false;
    ActionIntention* intention = ped->GetActionIntention();
    CVehicle* vehicle = ped->m_pMyVehicle.Get();
    if (!race->m_bStarted) {
        // Held on the line until the start.
        if (intention != nullptr) {
            intention->m_fThrottle = 0.0f;
            intention->m_IntentionVectors[0] = CVector(0.0f, 0.0f, 0.0f);
        }
        if (vehicle != nullptr) {
            // Repeated on each Update before the start, so a push from another vehicle cannot
            // build up into movement.
            vehicle->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
            vehicle->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
            if (vehicle->m_vehicleType == VEHICLE_TYPE_CAR) vehicle->m_autoPilot.m_nTempAction = kRaceHoldAction;
        }
        return true;
    }
    CRacerInfo* info = race->GetRacerInfo(ped);
    // UpdateRacer stands first in the test so that the race is advanced even when the entry is
    // null. A false from it ends the track.
    if (!race->UpdateRacer(ped) || info == nullptr) return false;
    CVector target = ped->GetPosition();
    race->GetSmoothedTarget(target, ped, ped->GetPedMemory()->m_fRaceParameter);
    const float speed = race->GetRacerSpeed(ped);
    // The vehicle type decides the controller; a racer without a vehicle takes the same path as
    // one on a bike.
    if (vehicle == nullptr || vehicle->m_vehicleType != VEHICLE_TYPE_CAR)
        return SteerRacer(*race, ped, *info, target, speed);
    return DriveCar(*race, ped, vehicle, *info, target);
}

bool RaceTrack::SteerRacer(CRace& race, CPed* ped, const CRacerInfo& info, CVector target, float speed) {
    CVehicle* vehicle = ped->m_pMyVehicle.Get();
    const float a = Aggression(race, ped, info);
    const CVector at = ped->GetPosition();
    const CVector raceTarget = target;
    bool ramming = false, sideStepped = false;
    if (vehicle != nullptr) {
        CPed* opponent = GetEntityAsPed(ped->GetTarget());
        // The ped's own target comes first and the player is the fallback. The moves below also
        // need the opponent to be another ped and to have a vehicle.
        if (opponent == nullptr) opponent = FindPlayerPed();
        CVehicle* theirs = opponent != nullptr ? opponent->m_pMyVehicle.Get() : nullptr;
        if (opponent != nullptr && opponent != ped && theirs != nullptr) {
            const CVector v = theirs->m_vecMoveSpeed;
            const CVector r = theirs->GetRightVector();
            const CVector toOpponent = opponent->GetPosition() - at;
            const float q = toOpponent.MagnitudeSqr();
            const CVector u = RaceUnit(target - at);
            const float towards = DotProduct(u, RaceUnit(toOpponent));
            // A ram needs aggression above 0.6, an opponent less than 10 units away (100 is
            // squared) and a moving one. Its travel and its bearing must both lie within a cone
            // around the way to the race target, and the cone widens with aggression: at 0.8 the
            // cosine limit is -0.2, a little over 90 degrees to each side.
            if (a > 0.6f && q < 100.0f && v.MagnitudeSqr() > 0.005f && DotProduct(u, RaceUnit(v)) > 1.0f - 1.5f * a &&
                towards > 1.0f - 1.5f * a) {
                // Ram: make for where the opponent will be, beside it.
                ramming = true;
                // Thirty steps of the opponent's move speed ahead of where it is now.
                target = theirs->GetPosition() + 30.0f * v;
                // Both bounding radii plus a small gap, so radii of 1.0 and 1.5 put the point 2.7
                // to the side.
                const float reach = theirs->GetBoundRadius() + vehicle->GetBoundRadius() + 0.2f;
                const bool onRight = DotProduct(vehicle->GetRightVector(), theirs->GetPosition() - vehicle->GetPosition()) > 0.0f;
                // With the opponent on the right the offset goes to the left along its right
                // vector, and the other way round, to come up on the near side. If the tests below
                // refuse this point, the ram still makes for the predicted position.
                const CVector beside = target + RaceFlat((onRight ? -reach : reach) * r);
                const CVector from = vehicle->GetPosition();
                if (DotProduct(raceTarget - at, beside - at) > 0.85f &&
                    CWorld::GetIsLineOfSightClear(from, from + 2.0f * RaceUnit(beside - from), kRaceSightFlags))
                    target = beside;
            } else if (a < 0.5f && q < 8.0f && v.MagnitudeSqr() > 0.005f && DotProduct(v, target - at) > 0.0f &&
                       DotProduct(v, toOpponent) < 0.0f && towards > -0.8f && towards < 0.8f) {
                // Side-step an opponent coming the other way.
                const float l = (target - at).Magnitude();
                const CVector from = vehicle->GetPosition();
                const CVector right = vehicle->GetRightVector();
                const bool onRight = DotProduct(right, toOpponent) > 0.0f;
                CVector stepped = target;
                // With the opponent on the right the left side is tried first. The right side is
                // tried when the opponent is on the left, or when the left is blocked.
                if (onRight && CWorld::GetIsLineOfSightClear(from, from - 2.0f * right, kRaceSightFlags)) {
                    stepped = target - RaceFlat(0.3f * l * r);
                    sideStepped = true;
                } else if (CWorld::GetIsLineOfSightClear(from, from + 2.0f * right, kRaceSightFlags)) {
                    stepped = target + RaceFlat(0.3f * l * r);
                    sideStepped = true;
                }
                if (l > 6.0f && DotProduct(target - at, stepped - at) > 0.92f &&
                    CWorld::GetIsLineOfSightClear(from, from + 3.0f * RaceUnit(stepped - from), kRaceSightFlags))
                    target = stepped;
            }
        }
    }
    if (ramming) {
        // The sign is turned round, so this is positive when the racer is ahead of the player.
        // Further ahead than the slow-down distance it rams at its race speed, otherwise at boost
        // speed. The vehicle is not null here, as ramming is only set inside the vehicle test.
        const float behind = -race.GetDistanceOfPedBehindPlayer(ped);
        vehicle->m_autoPilot.m_nMission = 3;
        float steerSpeed = speed;
        if (behind > info.m_fSlowDownDistance) {
            vehicle->m_autoPilot.m_nCruiseSpeed = RaceCruise(speed);
        } else {
            vehicle->m_autoPilot.m_nCruiseSpeed = RaceCruise(info.m_fBoostSpeed);
            steerSpeed = std::max(speed, info.m_fBoostSpeed);
        }
        return ped->m_SteeringBehaviour.MakeForTarget(target, 0x1C408, steerSpeed, 0.3f, nullptr, 0);
    }
    uint32_t flags = 0xC010;
    if (vehicle != nullptr) {
        vehicle->m_autoPilot.m_nMission = sideStepped ? 25 : 8;
        vehicle->m_autoPilot.m_nCruiseSpeed = RaceCruise(speed);
        // The 0x10 bit is left out while the gas pedal is negative.
        if (vehicle->m_gasPedal < -0.001f) flags = 0xC000;  // reversing
    }
    return ped->m_SteeringBehaviour.MakeForTarget(target, flags, speed, 0.3f, nullptr, 0);
}

bool RaceTrack::DriveCar(CRace& race, CPed* ped, CVehicle* car, const CRacerInfo& info, const CVector& target) {
    CAutoPilot& pilot = car->m_autoPilot;
    CPed* player = FindPlayerPed();
    // Without a player there is nobody to attack or to balance the speed against, so the car just
    // follows the race.
    if (player == nullptr) {
        RaceGoTo(car, info, target);
        return true;
    }
    const float a = Aggression(race, ped, info);
    const CVector at = ped->GetPosition();
    const CVector p = FindPlayerCentreOfWorld();
    const float q = (at - p).MagnitudeSqr();
    const CVector s = FindPlayerSpeed();
    const CVector u = RaceUnit(target - at);
    const CVector w = RaceUnit(p - at);
    const float uw = DotProduct(u, w);
    const bool behindPlayer = race.GetDistanceOfPedBehindPlayer(ped) > 0.0f;
    const bool playerMoving = q < 100.0f && s.MagnitudeSqr() > 0.017f;
    // The bolder attack is tested first and therefore wins when both fit. The player must be
    // within 10 units and moving, and more than about 45 degrees off the way to the target (cosine
    // below 0.707). The lower limit loosens with aggression: at 0.8 it is -0.6, which takes in a
    // player somewhat behind the car.
    if (a > 0.7f && playerMoving && DotProduct(u, RaceUnit(s)) > 1.0f - a && uw > 1.0f - 2.0f * a && uw < 0.707f) {
        pilot.m_nDrivingMode = 3;
        pilot.m_nMission = 5;
        pilot.m_nCruiseSpeed = RaceCruise(info.m_fBoostSpeed);
    } else if (a > 0.45f && playerMoving && behindPlayer && uw > 1.0f - a && uw < 0.707f) {
        pilot.m_nDrivingMode = 3;
        pilot.m_nMission = 3;
        pilot.m_nCruiseSpeed = RaceCruise(info.m_fBoostSpeed);
    } else {
        // Like both attacks, this writes the cruise speed afresh on each Update, so the scaling
        // below does not pile up: 40 with a factor of 1.25 gives 50 each time.
        RaceGoTo(car, info, target);
    }
    // Rubber band: held back when far ahead, pushed on when far behind.
    if (behindPlayer && q > info.m_fCatchUpDistance * info.m_fCatchUpDistance)
        pilot.m_nCruiseSpeed = RaceCruise(static_cast<float>(pilot.m_nCruiseSpeed) * info.m_fCatchUpSpeed);
    else if (!behindPlayer && q > info.m_fSlowDownDistance * info.m_fSlowDownDistance)
        pilot.m_nCruiseSpeed = RaceCruise(static_cast<float>(pilot.m_nCruiseSpeed) * info.m_fSlowSpeed);

    // A rocket needs the player within about 14 units (200 is squared) and close to the way ahead:
    // at aggression 1 the cosine must pass 0.7, at 0.5 it must pass 0.85. None is fired in the
    // first six seconds after the start.
    if (car->GetVehicleClass() == kRocketVehicleClass && car->GetStatus() != kRaceAbandonedStatus &&
        ped->CheckInterval(16) && q < kRocketRangeSq && uw > 1.0f - 0.3f * a && race.m_bStarted &&
        race.m_nStartTime + kRocketHoldMs < CTimer::m_snTimeInMilliseconds)
        FireRocket(ped, car);
    return true;
}

void RaceTrack::FireRocket(CPed* ped, CVehicle* car) {
    MARROWFEN_TRACE("RaceTrack::FireRocket");
    char weaponName[] = "brocket";
    const int weapon = CModelInfo::FindWeapon(weaponName);
    ActionTreeName path[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"),
                              ActionTreeName("ArcadeRaceRocket")};
    const auto* butes = static_cast<const ProjectileButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, path), ProjectileButes::m_MembersClassName));
    // Both the tuning record and the weapon model must be found before any trail effect is
    // created.
    if (butes == nullptr || weapon < 0) return;
    EffectProxySetLocation trail;
    // 0xFFFF marks a trail effect that is not there; the rocket is still fired.
    if (GlobalEffects::MissileTrail != 0xFFFF) EffectManager::CreateEffect(GlobalEffects::MissileTrail, &trail, false);
    const CVector forward = car->GetForwardVector();
    // Spawned 2 units in front of the car's position and aimed slightly upwards.
    CProjectile* rocket = CProjectileInfo::AddProjectile(
        ped, weapon, car->GetPosition() + 2.0f * forward, forward + CVector(0.0f, 0.0f, 0.11f), butes, 0.0f, 0.0f,
        &trail, 0, 0, CVector(0.0f, 0.0f, 0.0f), CVector(0.0f, 0.0f, 0.0f), nullptr, false);
    // The car's horizontal speed is added only when it moves forwards, so reversing does not slow
    // the rocket. The vertical part is left out.
    if (rocket != nullptr && DotProduct(car->m_vecMoveSpeed, forward) > 0.0f) {
        rocket->m_vecMoveSpeed.x += car->m_vecMoveSpeed.x;
        rocket->m_vecMoveSpeed.y += car->m_vecMoveSpeed.y;
    }
}
