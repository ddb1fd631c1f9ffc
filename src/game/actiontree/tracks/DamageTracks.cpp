/*
 * Applies damage, falls, death, pushes, grapple releases and attack times to the ped of the
 * running node. Begin stores the context, and later calls look the ped up from it again.
 * DamageTrack spreads an amount over Update and End, and its virtual Victim lets TargetDamageTrack
 * reuse all of that on the grapple partner. A fall takes two tracks: FallingDamageTrack leaves a
 * total on the ped, then FallingDamageHandleTrack deals and clears it. HandleDamageTrack works
 * from the context's hit record and can also damage a prop.
 */
#include "game/actiontree/tracks/DamageTracks.h"

#include <atomic>

#include "base/SayOnce.h"

#include "engine/actiontree/ActionController.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/audio/CutsceneAudio.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/world/HitRecord.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

// Only authored values are stored; m_fDealt and m_fElapsed are run-time progress that Begin
// zeroes.
const StoredField kDamageFields[] = {
    AT_STORED_FIELD(DamageTrack, m_fDamage, 0x18, F32),
    AT_STORED_FIELD(DamageTrack, m_fHitValue, 0x1C, F32),
    AT_STORED_FIELD(DamageTrack, m_nHitCounter, 0x20, S32),
};
const StoredField kHandleDamageFields[] = {
    AT_STORED_FIELD(HandleDamageTrack, m_fScale, 0x18, F32),
    AT_STORED_FIELD(HandleDamageTrack, m_bPlayHitSound, 0x1C, S32),
    AT_STORED_FIELD(HandleDamageTrack, m_bUnused, 0x20, S32),
};
// The start height, start position and damage so far are not listed: Begin fills them from the
// ped.
const StoredField kFallingDamageFields[] = {
    AT_STORED_FIELD(FallingDamageTrack, m_bStartFromZero, 0x18, S32),
    AT_STORED_FIELD(FallingDamageTrack, m_fExtraDamage, 0x1C, F32),
    AT_STORED_FIELD(FallingDamageTrack, m_fMaximum, 0x20, F32),
    AT_STORED_FIELD(FallingDamageTrack, m_fDamagePerMetre, 0x24, F32),
    AT_STORED_FIELD(FallingDamageTrack, m_Mode, 0x28, S32),
};
const StoredField kFallingHandleFields[] = {AT_STORED_FIELD(FallingDamageHandleTrack, m_fScale, 0x18, F32)};
const StoredField kDeathFields[] = {AT_STORED_FIELD(DeathTrack, m_bFirstArgument, 0x18, S32)};
const StoredField kAddForceFields[] = {
    AT_STORED_FIELD(AddForceTrack, m_Force.x, 0x18, F32),
    AT_STORED_FIELD(AddForceTrack, m_Force.y, 0x1C, F32),
    AT_STORED_FIELD(AddForceTrack, m_Force.z, 0x20, F32),
    AT_STORED_FIELD(AddForceTrack, m_bWorldSpace, 0x24, S32),
};
const StoredField kAddTurnForceFields[] = {
    AT_STORED_FIELD(AddTurnForceTrack, m_Force.x, 0x18, F32),
    AT_STORED_FIELD(AddTurnForceTrack, m_Force.y, 0x1C, F32),
    AT_STORED_FIELD(AddTurnForceTrack, m_Force.z, 0x20, F32),
    AT_STORED_FIELD(AddTurnForceTrack, m_Point.x, 0x24, F32),
    AT_STORED_FIELD(AddTurnForceTrack, m_Point.y, 0x28, F32),
    AT_STORED_FIELD(AddTurnForceTrack, m_Point.z, 0x2C, F32),
};
const StoredField kGrappleReleaseFields[] = {AT_STORED_FIELD(TargetGrappleReleaseTrack, m_bReleaseBoth, 0x18, S32)};
const StoredField kAttackTimerFields[] = {AT_STORED_FIELD(AttackTimerResetTrack, m_fSeconds, 0x18, F32)};

// Speech of a ped cancelled by a blow: the reason and the priority the
// speech queue is given.
constexpr int kSpeechCancelReason = 2;
constexpr int kSpeechCancelPriority = 25;
constexpr int kHitVolumeTable = 1;

// The hit record of a ped's own context; null when it has none.
HitRecord* VictimHitRecord(CPed* ped) {
    // This is the victim's context, not the node's. For TargetDamageTrack the two belong to
    // different peds.
    ActionContext* own = ped != nullptr ? ped->GetContext() : nullptr;
    return own != nullptr ? own->m_pHitRecord : nullptr;
}

// Turns a vector from the ped's space into world space.
CVector ToWorld(const CPed& ped, const CVector& local) {
    CMatrix transform;
    ped.GetTransform(&transform);
    // Only the 3x3 part is applied, so the ped's position is not added to the vector.
    return Multiply3x3(transform, local);
}

// What a push acts on: the vehicle the ped rides, else the ped.
CPhysical& PushedBody(CPed& ped) {
    // A rider is not pushed out of the vehicle: the vehicle takes the whole push.
    if (CVehicle* vehicle = ped.m_pMyVehicle.Get()) return *vehicle;
    return ped;
}

// These tracks use the ped without a check of their own; one without a ped
// does nothing and says so once per class.
std::atomic<bool> s_ForceWithoutPed{false}, s_TurnForceWithoutPed{false}, s_DeathWithoutPed{false};

}  // namespace

AT_TRACK_LAYOUT(DamageTrack, kDamageFields);
// Adds nothing to the record; its parent link goes to DamageTrack's layout, which lists the three
// damage fields.
const StoredLayout TargetDamageTrack::s_StoredLayout{&DamageTrack::s_StoredLayout, nullptr, 0, kStoredSize};
AT_TRACK_LAYOUT(HandleDamageTrack, kHandleDamageFields);
AT_TRACK_LAYOUT(FallingDamageTrack, kFallingDamageFields);
AT_TRACK_LAYOUT(FallingDamageHandleTrack, kFallingHandleFields);
AT_TRACK_LAYOUT(DeathTrack, kDeathFields);
AT_TRACK_LAYOUT(AddForceTrack, kAddForceFields);
AT_TRACK_LAYOUT(AddTurnForceTrack, kAddTurnForceFields);
AT_TRACK_LAYOUT(TargetGrappleReleaseTrack, kGrappleReleaseFields);
AT_TRACK_LAYOUT(AttackTimerResetTrack, kAttackTimerFields);
const StoredLayout HoldStateTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};

ActionTreeName DamageTrack::m_MembersClassName("DamageTrack");
ActionTreeName TargetDamageTrack::m_MembersClassName("TargetDamageTrack");
ActionTreeName HandleDamageTrack::m_MembersClassName("HandleDamageTrack");
ActionTreeName FallingDamageTrack::m_MembersClassName("FallingDamageTrack");
ActionTreeName FallingDamageHandleTrack::m_MembersClassName("FallingDamageHandleTrack");
ActionTreeName DeathTrack::m_MembersClassName("DeathTrack");
ActionTreeName AddForceTrack::m_MembersClassName("AddForceTrack");
ActionTreeName AddTurnForceTrack::m_MembersClassName("AddTurnForceTrack");
ActionTreeName TargetGrappleReleaseTrack::m_MembersClassName("TargetGrappleReleaseTrack");
ActionTreeName AttackTimerResetTrack::m_MembersClassName("AttackTimerResetTrack");
ActionTreeName HoldStateTrack::m_MembersClassName("HoldStateTrack");

// Damage over time

void DamageTrack::Reset() {
    // The -1 defaults mean that the hit record is left alone: Begin writes a hit value only from 0
    // up, Deal a counter only above 0.
    m_bKeepNodeAlive = 0;
    m_fDamage = 0.0f;
    m_fHitValue = -1.0f;
    m_nHitCounter = -1;
}

CPed* DamageTrack::Victim() const { return conditionpeds::Ped(m_pContext); }

// The context has to be stored before Victim is called, since Victim reads it. Clearing the two
// progress values lets the same track run again from the start.
bool DamageTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_fDealt = 0.0f;
    m_fElapsed = 0.0f;
    if (m_fHitValue >= 0.0f) {
        if (HitRecord* record = VictimHitRecord(Victim())) record->m_fHitValue = m_fHitValue;
    }
    return false;
}

// The victim must not be null; Update and End check it first. The amount is added to m_fDealt,
// from which both work out what is still owed.
void DamageTrack::Deal(CPed* victim, float amount) {
    // The record gets the counter less one: 3 is written as 2. A counter of 0 or below writes
    // nothing.
    if (m_nHitCounter > 0) {
        if (HitRecord* record = VictimHitRecord(victim)) record->m_nHitByte = static_cast<int8_t>(m_nHitCounter - 1);
    }
    // The second argument is the node's own ped, which for a plain DamageTrack is the victim
    // itself and for TargetDamageTrack the ped holding it.
    victim->DamagePedNoReaction(amount, conditionpeds::Ped(m_pContext));
    m_fDealt += amount;
}

bool DamageTrack::Update(float dt) {
    CPed* victim = Victim();
    if (victim == nullptr) return false;
    // A negative end time means no duration, so the whole amount falls due at once. A later End
    // then finds nothing left and deals 0.
    if (m_fTimeEnd < 0.0f) {
        Deal(victim, m_fDamage - m_fDealt);
        return false;
    }
    const float remaining = m_fTimeEnd - m_fTimeStart - m_fElapsed;
    // A window that ends before it starts is given up on the first update; the elapsed test keeps
    // a running track from ending here.
    if (remaining < 0.0f && m_fElapsed == 0.0f) return false;
    // A step that reaches the end deals nothing here: End deals the rest.
    const float step = remaining > dt ? (m_fDamage - m_fDealt) * (dt / remaining) : 0.0f;
    Deal(victim, step);
    m_fElapsed += dt;
    return true;
}

bool DamageTrack::End() {
    CPed* victim = Victim();
    if (victim == nullptr) return false;
    // A node left before the end time keeps what was dealt and drops the rest.
    const ActionController* controller = m_pContext != nullptr ? m_pContext->m_pController : nullptr;
    if (m_fTimeEnd >= 0.0f && controller != nullptr && controller->m_fNodeTime < m_fTimeEnd) return false;
    // Subtracting what was dealt makes the total come to m_fDamage, however the updates were
    // split.
    Deal(victim, m_fDamage - m_fDealt);
    return false;
}

void TargetDamageTrack::Reset() {
    DamageTrack::Reset();
    m_bKeepNodeAlive = 0;
    m_fHitValue = -1.0f;
}

// Looked up afresh at each call, so damage follows the present grapple target and stops while
// there is none. m_fDealt carries on across a change of target.
CPed* TargetDamageTrack::Victim() const {
    CPed* ped = conditionpeds::Ped(m_pContext);
    return ped != nullptr ? ped->GetGrappleTarget() : nullptr;
}

// The hit just taken

void HandleDamageTrack::Reset() {
    m_fScale = 1.0f;
    m_bPlayHitSound = 1;
    m_bUnused = 1;
}

// Silences the ped, plays the hit sound and deals the pending damage, in that order. The damage is
// read from the context's record and scaled by m_fScale.
bool HandleDamageTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    CPropAnim* prop = context != nullptr ? context->m_PropAnim.Get() : nullptr;
    HitRecord* record = context != nullptr ? context->m_pHitRecord : nullptr;
    if (ped != nullptr) {
        if (!ped->m_PedFlags.Get(kPedFlagInteractionsDisabled))
            SpeechManager::RemoveAllSpeechForPed(ped, kSpeechCancelReason, kSpeechCancelPriority);
        SoundLoopQueue::RemoveInterruptedSoundLoopItems(ped, false);
    }
    CPed* hitter = record != nullptr ? record->m_Hitter.Get() : nullptr;
    if (m_bPlayHitSound != 0) {
        if (ped == nullptr && prop == nullptr) return false;
        const CVector& at = ped != nullptr ? ped->GetPosition() : prop->GetPosition();
        // The sound is for peds only: a context with a prop stays silent, even when it also has a
        // ped.
        if (prop == nullptr && record != nullptr && gpScreamer != nullptr) {
            const CVector raised(at.x, at.y, at.z + 0.5f);
            // Going through 32 unsigned bits keeps a negative id from filling the upper half of
            // the 64-bit one: -1 becomes 4294967295.
            const uint64_t sound = static_cast<uint32_t>(record->m_HitSound[1]);
            // The null test matters when there is no player ped either, as two nulls would compare
            // equal and count as the player's hit.
            gpScreamer->PlaySound(sound, &raised, kHitVolumeTable, hitter != nullptr && hitter == FindPlayerPed());
        }
    }
    if (record == nullptr) return false;
    const float damage = m_fScale * record->m_fDamagePending;
    // A ped takes the damage ahead of a prop. The prop's amount is cut to a whole number, so 7.9
    // becomes 7 and anything under 1 becomes 0.
    if (ped != nullptr) {
        ped->DamagePedNoReaction(damage, hitter);
    } else if (prop != nullptr) {
        prop->DamageProp(record->m_HitPosition, static_cast<int>(damage), hitter);
    }
    return false;
}

// Falling

void FallingDamageTrack::Reset() {
    m_bStartFromZero = 1;
    m_fExtraDamage = 0.0f;
    m_fMaximum = -1.0f;
    m_fDamagePerMetre = 0.0f;
    m_Mode = 0;
    m_fDamageSoFar = 0.0f;
    m_fStartHeight = 0.0f;
    m_StartPosition = CVector();
}

// The height counts from the last ground the ped stood on, not from where it is now. With
// m_bStartFromZero at 0 the damage still pending is carried on, so falls in several parts add up.
bool FallingDamageTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    m_fStartHeight = ped->m_fLastGroundHeight;
    m_StartPosition = ped->GetPosition();
    m_fDamageSoFar = m_bStartFromZero != 0 ? 0.0f : ped->m_fPendingFallDamage;
    // A negative extra is ignored and never lowers the total.
    if (m_fExtraDamage >= 0.0f) m_fDamageSoFar += m_fExtraDamage;
    return false;
}

bool FallingDamageTrack::Update(float) { return conditionpeds::Ped(m_pContext) != nullptr; }

// Leaves the result on the ped without hurting it; FallingDamageHandleTrack deals it. With 5 so
// far, 2 per metre and a drop from 10 to 4, the damage is 5 + 2 x 6 = 17, or 15 under a maximum of
// 15.
bool FallingDamageTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    float damage = m_fDamageSoFar;
    if (m_Mode != kNoHeightDamage) damage += m_fDamagePerMetre * (m_fStartHeight - ped->GetPosition().z);
    // Both limits, 0 and the maximum, apply only when the maximum is positive; the default of -1
    // turns them off.
    if (m_fMaximum > 0.0f) damage = damage < 0.0f ? 0.0f : damage > m_fMaximum ? m_fMaximum : damage;
    ped->m_fPendingFallDamage = damage;
    // The fall is credited to the ped itself until the handling track clears it.
    ped->m_pFallDamageCredit = ped;
    return false;
}

bool FallingDamageHandleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    if (!ped->m_bNoDamageOnNextFall)
        ped->DamagePedNoReaction(ped->m_fPendingFallDamage * m_fScale, ped->m_pFallDamageCredit);
    // The exemption is used up by one fall. Clearing the pending damage and credit as well, dealt
    // or not, keeps them out of the next fall.
    ped->m_bNoDamageOnNextFall = false;
    ped->m_fPendingFallDamage = 0.0f;
    ped->m_pFallDamageCredit = nullptr;
    return false;
}

// Death, forces, grapples and timers

bool DeathTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) {
        SayOnce(s_DeathWithoutPed, "Death: a node without a ped cannot die; the track does nothing");
        return false;
    }
    ped->OnDeath(m_bFirstArgument != 0, false);
    return false;
}

void AddForceTrack::Reset() {
    m_Force = CVector();
    m_bWorldSpace = 0;
}

bool AddForceTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) {
        SayOnce(s_ForceWithoutPed, "AddForce: a node without a ped has nothing to push; the track does nothing");
        return false;
    }
    // A world-space force is used as stored; otherwise it turns with the ped, also when its
    // vehicle is what gets pushed.
    const CVector force = m_bWorldSpace != 0 ? m_Force : ToWorld(*ped, m_Force);
    PushedBody(*ped).ApplyMoveForce(force);
    return false;
}

void AddTurnForceTrack::Reset() {
    m_Force = CVector();
    m_Point = CVector();
}

bool AddTurnForceTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) {
        SayOnce(s_TurnForceWithoutPed, "AddTurnForce: a node without a ped has nothing to turn; the track does nothing");
        return false;
    }
    // The point is turned like the force, so it is an offset in the ped's space and not a place in
    // the world.
    PushedBody(*ped).ApplyTurnForce(ToWorld(*ped, m_Force), ToWorld(*ped, m_Point));
    return false;
}

bool TargetGrappleReleaseTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    CPed* partner = ped != nullptr ? ped->GetGrappleTarget() : nullptr;
    if (partner == nullptr) return false;
    // The partner lets go only if it holds this very ped; a grapple with someone else is kept. The
    // link is compared before the ped's own is released.
    if (m_bReleaseBoth != 0 && partner->GetGrappleTarget() == ped) partner->ReleaseGrappleTarget();
    ped->ReleaseGrappleTarget();
    return false;
}

bool AttackTimerResetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // A negative or unreadable time counts as none: a float beyond the
    // 32-bit range has no conversion.
    const float ms = m_fSeconds * 1000.0f;
    // 1.5 s gives 1500 ms. The cap 4294967040 is the largest float below 2^32, so anything from
    // there up is held to a value that still converts. A NaN fails the first comparison and gives
    // 0.
    const uint32_t ago = ms > 0.0f ? (ms < 4294967040.0f ? static_cast<uint32_t>(ms) : 4294967040u) : 0u;
    ped->GetPedMemory()->RecordAttackTime(ago);
    return false;
}
