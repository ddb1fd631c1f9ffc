// Every blow, projectile, bump and scripted hit on a ped: whether it counts,
// its damage, the hit record and the reaction node. The action tree plays
// the reaction and applies the damage through its tracks.
#include <cmath>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionNode.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/core/ModelIndices.h"
#include "game/core/ScriptEvents.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint32_t kShoveGraceMs = 100;
constexpr uint32_t kCombatMemoryMs = 5000;
constexpr int8_t kDiveBlockedByHit = -30;
constexpr StimulusEnum kStimulusHitRetaliate = 5;
// A player riding a vehicle's back takes this share of each hit.
constexpr float kRidingDamageShare = 0.15f;
constexpr float kKnockedOffDamage = 100.0f;
constexpr float kWeaponChargeAfterHit = -100.0f;
constexpr int kCarKind = 0;
constexpr int kLawnMowerClass = 6;
constexpr int kGoKartClass = 7;
// A blow this close to the line through the ped's front and back comes
// from neither side.
constexpr float kCentreLine = 0.01f;

bool IsPlayerPedPtr(const CPed* ped) { return ped != nullptr && ped->IsPlayer(); }

// The heading a direction points along, in the placeables' convention.
float HitHeadingOf(const CVector& v) { return std::atan2(-v.x, v.y); }

// A generic reaction: no attacker, weapon or node, counting as an attack.
bool PlayGenericHitReaction(CPed& ped, float damage) {
    return ped.PlayHitReaction(damage, 0.0f, nullptr, -1, nullptr, nullptr, nullptr, false, nullptr, false, 0.0f, 0.0f,
                               false, true, false, -1, 0.0f, COLLISION_TYPE_NONE);
}

// The driver of a car plays no reaction node while his entity stands in its
// driven state, unless the car is a mower or a kart he sits on in the open.
bool DriverSkipsReaction(const CPed& ped) {
    const CVehicle* vehicle = ped.m_pMyVehicle;
    if (vehicle == nullptr || vehicle->m_vehicleType != kCarKind || !vehicle->m_seatList.IsDriver(&ped)) return false;
    const int vehicleClass = vehicle->GetVehicleClass();
    return ped.GetStatus() == 0 && vehicleClass != kLawnMowerClass && vehicleClass != kGoKartClass;
}

// Whether a hit is handed on to the grapple partner as a blow from the
// ped it landed on: a banana or an exploding marble only once per blow, any
// other hit unless the partner gave it.
bool PassHitToPartner(const CPed& partner, const CPed* attacker, int weapon, bool recordFlag) {
    if (weapon >= 0 && (weapon == MI_WEAPON_BANANA || (weapon == MI_MARBLE && recordFlag))) {
        const HitRecord* theirs = partner.GetHitRecord();
        return theirs != nullptr && (theirs->m_DamageType != weapon || theirs->m_fTimeSinceHit > 0.0f);
    }
    return &partner != attacker;
}

}  // namespace

void CPed::SetHitSides(HitRecord& record, float h, bool driver) {
    const float a = std::fabs(h);
    // Which side the blow came from: h is positive on the ped's left.
    const bool centre = a < kCentreLine || a > kPi - kCentreLine;
    if (driver) {
        record.SetHit(a <= kPi / 4.0f         ? HitRecord::FRONT
                      : a >= 3.0f * kPi / 4.0f ? HitRecord::REAR
                      : h > 0.0f              ? HitRecord::LEFT
                                              : HitRecord::RIGHT);
        return;
    }
    record.SetHit(a <= kPi / 2.0f ? HitRecord::FRONT : HitRecord::REAR);
    if (!centre) record.SetHit(h > 0.0f ? HitRecord::LEFT : HitRecord::RIGHT);
}

float CPed::PhysicalStateDamageScale() {
    const PlayerButes& butes = PlayerButes::Current();
    switch (CWorld::Player.m_nPhysicalState) {
    case 1: return butes.m_fUnarmedDamageState1;
    case 2: return butes.m_fUnarmedDamageState2;
    default: return butes.m_fUnarmedDamageState0;
    }
}

bool CPed::PlayHitReaction(float damage, float hitParamA, CPed* attacker, int weaponModel, CVector* hitPosition,
                           CVector* hitDirection, ActionNode* reactionNode, bool playTracksOnly, const char* hitName,
                           bool recordFlag, float hitParamB, float hitParamC, bool forceHit, bool countsAsAttack,
                           bool skipChecks, int hitByte, float headingOverride, CollisionType collisionType) {
    MARROWFEN_TRACE("CPed::PlayHitReaction", damage, weaponModel, hitByte, static_cast<int>(collisionType));
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    HitRecord* record = GetHitRecord();

    // A grapple's receiver passes the blame on to its partner; a shove that
    // follows an attack at once is nobody's.
    if (attacker != nullptr && attacker->IsActionPlaying("RCV")) {
        CPed* partner = attacker->GetGrappleTarget();
        if (partner != nullptr && partner != this) attacker = partner;
    }
    if (attacker != nullptr) {
        const HitRecord* theirs = attacker->GetHitRecord();
        if (theirs != nullptr && theirs->m_CollisionFlag == ActionTreeName("SHOVE") &&
            m_PedMemory.AttackedWithin(now, kShoveGraceMs)) {
            attacker = nullptr;
        }
    }
    if (m_bScenarioPed && attacker != nullptr && !attacker->IsPlayer()) damage = 0.0f;
    // Allies ignore each other's blows, unless the player means this one.
    if (!skipChecks && attacker != nullptr && attacker != this && m_PedAlly.IsAlly(attacker)) {
        if (!attacker->IsPlayer() || attacker->GetTarget() != this) return false;
        forceHit = true;
    }

    m_PedFlags.Set(kPedFlagAsleep, false);
    RemoveAnimReferences();
    m_nDiveState = kDiveBlockedByHit;
    m_pDiveVehicle = nullptr;
    const uint32_t previousAttackTime = m_PedMemory.m_nLastAttackTime;
    if (countsAsAttack) {
        m_PedMemory.m_nLastAttackTime = now;
        if (IsPlayerPedPtr(attacker)) {
            m_PedFlags.Set(m_PedFlags.Get(kPedFlagHitByPlayer) ? kPedFlagHitByPlayerAgain : kPedFlagHitByPlayer, true);
        }
        if (attacker != nullptr) {
            m_PedMemory.LastAttacker(attacker);
            RememberHitByPed(attacker);
            // An ambient driver who is attacked holds it against the
            // attacker's kind.
            if (attacker != this && m_nCreatedBy == 1 && m_pMyVehicle != nullptr &&
                m_pMyVehicle->m_vehicleType == kCarKind) {
                SetAttitudeTo(attacker->GetPedType(), AttitudeEnum::Abhor);
            }
        }
    }

    // A player riding a vehicle's back takes a share of the blow only when a
    // script asks so, and falls off when it knocks him out.
    if (IsPlayer() && !m_PedFlags.Get(kPedFlagHitsDisabled) && GetFixedToBackOfVehicle() != nullptr &&
        m_PedFlags.Get(kPedFlagTakeDamageWhenAttached)) {
        DecreaseHealth(kRidingDamageShare * damage);
        if (m_fHealth <= 0.0f) {
            KnockOffBackOfVehicle();
            if (GetFixedToBackOfVehicle() == nullptr) return PlayGenericHitReaction(*this, kKnockedOffDamage);
        }
    }

    if (!skipChecks) {
        if (m_PedFlags.Get(kPedFlagHitsDisabled) || (m_PedFlags.Get(kPedFlagInvulnerable) && !IsPlayer()) ||
            (m_PedFlags.Get(kPedFlagInvulnerableToPlayer) && IsPlayerPedPtr(attacker))) {
            return false;
        }
        // A ped does not raise a bare hand against a kind it adores.
        if (attacker != nullptr && !forceHit && weaponModel == -1 &&
            attacker->GetAttitudeTo(GetPedType()) == AttitudeEnum::Adore) {
            return false;
        }
        if (IsPlayer() && GetFixedToBackOfVehicle() != nullptr) return false;
        // A second hit in the same frame must be harder than the first,
        // unless the grapple partner gives it.
        if (record != nullptr && record->m_bHit && record->m_fTimeSinceHit == 0.0f &&
            damage <= record->m_fDamagePending && (attacker == nullptr || attacker != GetGrappleTarget())) {
            return false;
        }
    }

    // A blow knocks the ped off the prop it works, unless the prop holds it
    // (rails, a beam) or it may not be disturbed.
    if (CPropAnim* prop = m_PedMemory.m_pUsedProp.Get();
        attacker != nullptr && prop != nullptr && !m_PedFlags.Get(kPedFlagOnRails) &&
        !m_PedFlags.Get(kPedFlagOnBalanceBeam) && !m_PedFlags.Get(kPedFlagInteractionsDisabled)) {
        prop->Release(this);
        m_PedMemory.m_pUsedProp = nullptr;
    }

    CVector d;
    if (attacker != nullptr) {
        d = attacker->GetPosition() - GetPosition();
    } else if (hitDirection != nullptr) {
        d = *hitDirection;
    } else {
        d = GetForwardVector() * -1.0f;
    }
    if (d.Magnitude() > 0.0f) d.Normalize();
    // Where the blow came from, relative to the way the ped faces: 0 ahead,
    // positive on its left.
    const float h =
        headingOverride != 0.0f ? headingOverride : CGeneral::LimitRadianAngle(HitHeadingOf(d) - GetHeading());

    if (record != nullptr) {
        record->m_fReactionValueA = -1.0f;
        record->m_fReactionValueB = 0.0f;
        record->m_bHit = true;
        record->m_bFromExplosion = recordFlag;
        if (attacker != nullptr || hitDirection != nullptr) {
            record->m_HitDirection = d;
            record->m_HitVector = hitDirection != nullptr ? *hitDirection : d;
        }
        record->m_HitPosition = hitPosition != nullptr ? *hitPosition : CVector();
        record->m_CollisionFlag = hitName != nullptr ? ActionTreeName(hitName) : ActionTreeName();
        if (attacker != nullptr && attacker != this && record->m_CollisionFlag != ActionTreeName("NULLCollisionFlag")) {
            attacker->m_PedMemory.m_bHasAggressed = true;
        }
        record->m_Hitter = attacker != this ? attacker : nullptr;
        SetHitSides(*record, h, m_pMyVehicle != nullptr && m_pMyVehicle->m_seatList.IsDriver(this));
        record->m_DamageType = static_cast<int16_t>(weaponModel);
        record->m_CollisionType = static_cast<int32_t>(collisionType);
    }
    // The hit tree's node was taken when the ped's trees started; the tree
    // may have been loaded or dropped since, so the reaction below plays the
    // one there is now.
    if (m_pPedActionTree != nullptr) m_pPedActionTree->m_pHitReactionNode = ActionContext::m_HitTree;

    // A tired or exhausted player hits less hard with his bare hands.
    if (weaponModel == -1 && IsPlayerPedPtr(attacker)) damage *= PhysicalStateDamageScale();
    damage = ScaleHitDamage(damage, attacker, *this, recordFlag, weaponModel, collisionType);
    if (attacker != nullptr && attacker == FindPlayerPed()) TrackStats(weaponModel, recordFlag);
    if (record != nullptr) {
        record->m_fDamagePending = damage;
        record->m_fHitParamA = hitParamA;
        record->m_aHitCounts[0] = record->m_aHitCounts[1] = 0;
        record->m_fHitParamB = hitParamB;
        record->m_fHitParamC = hitParamC;
        record->m_nHitByte = static_cast<int8_t>(hitByte);
    }

    ActionController* controller = GetActionController();
    if (controller != nullptr && !DriverSkipsReaction(*this)) {
        if (reactionNode != nullptr) {
            if (playTracksOnly) {
                controller->PlayTracks(reactionNode);
            } else {
                controller->Play(reactionNode);
            }
            controller->StartSequencedTracks(0.0f, false);
            if (record != nullptr) record->m_fTimeSinceHit = 0.0001f;
        } else if (m_pPedActionTree != nullptr && m_pPedActionTree->m_pHitReactionNode != nullptr) {
            ActionNode* hitTree = m_pPedActionTree->m_pHitReactionNode;
            CPed* partner = GetGrappleTarget();
            if (partner != nullptr && partner->GetGrappleTarget() == this &&
                !partner->m_PedFlags.Get(kPedFlagInteractionsDisabled) &&
                PassHitToPartner(*partner, attacker, weaponModel, recordFlag)) {
                partner->PlayHitReaction(0.0f, hitParamA, this, weaponModel, hitPosition, hitDirection, nullptr, false,
                                         hitName, recordFlag, hitParamB, hitParamC, true, countsAsAttack, skipChecks,
                                         hitByte, 0.0f, collisionType);
            }
            if (controller->GetCurrentNode() == nullptr) controller->Play(hitTree);
            controller->PlayTracksUnique(hitTree);
        }
    }

    // A script's handler may delete the attacker; a registered reference
    // reads null afterwards.
    const CPedPtr heldAttacker(attacker);
    ScriptEvents().PedHit(this, attacker);
    attacker = heldAttacker.Get();

    if (attacker != nullptr && countsAsAttack) {
        const bool inGrapple = IsInGrapple();
        const HitRecord* theirs = attacker->GetHitRecord();
        const bool fighting = IsTaskPlaying("Combat") || inGrapple ||
                              (IsPlayer() && theirs != nullptr && theirs->m_Hitter.Get() == this);
        const bool recent = (previousAttackTime != PedMemory::kNeverAttacked &&
                             previousAttackTime + kCombatMemoryMs > now) ||
                            attacker->GetHitByPed() == this;
        if (weaponModel == -1 && fighting && recent) {
            CStimulusBuffer::AddStimulus(kStimulusHitRetaliate, attacker, this, nullptr, -1.0f, -1.0f);
        }
        if (!inGrapple) CStimulusBuffer::AddStimulus(kStimulusPedHit, attacker, this, nullptr, -1.0f, -1.0f);
    }
    if (m_pWeapon != nullptr) m_pWeapon->m_fChargeTime = kWeaponChargeAfterHit;
    return true;
}
