/*
 * Steers a ped's spine control from its action nodes by writing straight into the control that the
 * ped owns. One track gives it a target, one fades its strength out, and one switches it on with a
 * set of options. They share no state except that control, and each undoes its main effect in End:
 * the target is cleared, the strength goes back to full, or the enable count drops.
 */
#include "game/actiontree/tracks/SpineTracks.h"

#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/peds/Ped.h"

namespace {

const StoredField kSetTargetFields[] = {
    AT_STORED_FIELD(SpineControlSetTargetTrack, m_TargetKind, 24, S32),
    AT_STORED_FIELD(SpineControlSetTargetTrack, m_bFollow, 28, S32),
};
const StoredField kDisableFields[] = {AT_STORED_FIELD(SpineControlDisableTrack, m_fFadeSeconds, 24, F32)};
const StoredField kSpineControlFields[] = {
    AT_STORED_FIELD(SpineControlTrack, m_Butes, 24, Name),
    AT_STORED_FIELD(SpineControlTrack, m_bFollowCamera, 28, S32),
    AT_STORED_FIELD(SpineControlTrack, m_bFollowFacing, 32, S32),
    AT_STORED_FIELD(SpineControlTrack, m_bLastJointTakesRest, 36, S32),
    AT_STORED_FIELD(SpineControlTrack, m_bFastReacquire, 40, S32),
    AT_STORED_FIELD(SpineControlTrack, m_nTargetBone, 44, S32),
};

// The control is a member of the ped, so the pointer is good only as long as the ped is. Most
// callers therefore look it up again from the context on each call.
PedSpineControl* SpineOf(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr ? &ped->m_SpineControl : nullptr;
}

constexpr float kNoFade = 0.00001f;
constexpr float kSpinePi = 3.14159265f;

// Clears as well as sets, so an option left on by an earlier track does not linger; the other bits
// are kept. With bits 5 and bit 4, switching off gives 1.
void SetSpineBit(uint8_t& bits, uint8_t bit, bool on) { bits = on ? (bits | bit) : (bits & ~bit); }

}  // namespace

AT_TRACK_LAYOUT(SpineControlSetTargetTrack, kSetTargetFields);
AT_TRACK_LAYOUT(SpineControlDisableTrack, kDisableFields);
AT_TRACK_LAYOUT(SpineControlTrack, kSpineControlFields);
ActionTreeName SpineControlSetTargetTrack::m_MembersClassName("SpineControlSetTargetTrack");
ActionTreeName SpineControlDisableTrack::m_MembersClassName("SpineControlDisableTrack");
ActionTreeName SpineControlTrack::m_MembersClassName("SpineControlTrack");

void SpineControlSetTargetTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = 0.0f;
    m_fTimeEnd = -1.0f;
    m_TargetKind = 0;
    m_bFollow = 0;
}

bool SpineControlSetTargetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ped->m_SpineControl.SetTarget(ped->GetTargetByType(m_TargetKind, nullptr));
    return true;
}

// The target is looked up again only when following; otherwise the one found in Begin stays until
// End.
bool SpineControlSetTargetTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped != nullptr && m_bFollow != 0) ped->m_SpineControl.SetTarget(ped->GetTargetByType(m_TargetKind, nullptr));
    return true;
}

bool SpineControlSetTargetTrack::End() {
    if (PedSpineControl* spine = SpineOf(m_pContext)) spine->SetTarget(nullptr);
    return false;
}

void SpineControlDisableTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = 0.0f;
    m_fTimeEnd = -1.0f;
    m_fFadeSeconds = 0.5f;
}

// Follows half a cosine wave from 1 down to 0. With the default 0.5 seconds, 125 ms gives about
// 0.85, 250 ms gives 0.5, and from 500 ms on the weight is 0. A fade close to zero returns early,
// which also avoids dividing by it.
float SpineControlDisableTrack::WeightAt(uint32_t now) const {
    if (std::fabs(m_fFadeSeconds) <= kNoFade) return 0.0f;
    const float f = static_cast<float>(now - m_StartMs) / (1000.0f * m_fFadeSeconds);
    return f < 1.0f ? 0.5f + 0.5f * std::cos(kSpinePi * f) : 0.0f;
}

bool SpineControlDisableTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_StartMs = CTimer::m_snTimeInMilliseconds;
    PedSpineControl* spine = SpineOf(context);
    // Without a fade the strength drops at once instead of at the first Update.
    if (spine != nullptr && std::fabs(m_fFadeSeconds) <= kNoFade) spine->m_fStrength = 0.0f;
    return true;
}

bool SpineControlDisableTrack::Update(float) {
    if (PedSpineControl* spine = SpineOf(m_pContext)) spine->m_fStrength = WeightAt(CTimer::m_snTimeInMilliseconds);
    return true;
}

bool SpineControlDisableTrack::End() {
    // Full strength returns in one step; only the way out is faded.
    if (PedSpineControl* spine = SpineOf(m_pContext)) spine->m_fStrength = 1.0f;
    return false;
}

void SpineControlTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Butes = ActionTreeName();
    m_bFollowCamera = m_bFollowFacing = m_bLastJointTakesRest = m_bFastReacquire = 0;
    m_nTargetBone = 0;
}

bool SpineControlTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_pSpine = SpineOf(context);
    if (m_pSpine == nullptr) return true;
    PedSpineControl& spine = *m_pSpine;
    // The control counts its users, so overlapping tracks can each raise and lower it without
    // switching it off for one another.
    ++spine.m_nEnabled;
    spine.SetButes(m_Butes);
    SetSpineBit(spine.m_nFlags, PedSpineControl::kFlagFollowCamera, m_bFollowCamera != 0);
    SetSpineBit(spine.m_nFlags, PedSpineControl::kFlagFacingIntention, m_bFollowFacing != 0);
    // The field and the flag have different names here and on the next line; these calls are what
    // pairs them.
    SetSpineBit(spine.m_nFlags, PedSpineControl::kFlagCounterRotateArms, m_bLastJointTakesRest != 0);
    SetSpineBit(spine.m_nFlags, PedSpineControl::kFlagViewCone, m_bFastReacquire != 0);
    spine.m_nTargetJoint = m_nTargetBone;
    return true;
}

// The saved pointer is compared with the context's present control before it is used, so nothing
// is written through it if the ped is gone or has changed. Clearing it keeps a second End from
// lowering the count twice. The options, flags and joint stay as Begin left them.
bool SpineControlTrack::End() {
    // Only the control whose count this track raised is lowered.
    if (m_pSpine != nullptr && SpineOf(m_pContext) == m_pSpine) --m_pSpine->m_nEnabled;
    m_pSpine = nullptr;
    return false;
}
