/*
 * Drives a fighting ped by posting action requests and directions to its ActionIntention: evading,
 * blocking, punching, firing in timed shots, and dodging projectiles and grenades. Update looks up
 * the owner, and where needed the target, each frame, and returns false to end the track. Reset
 * gives the stored settings their defaults, while Begin prepares the state of one run. Timing
 * rests on the game clock in milliseconds, with random draws spreading the delays. Where a track
 * holds something, such as a charged request, the stationary flag or the crouch flag, End lets go
 * of it, so End must run even when a track is cut short.
 */
#include "game/actiontree/tracks/FightRequestTracks.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedFlags.h"

namespace {

const StoredField kEvadeFields[] = {
    AT_STORED_FIELD(EvadeTrack, m_Direction, 24, S32),
};
const StoredField kBlockFields[] = {
    AT_STORED_FIELD(BlockTrack, m_bDoNotBlock, 24, S32),
    AT_STORED_FIELD(BlockTrack, m_fMaxBlockSeconds, 28, F32),
};
const StoredField kAttackFields[] = {
    AT_STORED_FIELD(AttackTrack, m_fGapScale, 24, F32),
    AT_STORED_FIELD(AttackTrack, m_fAttackDistance, 28, F32),
    AT_STORED_FIELD(AttackTrack, m_nUnused, 32, S32),
    AT_STORED_FIELD(AttackTrack, m_nBaseGapMs, 36, S32),
};
const StoredField kRangedFireFields[] = {
    AT_STORED_FIELD(RangedWeaponFireTrack, m_fInitialDelay, 24, F32),
    AT_STORED_FIELD(RangedWeaponFireTrack, m_fChargeTime, 28, F32),
    AT_STORED_FIELD(RangedWeaponFireTrack, m_nShots, 32, S32),
    AT_STORED_FIELD(RangedWeaponFireTrack, m_fGap, 36, F32),
    AT_STORED_FIELD(RangedWeaponFireTrack, m_bRandomDelay, 40, S32),
    AT_STORED_FIELD(RangedWeaponFireTrack, m_bRandomCharge, 44, S32),
    AT_STORED_FIELD(RangedWeaponFireTrack, m_bRandomGap, 48, S32),
    AT_STORED_FIELD(RangedWeaponFireTrack, m_Request, 52, S32),
};
const StoredField kEvadeProjectileFields[] = {
    AT_STORED_FIELD(EvadeProjectileTrack, m_bCrouch, 24, S32),
};
const StoredField kEvadeGrenadeFields[] = {
    AT_STORED_FIELD(EvadeGrenadeTrack, m_bCrouch, 24, S32),
};

using Activation = ActionIntention::ActionRequestState::ActivationState;

// The node names the fighter watches.
constexpr const char* kOwnAttacks = "Attacks";
constexpr const char* kLightAttacks = "LightAttacks";
constexpr const char* kHeavyAttacks = "HeavyAttacks";
constexpr const char* kHitTree = "HitTree";
constexpr const char* kBlockHitsLight = "BlockHitsLight";

// Whether the ped's action controller plays a node of the name or one
// below it, spawned controllers included.
bool FightPlays(const CPed& ped, const char* name) {
    ActionController* controller = ped.GetActionController();
    // A ped without a controller counts as playing nothing.
    return controller != nullptr && controller->IsPlaying(name, true, true);
}

// The request is a plain integer because RangedWeaponFireTrack keeps its own as a stored number.
void FightRequest(ActionIntention& intention, int32_t request, Activation activation) {
    intention.SetActionRequest(static_cast<ActionIntention::ActionRequest>(request), activation, 0.0f);
}

// A uniform draw in [0, 1): the generator's quotient may round up to 1.
float FightUniform() { return std::min(base::RandomReal(), std::nextafter(1.0f, 0.0f)); }

// Milliseconds for a stored or drawn amount, held within what the clock's
// signed arithmetic takes (a day), none for a negative or missing one.
int32_t FightMs(double ms) {
    // A day is 86,400,000 ms, well under the signed 32-bit limit of 2,147,483,647, so the cast
    // below cannot overflow.
    constexpr double kLongest = 86400000.0;
    // Written as a negation so that a NaN gives 0 too.
    if (!(ms > 0.0)) return 0;
    return static_cast<int32_t>(std::min(ms, kLongest));
}

// The milliseconds of the frame.
int32_t FrameMs() { return static_cast<int32_t>(CTimer::ms_fTimeStep / 50.0f * 1000.0f); }

// The direction square to `towards`: right of it facing along it.
CVector RightOf(const CVector& towards) { return CrossProduct(towards, CVector(0.0f, 0.0f, 1.0f)); }

void SetIntentionDirection(CPed& ped, const CVector& direction) {
    if (ActionIntention* intention = ped.GetActionIntention()) intention->m_IntentionVectors[0] = direction;
}

}  // namespace

AT_TRACK_LAYOUT(EvadeTrack, kEvadeFields);
AT_TRACK_LAYOUT(BlockTrack, kBlockFields);
AT_TRACK_LAYOUT(AttackTrack, kAttackFields);
AT_TRACK_LAYOUT(RangedWeaponFireTrack, kRangedFireFields);
AT_TRACK_LAYOUT(EvadeProjectileTrack, kEvadeProjectileFields);
AT_TRACK_LAYOUT(EvadeGrenadeTrack, kEvadeGrenadeFields);
ActionTreeName EvadeTrack::m_MembersClassName("EvadeTrack");
ActionTreeName BlockTrack::m_MembersClassName("BlockTrack");
ActionTreeName AttackTrack::m_MembersClassName("AttackTrack");
ActionTreeName RangedWeaponFireTrack::m_MembersClassName("RangedWeaponFireTrack");
ActionTreeName EvadeProjectileTrack::m_MembersClassName("EvadeProjectileTrack");
ActionTreeName EvadeGrenadeTrack::m_MembersClassName("EvadeGrenadeTrack");

// ---- EvadeTrack ----

void EvadeTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_Direction = kRight;
}

// Acts once: it returns false even after posting the jump, so the node does not wait for the
// evasion to finish.
bool EvadeTrack::Update(float) {
    CPed* owner = Owner();
    CPed* target = TargetPed();
    ActionIntention* intention = owner != nullptr ? owner->GetActionIntention() : nullptr;
    if (target == nullptr || intention == nullptr) return false;
    // Not normalised. For (0, 2, 1) the way right is (2, 0, 0), flat, while the way back is (0,
    // -2, -1) and keeps the height difference.
    const CVector towards = target->GetPosition() - owner->GetPosition();
    FightRequest(*intention, ActionIntention::JUMP, Activation::ONE_SHOT);
    if (m_Direction == kBack)
        intention->m_IntentionVectors[0] = -towards;
    else if (m_Direction == kRight)
        intention->m_IntentionVectors[0] = RightOf(towards);
    else
        intention->m_IntentionVectors[0] = -RightOf(towards);
    // Stamped only when a jump was really requested, as the early return above skips it.
    owner->m_nLastEvadeTime = CTimer::m_snTimeInMilliseconds;
    return false;
}

// ---- BlockTrack ----

void BlockTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bDoNotBlock = 0;
    m_fMaxBlockSeconds = 0.0f;
}

bool BlockTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nCountdownMs = 0;
    return true;
}

bool BlockTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Stamped before the m_bDoNotBlock test, so a track that only declines to block still records
    // the time.
    owner->m_nLastBlockTime = now;
    if (m_bDoNotBlock != 0) return false;
    CPed* target = TargetPed();
    ActionIntention* intention = owner->GetActionIntention();
    if (target == nullptr || intention == nullptr) return false;
    if (m_nCountdownMs == 0) {
        const int32_t most = FightMs(static_cast<double>(m_fMaxBlockSeconds) * 1000.0);
        m_nCountdownMs = most > 0 ? base::Random(0, most) : 0;
    }
    if (!FightPlays(*target, kLightAttacks)) m_nCountdownMs = std::max(m_nCountdownMs - FrameMs(), INT_MIN / 2);
    // The charge is posted again each frame to hold the block up; End posts the matching release.
    FightRequest(*intention, ActionIntention::BLOCK, Activation::CHARGE);
    owner->m_nLastBlockTime = now;
    return true;
}

bool BlockTrack::End() {
    CPed* owner = Owner();
    if (ActionIntention* intention = owner != nullptr ? owner->GetActionIntention() : nullptr)
        FightRequest(*intention, ActionIntention::BLOCK, Activation::RELEASE);
    return true;
}

// ---- AttackTrack ----

void AttackTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fGapScale = 0.5f;
    m_fAttackDistance = 1.25f;
    m_nUnused = 0;
    m_nBaseGapMs = 4000;
}

bool AttackTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_pTarget = nullptr;
    m_bOutOfRange = true;
    m_nLastDodgeMs = 0;
    // Zero stands for no attack planned; Update then draws a waiting time.
    m_nNextAttackMs = 0;
    // AnswerLightAttack adds one before it compares, so the first frame of a light attack sees
    // 100.
    m_nBlockCounter = 99;
    return true;
}

bool AttackTrack::Update(float) {
    // One draw serves the whole frame: the taunt, the waiting time, the dodge direction and the
    // choice of punch all read the same r, so these outcomes are not independent of each other.
    const float r = FightUniform();
    CPed* owner = Owner();
    CPed* target = TargetPed();
    m_pTarget = target;
    ActionIntention* intention = owner != nullptr ? owner->GetActionIntention() : nullptr;
    if (target == nullptr || intention == nullptr) return false;
    const CVector towards = target->GetPosition() - owner->GetPosition();
    // Height is ignored, so a target on a ledge directly above counts as near.
    const float d = towards.Magnitude2D();
    if (d > m_fAttackDistance) {
        m_bOutOfRange = true;
        // The chance is per frame: at 30 frames a second, 0.005 comes to one taunt in about 6.7
        // seconds on average.
        if (r < 0.005f) FightRequest(*intention, ActionIntention::TAUNT_NEG, Activation::ONE_SHOT);
        return true;
    }
    m_bOutOfRange = false;

    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (FightPlays(*owner, kOwnAttacks)) {
        // Clearing the time during an own attack makes the wait start only once that attack is
        // over.
        m_nNextAttackMs = 0;
    } else if (m_nNextAttackMs == 0) {
        // With the defaults the wait is r * 4000 * 0.5, so r = 0.5 gives 1000 ms and the longest
        // is just under 2000 ms.
        const int32_t gap = FightMs(static_cast<double>(r) * m_nBaseGapMs * m_fGapScale);
        m_nNextAttackMs = static_cast<int32_t>(now + static_cast<uint32_t>(gap));
    }

    // Both flags make the target immune to damage: nothing is thrown at it.
    if (target->m_PedFlags.Get(kPedFlagHitsDisabled) || target->m_PedFlags.Get(kPedFlagInvulnerable)) return true;

    // A heavy attack takes precedence: the light one is looked for only when no heavy one plays.
    const bool heavy = FightPlays(*target, kHeavyAttacks);
    if (!heavy && FightPlays(*target, kLightAttacks)) {
        AnswerLightAttack(*owner, *target, *intention, r);
        return true;
    }
    // Returns even when no dodge is made, so the owner does not start a punch into a heavy attack.
    if (heavy) {
        AnswerHeavyAttack(*intention, towards, d, r);
        return true;
    }
    // About four punches in five are light. While an own attack plays, the planned time is 0 and
    // this test passes, so requests go on during the attack.
    if (static_cast<int32_t>(now) > m_nNextAttackMs)
        FightRequest(*intention, r < 0.8f ? ActionIntention::LIGHT_PUNCH : ActionIntention::HEAVY_PUNCH,
                     Activation::ONE_SHOT);
    return true;
}

// Runs once for each frame of the target's light attack, so the counter measures frames, not
// attacks.
void AttackTrack::AnswerLightAttack(CPed& owner, CPed& target, ActionIntention& intention, float r) {
    // Stops at INT_MAX, since going past it would be signed overflow.
    if (m_nBlockCounter < INT_MAX) ++m_nBlockCounter;
    // Tested for equality, so the one-in-four chance to start again from zero comes only in the
    // frame that reaches the threshold.
    if (m_nBlockCounter == kBlockResetThreshold && r > 0.75f) m_nBlockCounter = 0;
    // Setting the counter to kBlockFrom makes the next test pass, so a block is requested in this
    // same frame.
    if (FightPlays(target, kHitTree)) m_nBlockCounter = kBlockFrom;
    if (m_nBlockCounter >= kBlockFrom) FightRequest(intention, ActionIntention::BLOCK, Activation::ONE_SHOT);
    // Having caught a light hit on its block, the owner drops the planned wait in favour of
    // kAttackAtOnce.
    if (FightPlays(owner, kBlockHitsLight)) m_nNextAttackMs = kAttackAtOnce;
}

void AttackTrack::AnswerHeavyAttack(ActionIntention& intention, const CVector& towards, float d, float r) {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Dodges are more than 2000 ms apart: after one at 10000 the next can come from 12001. Update
    // has already turned away targets beyond m_fAttackDistance, so the limit of 2 matters only
    // when that distance is set higher. Early in the clock's run the unsigned subtraction wraps to
    // a large number and the test passes.
    if (!(d < 2.0f && m_nLastDodgeMs < now - 2000u)) return;
    FightRequest(intention, ActionIntention::JUMP, Activation::ONE_SHOT);
    // The draw is split into thirds: back, right, left.
    if (r < 0.33f)
        intention.m_IntentionVectors[0] = -towards;
    else if (r < 0.66f)
        intention.m_IntentionVectors[0] = RightOf(towards);
    else
        intention.m_IntentionVectors[0] = -RightOf(towards);
    m_nLastDodgeMs = now;
    m_nNextAttackMs = kAttackAtOnce;
}

// ---- RangedWeaponFireTrack ----

void RangedWeaponFireTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fInitialDelay = m_fChargeTime = m_fGap = 0.0f;
    m_nShots = 1;
    m_bRandomDelay = m_bRandomCharge = m_bRandomGap = 0;
    m_Request = ActionIntention::WEAPON;
}

uint32_t RangedWeaponFireTrack::After(float seconds, bool random) {
    // A random delay is a share of the stored one, not an addition to it: 2 seconds with a draw of
    // 0.25 gives 500 ms. A negative delay means now.
    const double f = random ? FightUniform() : 1.0;
    return CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(FightMs(f * seconds * 1000.0));
}

void RangedWeaponFireTrack::Post(Activation activation) {
    CPed* owner = Owner();
    if (ActionIntention* intention = owner != nullptr ? owner->GetActionIntention() : nullptr)
        FightRequest(*intention, m_Request, activation);
}

bool RangedWeaponFireTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nNextTimeMs = After(m_fInitialDelay, m_bRandomDelay != 0);
    m_bCharging = m_bReleased = false;
    m_nShotsLeft = m_nShots;
    // The default covers an owner without an action tree; otherwise the real flag is saved below,
    // before it is overwritten, because End writes it back.
    m_bSavedStationary = false;
    CPed* owner = Owner();
    if (owner != nullptr && owner->m_pPedActionTree != nullptr) {
        m_bSavedStationary = owner->m_pPedActionTree->m_bStationary;
        // A shooter in a vehicle fires from its seat.
        if (owner->IsInVehicle()) owner->m_pPedActionTree->m_bStationary = true;
    }
    return true;
}

bool RangedWeaponFireTrack::Update(float) {
    CPed* owner = Owner();
    // Being hit breaks off the burst; a charge still held is let go in End.
    if (owner == nullptr || FightPlays(*owner, kHitTree)) return false;
    CPed* target = TargetPed();
    const bool inCone = target != nullptr && owner->m_PedCombat.InAttackCone(target);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // One cycle is wait, charge, release, gap. With no initial delay, a charge of 0.5 s, a gap of
    // 1 s and two shots, and the target outside the cone, it charges at 0, releases just after 500
    // ms, charges again at 1500, releases just after 2000 and ends after 3000.
    if (now >= m_nNextTimeMs && !m_bCharging) {
        Post(Activation::CHARGE);
        m_bCharging = true;
        m_nNextTimeMs = After(m_fChargeTime, m_bRandomCharge != 0);
        m_bReleased = false;
        return true;
    }
    // A target inside the attack cone is fired at before the charge time is up; otherwise the shot
    // goes off when that time has passed, aimed or not.
    if (m_nShotsLeft > 0 && !m_bReleased && (now > m_nNextTimeMs || inCone)) {
        Post(Activation::RELEASE);
        owner->m_PedMemory.RecordAttackTime(0);
        m_bReleased = true;
        // With shots left, both flags are cleared so that the next charge can start after the gap.
        // After the last shot both stay set, which shuts off the two branches and leaves only the
        // final wait.
        if (--m_nShotsLeft > 0) m_bCharging = m_bReleased = false;
        m_nNextTimeMs = After(m_fGap, m_bRandomGap != 0);
        return true;
    }
    // Reached while waiting. Once the last gap has run out, this ends the track.
    return !(now > m_nNextTimeMs);
}

bool RangedWeaponFireTrack::End() {
    // Posted whether or not a shot was already released, so a charge cut short is not left held.
    Post(Activation::RELEASE);
    CPed* owner = Owner();
    if (owner != nullptr && owner->m_pPedActionTree != nullptr) owner->m_pPedActionTree->m_bStationary = m_bSavedStationary;
    return true;
}

// ---- EvadeProjectileTrack ----

void EvadeProjectileTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bCrouch = 1;
}

bool EvadeProjectileTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    CVector position, direction, hitPoint;
    // Each detection replaces the remembered flight and draws a new time, so the track lasts 0.5
    // to 1 second beyond the latest sighting.
    if (owner->m_PedCombat.DetectProjectile(position, direction, hitPoint)) {
        m_bSeen = true;
        m_vecPosition = position;
        // Flattened before normalising, so that the sideways vector built from it is horizontal
        // and of unit length.
        direction.z = 0.0f;
        direction.Normalize();
        m_vecDirection = direction;
        m_vecHitPoint = hitPoint;
        m_EvadeTimer.SetRandomSeconds(0.5f, 1.0f);
    }
    const CVector& at = owner->GetPosition();
    bool sideStep = false;
    // Uses the remembered hit point, so the side step goes on in frames without a new detection.
    // Squared lengths are compared to spare the square root.
    if (m_bSeen && (m_vecHitPoint - at).Magnitude2DSqr() < kSideStepRange * kSideStepRange) {
        // Points left of the flight. For a flight along +y it is (-1, 0, 0); a ped one unit to the
        // right gives a dot product of -1, so the negated vector moves it further right.
        const CVector square(-m_vecDirection.y, m_vecDirection.x, 0.0f);
        // Away from the line of flight, on the side the ped stands.
        SetIntentionDirection(*owner, DotProduct(at - m_vecPosition, square) >= 0.0f ? square : -square);
        owner->SetMotionSpeed(1.0f);
        sideStep = true;
    } else {
        owner->m_SteeringBehaviour.StandStill();
    }
    // Crouching is for a projectile that was seen but is not being side-stepped. The flag is
    // rewritten each frame, so it drops as soon as the side step starts.
    if (m_bCrouch != 0) owner->m_PedFlags.Set(kPedFlagCrouching, m_bSeen && !sideStep);
    return m_EvadeTimer.IsRunning();
}

bool EvadeProjectileTrack::End() {
    CPed* owner = Owner();
    // Left alone when m_bCrouch is off, since the track then never set the flag.
    if (owner != nullptr && m_bCrouch != 0) owner->m_PedFlags.Set(kPedFlagCrouching, false);
    return true;
}

// ---- EvadeGrenadeTrack ----

void EvadeGrenadeTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bCrouch = 1;
}

bool EvadeGrenadeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bFirstUpdate = true;
    // From 0.5 up to just under 2, added to the grenade's radius in Update: a radius of 8 with a
    // draw of 0.5 makes 9.25.
    m_fExtraDistance = 0.5f + FightUniform() * 1.5f;
    return true;
}

bool EvadeGrenadeTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    // The search is made once per run; later frames keep fleeing from the place found then.
    if (m_bFirstUpdate) {
        CVector position = owner->GetPosition();
        // The owner's own grenade beyond its blast is reported without a
        // place or radius: that one is nothing to run from.
        float radius = -1.0f;
        if (owner->m_PedCombat.DetectGrenade(position, radius) && radius >= 0.0f) {
            m_bSeen = true;
            m_vecPosition = position;
            m_fDistance = radius;
            m_EvadeTimer.SetRandomSeconds(0.1f, 0.3f);
        }
    }
    bool moving = false;
    if (m_bSeen)
        moving = owner->m_SteeringBehaviour.MoveAwayFromTarget(m_vecPosition, m_bFirstUpdate, kFleeFlags, kFleeSpeed,
                                                               kFleeRadius, m_fDistance + m_fExtraDistance,
                                                               kFleeDistance);
    // Cleared only after the call above, which is told whether this is the first update.
    m_bFirstUpdate = false;
    // The ped ducks when it knows of the grenade but the steering reports no movement.
    if (m_bCrouch != 0) owner->m_PedFlags.Set(kPedFlagCrouching, m_bSeen && !moving);
    return m_EvadeTimer.IsRunning();
}

bool EvadeGrenadeTrack::End() {
    CPed* owner = Owner();
    // Clears the flag only where this track was allowed to set it.
    if (owner != nullptr && m_bCrouch != 0) owner->m_PedFlags.Set(kPedFlagCrouching, false);
    return true;
}
