// Who rides the bike, and how riders and pedestrians come off worse in
// collisions.
#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "game/core/AiStimuli.h"
#include "game/core/EntityTypes.h"
#include "game/core/GameAudio.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/World.h"

namespace {

constexpr int kStimulusBikeTaken = 20;
constexpr uint32_t kPedSoundGapMs = 1000;

// Classes other than the police bike and the scooter share the plain base. Callers that must tell
// "no base of its own" apart use GetOwnBaseAnimation, which gives null there.
const char* BaseAnimationOf(int vehicleClass) {
    if (vehicleClass == VEHCLASS_COP_BIKE) return "PROPS/COPBIKE_BASE";
    if (vehicleClass == VEHCLASS_SCOOTER) return "PROPS/SCOOTER_BASE";
    return "PROPS/BASE";
}

// The hit reaction of a rider or a ped, by the values the bike passes.
void React(CEntity* who, float damage, CEntity* attacker, int kind, CVector* point, CVector* direction,
           const char* node) {
    if (who == nullptr) return;
    CPed* by = attacker != nullptr ? GetEntityAsPed(attacker) : nullptr;
    who->PlayHitReaction(damage, 0.0f, by, kind, point, direction, nullptr, false, node, false, 0.0f, 0.0f, false,
                         true, false, -1, 0.0f, COLLISION_TYPE_NONE);
}

// The bike a ped rides, or the bike itself.
CBike* RiddenBike(CEntity* e) {
    if (e == nullptr) return nullptr;
    // A ped on foot has no vehicle, so e can become null here, which is why it is tested again
    // below.
    if (e->GetType() == ENTITY_TYPE_PED) e = e->GetMyVehicle();
    return e != nullptr && e->IsBike() ? dynamic_cast<CBike*>(e) : nullptr;
}

}  // namespace

// Seats the ped and wakes the bike. Both speeds are zeroed before the null test, so a call without
// a ped still stops the bike but changes nothing else.
void CBike::AddRider(CPed* ped) {
    m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    if (ped == nullptr) return;
    CEntity* rider = GetPedAsEntity(ped);
    // VehicleDamage reads this status: a player's bike takes 0.65 of the impulse.
    SetStatus(rider->IsPlayerPed() ? VEHSTATUS_PLAYER : VEHSTATUS_PHYSICS);
    CEntity* owner = m_pOwner.Get();
    // Must come before m_pOwner is overwritten, since the stimulus names the old owner. Getting
    // back on the bike one rode last raises none.
    if (owner != rider && rider->GetLastVehicle() != this) {
        AiStimuli().AddStimulus(kStimulusBikeTaken, rider, owner);
    }
    m_pOwner = rider;
    m_pRider = rider;
    m_seatList.SetDriver(ped);
    m_vehicleFlags |= kFlagEngineOn;
    AttachDriver(-1, -1);
    SetIsStatic(false);
}

const char* CBike::GetOwnBaseAnimation() const {
    const int vehicleClass = GetVehicleClass();
    return vehicleClass == VEHCLASS_COP_BIKE || vehicleClass == VEHCLASS_SCOOTER ? BaseAnimationOf(vehicleClass) : nullptr;
}

void CBike::PlayIdleAnimation() { PlayBaseAnimation(BaseAnimationOf(GetVehicleClass())); }

// Throws the given ped, or the current rider when none is given, through a hit reaction. A police
// bike keeps its rider: the call returns before it touches animation or seat, so a caller that
// needs the seat empty must free it itself, as ProcessBuoyancy does.
CPed* CBike::KnockOffRider(int reason, CVector* point, CPed* rider, bool) {
    if (GetVehicleClass() == VEHCLASS_COP_BIKE) return rider;
    PlayBaseAnimation("PROPS/BASE");
    CEntity* who = rider != nullptr ? GetPedAsEntity(rider) : Rider();
    if (who != nullptr) {
        // A token damage that sets off the reaction; a hit by a car takes its figure from that
        // car's handling data instead.
        float damage = 0.01f;
        const CVehicle* car = GetEntityAsVehicle(m_pDamageEntity.Get());
        if (reason == kKnockHit && car != nullptr && car->m_vehicleType == VEHICLE_TYPE_CAR &&
            car->m_pHandling != nullptr) {
            damage = car->m_pHandling->m_knockDownDamage;
        }
        React(who, damage, nullptr, -1, point, nullptr, reason == kKnockFell ? "bikefall" : nullptr);
        // The rider comes off: the seat is free and the bike left to itself.
        if (who == Rider()) m_seatList.RemoveDriver();
    }
    return rider;
}

void CBike::CheckForFallingOff(CVector& point) {
    if (Rider() == nullptr) return;
    // The faster the bike goes, the further it may lean. At rest the rider falls once up.z is 0.1
    // or less, about 84 degrees over; from a squared speed of 0.4 the limit is -0.3, about 107
    // degrees.
    if (GetUpVector().z <= 0.1f - std::min(0.4f, m_vecMoveSpeed.MagnitudeSqr())) {
        KnockOffRider(kKnockFell, &point, nullptr, false);
    }
}

// Throws the rider of another bike that was struck, whether the contact names the bike or the ped
// on it. The bike itself, riderless bikes and police bikes are passed over.
void CBike::CheckOtherRiderCollision(CColPoint* contact) {
    CBike* other = RiddenBike(contact->m_pEntity);
    if (other == nullptr || other == this || other->Rider() == nullptr) return;
    if (other->GetVehicleClass() == VEHCLASS_COP_BIKE) return;
    other->PlayBaseAnimation("PROPS/BASE");
    CEntity* rider = other->Rider();
    React(rider, 0.01f, nullptr, -1, &contact->m_point, nullptr, "bikecrash");
    other->m_seatList.RemoveDriver();
}

// Sorts a contact by closing speed along its normal, where d below zero means the bike is moving
// into the thing. Past the crash speed riders are thrown and peds on foot run over; slower
// contacts concern peds on foot alone.
void CBike::EvaluateCollisionHitReaction(const CVector& velocity, CColPoint* contact, bool fromShift) {
    CEntity* other = contact->m_pEntity;
    if (other == nullptr) return;
    CEntity* ped = other->GetType() == ENTITY_TYPE_PED ? other : nullptr;
    // Something weak enough to break at this speed does not throw the rider. ProcessShift makes
    // the same comparison to let the bike keep its speed.
    if (other->IsDamageable() && other->GetHitPoints() < GetCollisionDamagePoints()) return;
    CVector relative = velocity;
    // Taking off the other's own speed means a ped running ahead at the bike's pace gives a d near
    // zero.
    if (const CPhysical* physical = GetEntityAsPhysical(other)) relative -= physical->m_vecMoveSpeed;
    const float d = DotProduct(relative, contact->m_normal);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const float crash = BikeButes::Current().m_fCrashImpactSpeed;
    const bool playerRides = RiderIsPlayer();
    CEntity* rider = Rider();
    const auto pedSound = [&]() {
        // Zero stands for no sound played yet, so the first hit is heard even within the first
        // second of the clock.
        if (now > s_lastPedCollision + kPedSoundGapMs || s_lastPedCollision == 0) {
            GameAudio().PlaySoundAt("Bike_Hit", GetPosition());
            s_lastPedCollision = now;
        }
    };
    // The last-vehicle test keeps a rider who has just come off from being run over by the same
    // bike.
    const bool onFoot = ped != nullptr && ped->GetMyVehicle() == nullptr && ped->GetLastVehicle() != this;
    const auto runOver = [&](float damage) {
        const CVector toContact = contact->m_point - ped->GetPosition();
        // A contact on the ped's front side picks one reaction node, one from behind the other.
        const char* node = DotProduct(ped->GetForwardVector(), toContact) > 0.0f ? "carrunover" : "bikerunover";
        React(ped, damage, rider, -5, &contact->m_point, nullptr, node);
    };
    if (d < -crash) {
        if (fromShift || playerRides) {
            // Hitting a ped does not throw the bike's own rider here; hitting something else does.
            if (ped == nullptr && rider != nullptr && GetVehicleClass() != VEHCLASS_COP_BIKE) {
                PlayBaseAnimation("PROPS/BASE");
                React(rider, 0.01f, nullptr, -1, &contact->m_point, nullptr, "bikecrash");
                m_seatList.RemoveDriver();
            }
            CheckOtherRiderCollision(contact);
        }
        if (onFoot) {
            runOver(20.0f);
            pedSound();
        }
        return;
    }
    // With a crash speed of 1.0, d of -0.95 goes on for whoever rides, while -0.8 and -0.5 go on
    // for a player alone.
    if (d >= 0.9f * -crash && !(playerRides && d < 0.0f)) return;
    // A bike that is neither moving nor under throttle does not hurt a ped who walks into it.
    if (!onFoot || !(velocity.MagnitudeSqr() > 0.001f || std::fabs(m_gasPedal) > 0.001f)) return;
    // With the same crash speed of 1.0, -0.8 runs the ped over for 12 points and -0.5 merely
    // shoves.
    if (d < 0.7f * -crash) {
        runOver(12.0f);
    } else {
        const CVector toPed = ped->GetPosition() - GetPosition();
        // The shove starts from a point a fifth of the ped's distance ahead of the bike's centre,
        // which turns the push more to the side for a ped near the front.
        const CVector target = GetPosition() + GetForwardVector() * (0.2f * toPed.Magnitude());
        CVector direction = ped->GetPosition() - target;
        React(ped, 0.0f, nullptr, -1, nullptr, &direction, "BUMPSHOVE");
    }
    pedSound();
}

// Turns the recorded impulse into a weighted one and knocks the rider off above 50. The impulse is
// scaled by mass, so a heavier bike shrugs off more; a mass of zero or less ends the call before
// the division.
void CBike::VehicleDamage() {
    if (!(m_fMass > 0.0f)) return;
    float impulse = 800.0f * m_fDamageImpulse / m_fMass;
    if (GetStatus() == VEHSTATUS_PLAYER) {
        impulse *= 0.65f;
    } else if (m_createdBy == CREATOR_SCRIPT) {
        impulse *= 0.4f;
    }
    if (!CanBeDamaged()) return;
    // Tests the raw impulse and stands before the rider check, so a riderless parked bike can be
    // knocked out of its parked state.
    if ((m_bikeFlags & kParked) != 0 && m_fDamageImpulse > 13.0f) m_bikeFlags &= static_cast<uint8_t>(~kParked);
    CEntity* rider = Rider();
    if (rider == nullptr || rider->GetMyVehicle() != this || !(impulse > 10.0f)) return;
    const CVector dir = m_vecDamageNormal;
    const float fa = std::fabs(DotProduct(dir, GetForwardVector()));
    float front = 0.6f;
    if (fa > 0.85f) {
        float fz = std::max(0.0f, dir.z);
        // The steep rise applies when the normal lies close to both the bike's long axis and the
        // vertical, as in a landing on nose or tail. A normal z of 0.9 gives 0.6 + 7 * 0.81 =
        // 6.27, while 0.8 leaves 0.6.
        if (fz < 0.85f) fz = 0.0f;
        front = 0.6f + 7.0f * fz * fz;
    }
    const float up = DotProduct(dir, GetUpVector());
    // A push from below counts 0.05 and one from above 1.5. An impulse of 80 square on the
    // underside of a level bike becomes 4 and throws no one; square on its top it becomes 120 and
    // does.
    impulse *= front * fa + 0.45f * std::fabs(DotProduct(dir, GetRightVector())) + 0.05f * std::max(0.0f, up) -
               1.5f * std::min(0.0f, up);
    if (impulse > 50.0f) {
        CVector point = GetPosition() - CVector(0.0f, 0.0f, 1.0f);
        KnockOffRider(kKnockHit, &point, nullptr, false);
    }
}

// A straight line from the low to the high speed's points, held at both
// ends.
float CBike::GetCollisionDamagePoints() const {
    const BikeButes& butes = BikeButes::Current();
    const float p = 3.6f * GetPlanarVelocity();
    const float lo = butes.m_fDamageSpeedMin, hi = butes.m_fDamageSpeedMax;
    if (p <= lo) return butes.m_fDamagePointsMin;
    // The hi > lo test also keeps the division below from a zero range. With speeds 10 to 30 and
    // points 0 to 100, a p of 15 gives 25.
    if (p >= hi || !(hi > lo)) return butes.m_fDamagePointsMax;
    return butes.m_fDamagePointsMin + (p - lo) * (butes.m_fDamagePointsMax - butes.m_fDamagePointsMin) / (hi - lo);
}
