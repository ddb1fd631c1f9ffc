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
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/world/World.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint32_t kShoveGraceMs = 100;
constexpr uint32_t kCombatMemoryMs = 5000;
constexpr int8_t kDiveBlockedByHit = -30;
constexpr StimulusEnum kStimulusHitRetaliate = 5;
constexpr StimulusEnum kStimulusHitByPed = 4;

bool IsPlayerPedPtr(const CPed* ped) { return ped != nullptr && ped->IsPlayer(); }

// The heading a direction points along, in the placeables' convention.
float HeadingOf(const CVector& v) { return std::atan2(-v.x, v.y); }

}  // namespace

bool CPed::PlayHitReaction(float damage, float hitParamA, CPed* attacker, int weaponModel, CVector* hitPosition,
                           CVector* hitDirection, ActionNode* reactionNode, bool playTracksOnly, const char* hitName,
                           bool recordFlag, float hitParamB, float, bool forceHit, bool countsAsAttack,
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
        const uint32_t last = m_PedMemory.m_nLastAttackTime;
        if (theirs != nullptr && theirs->m_CollisionFlag == ActionTreeName("SHOVE") &&
            last != PedMemory::kNeverAttacked && last <= now && now - last < kShoveGraceMs) {
            attacker = nullptr;
        }
    }
    if (m_bScenarioPed && attacker != nullptr && !attacker->IsPlayer()) damage = 0.0f;
    // interim(game/ai): the ally part keeps no ally list yet, so no hit is
    // cancelled as friendly fire.

    m_PedFlags.Set(kPedFlagAsleep, false);
    m_nDiveState = kDiveBlockedByHit;
    const uint32_t previousAttackTime = m_PedMemory.m_nLastAttackTime;
    if (countsAsAttack) {
        m_PedMemory.m_nLastAttackTime = now;
        if (IsPlayerPedPtr(attacker)) {
            m_PedFlags.Set(m_PedFlags.Get(kPedFlagHitByPlayer) ? kPedFlagHitByPlayerAgain : kPedFlagHitByPlayer, true);
        }
        if (attacker != nullptr) m_PedMemory.LastAttacker(attacker);
    }

    if (!skipChecks) {
        if (m_PedFlags.Get(kPedFlagHitsDisabled) || (m_PedFlags.Get(kPedFlagInvulnerable) && !IsPlayer()) ||
            (m_PedFlags.Get(kPedFlagInvulnerableToPlayer) && IsPlayerPedPtr(attacker))) {
            return false;
        }
        // A second hit in the same frame must be harder than the first,
        // unless the grapple partner gives it.
        if (record != nullptr && record->m_bHit && record->m_fTimeSinceHit == 0.0f &&
            damage <= record->m_fDamagePending && (attacker == nullptr || attacker != GetGrappleTarget())) {
            return false;
        }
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
        headingOverride != 0.0f ? headingOverride : CGeneral::LimitRadianAngle(HeadingOf(d) - GetHeading());

    if (record != nullptr) {
        record->m_bHit = true;
        if (attacker != nullptr || hitDirection != nullptr) {
            record->m_HitDirection = d;
            record->m_HitVector = hitDirection != nullptr ? *hitDirection : d;
        }
        record->m_HitPosition = hitPosition != nullptr ? *hitPosition : CVector();
        record->m_CollisionFlag = hitName != nullptr ? ActionTreeName(hitName) : ActionTreeName();
        record->m_Hitter = attacker != this ? attacker : nullptr;
        if (m_pMyVehicle != nullptr && m_pMyVehicle->m_pDriver == this) {
            const float a = std::fabs(h);
            record->SetHit(a <= kPi / 4.0f         ? HitRecord::FRONT
                           : a >= 3.0f * kPi / 4.0f ? HitRecord::REAR
                           : h >= 0.0f             ? HitRecord::RIGHT
                                                   : HitRecord::LEFT);
        } else {
            record->SetHit(std::fabs(h) <= kPi / 2.0f ? HitRecord::FRONT : HitRecord::REAR);
            record->SetHit(h > 0.0f ? HitRecord::LEFT : HitRecord::RIGHT);
        }
        record->m_DamageType = static_cast<int16_t>(weaponModel);
        record->m_CollisionType = static_cast<int32_t>(collisionType);
    }

    // interim(game/tuning): the player tuning's physical-state multipliers
    // are not read yet; a player's unarmed blow keeps its damage.
    damage = ScaleHitDamage(damage, attacker, *this, recordFlag, weaponModel, collisionType);
    if (attacker != nullptr && attacker == FindPlayerPed()) TrackStats(weaponModel, recordFlag);
    if (record != nullptr) {
        record->m_fDamagePending = damage;
        record->m_fReactionValueA = hitParamA;
        record->m_fReactionValueB = hitParamB;
    }

    ActionController* controller = GetActionController();
    if (controller != nullptr) {
        if (reactionNode != nullptr) {
            if (playTracksOnly) {
                controller->PlayTracks(reactionNode);
            } else {
                controller->Play(reactionNode);
            }
            if (record != nullptr) record->m_fTimeSinceHit = 0.0001f;
        } else if (m_pPedActionTree != nullptr && m_pPedActionTree->m_pHitReactionNode != nullptr &&
                   controller->GetCurrentNode() == nullptr) {
            controller->Play(m_pPedActionTree->m_pHitReactionNode);
        }
    }

    if (attacker != nullptr && countsAsAttack) {
        const bool inGrapple = GetGrappleTarget() != nullptr;
        const bool recent = previousAttackTime != PedMemory::kNeverAttacked && previousAttackTime + kCombatMemoryMs > now;
        if (weaponModel == -1 && (IsTaskPlaying("Combat") || inGrapple) && recent) {
            CStimulusBuffer::AddStimulus(kStimulusHitRetaliate, attacker, this, nullptr, -1.0f, -1.0f);
        }
        if (!inGrapple) CStimulusBuffer::AddStimulus(kStimulusHitByPed, attacker, this, nullptr, -1.0f, -1.0f);
    }
    return true;
}
