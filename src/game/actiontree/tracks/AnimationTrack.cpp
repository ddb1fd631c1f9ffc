/*
 * Plays a named animation on one layer of a ped or prop, decides when it has ended, and takes
 * upper layers off again. Begin finds the render object, obtains a layer track, resolves the name
 * to an index and starts it; PlayStep then refreshes the rate and tests for the end, and its
 * result tells whether the track goes on. The dialogue variant reuses these steps but picks its
 * ped from the conversation and can hold the first frame until the line is spoken. A separate
 * track drops a ped's reference to an animation group.
 */
#include "game/actiontree/tracks/AnimationTrack.h"

#include <algorithm>

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/anim/AnimationManager.h"
#include "game/hud/ConversationSystem.h"
#include "game/peds/Ped.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/core/ModelIndices.h"

namespace {

const StoredField kAnimationFields[] = {
    AT_STORED_FIELD(AnimationTrack, m_AnimName, 24, Name),
    AT_STORED_FIELD(AnimationTrack, m_WeightSetName, 28, String),
    AT_STORED_FIELD(AnimationTrack, m_PlayMode, 32, S32),
    AT_STORED_FIELD(AnimationTrack, m_Layer, 36, S32),
    AT_STORED_FIELD(AnimationTrack, m_fStartTime, 40, F32),
    AT_STORED_FIELD(AnimationTrack, m_fEndTime, 44, F32),
    AT_STORED_FIELD(AnimationTrack, m_fPlayRate, 48, F32),
    AT_STORED_FIELD(AnimationTrack, m_fBlendIn, 52, F32),
    AT_STORED_FIELD(AnimationTrack, m_fBlendOut, 56, F32),
    AT_STORED_FIELD(AnimationTrack, m_bForceAnimUpdate, 60, S32),
    AT_STORED_FIELD(AnimationTrack, m_bMatchSpeed, 64, S32),
};
// Offsets count from the start of the whole record, so they begin after the base track's stored
// and run-time fields.
const StoredField kDialogAnimationFields[] = {
    AT_STORED_FIELD(DialogAnimationTrack, m_Participant, 92, S32),
    AT_STORED_FIELD(DialogAnimationTrack, m_bDontWait, 96, S32),
    AT_STORED_FIELD(DialogAnimationTrack, m_bPrePlayAndHold, 100, S32),
};
const StoredField kGroupReleaseFields[] = {
    AT_STORED_FIELD(AnimationGroupReleaseTrack, m_GroupName, 24, String),
};

// The joint whose travel measures an animation's speed.
constexpr int kSpeedJoint = 1;
// A matched rate never drops below this share of the animation's own.
constexpr float kMinMatchedRate = 0.8f;
constexpr float kTinySpeed = 0.00001f;

// Stat 20 as a factor: 100 gives 1.0, 80 gives 0.8. Without a ped, as for a prop, the rate is left
// alone.
float StatRate(const CPed* ped) { return ped != nullptr ? static_cast<float>(ped->GetStat(20)) / 100.0f : 1.0f; }

// A new track the manager refused (an animation the hierarchy lacks) goes
// back to the pool instead of being lost from it.
void PlayExclusive(AM_RenObj* object, int id, AM_AnimTrack* track, uint32_t flags, float rate, float blend) {
    RV_AnimationManager::gAnimationManager.PlayAnimExclusive(object, id, track, flags, rate, blend);
    if (track == nullptr) return;
    for (AM_AnimTrack* placed : object->m_apAnimTracks)
        if (placed == track) return;
    track->Free();
}

// Returns null if any link from object to model to hierarchy is missing, so callers need only one
// test before they play or look up anything.
const AM_Hierarchy* HierarchyOf(const AM_RenObj* object) {
    return object != nullptr && object->m_pModel != nullptr ? object->m_pModel->m_pHierarchy : nullptr;
}

}  // namespace

AT_DERIVED_TRACK_LAYOUT(AnimationTrack, Track, kAnimationFields);
AT_DERIVED_TRACK_LAYOUT(DialogAnimationTrack, AnimationTrack, kDialogAnimationFields);
AT_TRACK_LAYOUT(AnimationGroupReleaseTrack, kGroupReleaseFields);
ActionTreeName AnimationTrack::m_MembersClassName("AnimationTrack");
ActionTreeName DialogAnimationTrack::m_MembersClassName("DialogAnimationTrack");
ActionTreeName AnimationGroupReleaseTrack::m_MembersClassName("AnimationGroupReleaseTrack");

// AnimationTrack

void AnimationTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_AnimName = ActionTreeName();
    m_WeightSetName.SetString(nullptr);
    m_PlayMode = kOnceAndEnd;
    m_Layer = 0;
    m_fStartTime = 0.0f;
    m_fEndTime = -1.0f;
    m_fPlayRate = 1.0f;
    m_fBlendIn = -1.0f;
    m_fBlendOut = -1.0f;
    m_bForceAnimUpdate = 0;
    m_bMatchSpeed = 0;
}

// Clears the run-time state of an earlier run. An index of -1 means no animation was resolved, and
// CurrentRate relies on it to skip speed matching.
void AnimationTrack::Init() {
    m_bPlaying = 0;
    m_AnimId = -1;
    m_pRenderObject = nullptr;
}

CPed* AnimationTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

const AM_Hierarchy* AnimationTrack::Hierarchy() const { return HierarchyOf(m_pRenderObject); }

float AnimationTrack::StatScale() const { return StatRate(OwnerPed()); }

// The ped comes before the prop when the context has both. Begin, PlayStep and End each call this
// again instead of relying on the pointer from an earlier update.
void AnimationTrack::initRenderObject() {
    if (m_pContext == nullptr) return;
    if (CPed* ped = m_pContext->m_Ped.Get()) {
        m_pRenderObject = ped->m_pAnimInstance;
    } else if (CPropAnim* prop = m_pContext->m_PropAnim.Get()) {
        m_pRenderObject = prop->m_pAnimInstance;
    }
}

// Looks up a single hash through the manager's list interface. The index starts at -1, which
// callers read as not found; a missing hierarchy gives the same answer.
int AnimationTrack::GetAnimIDFromName(const ActionTreeName& name, const AM_Hierarchy* hierarchy) {
    if (hierarchy == nullptr) return -1;
    const unsigned hash = name.GetValue();
    int index = -1;
    RV_AnimationManager::gAnimationManager.GetAnimIndex(nullptr, &hash, &index, 1, hierarchy, 0);
    return index;
}

// The blend time stored with the animation itself, or -1 when the name cannot be resolved. It
// refreshes m_pRenderObject as a side effect.
float AnimationTrack::getAnimodsDefaultBlendValues() {
    initRenderObject();
    const AM_Hierarchy* hierarchy = HierarchyOf(m_pRenderObject);
    const int id = GetAnimIDFromName(m_AnimName, hierarchy);
    const AM_Animation* animation = id >= 0 ? hierarchy->GetAnimation(static_cast<unsigned>(id)) : nullptr;
    return animation != nullptr ? animation->m_fBlendTime : -1.0f;
}

void AnimationTrack::animNotFoundHandler(AM_AnimTrack* track) {
    m_bPlaying = 1;
    CPed* ped = OwnerPed();
    int id = 0;
    if (ped != nullptr && ped->m_pAnimInstance == m_pRenderObject) {
        // A model index not yet known (-1) is no rat.
        const bool rat = ped->m_bIsRat || (ped->m_nModelIndex >= 0 && ped->m_nModelIndex == MI_RATPED);
        id = GetAnimIDFromName(ActionTreeName(rat ? "RAT_PED/BASE" : "C_PLAYER/BASE"), HierarchyOf(m_pRenderObject));
    }
    PlayExclusive(m_pRenderObject, id, track, 0, StatRate(ped), -1.0f);
}

// The normal rate is m_fPlayRate times the stat factor, and each failed check falls back to it.
// With matching on, the joint's travel over one time step from m_fStartTime is compared with the
// ped's speed. The matched rate replaces the normal one and is not multiplied with it.
float AnimationTrack::CurrentRate(bool matchSpeed) const {
    const CPed* ped = OwnerPed();
    float rate = m_fPlayRate * StatRate(ped);
    const float step = CTimer::ms_fTimeStep;
    // A near-zero step, as when time stands still, would give both samples the same position and
    // no usable travel.
    if (!matchSpeed || ped == nullptr || !(step > kTinySpeed) || m_AnimId < 0) return rate;
    const AM_Hierarchy* hierarchy = HierarchyOf(m_pRenderObject);
    const AM_Animation* animation = hierarchy != nullptr ? hierarchy->GetAnimation(static_cast<unsigned>(m_AnimId)) : nullptr;
    if (animation == nullptr) return rate;
    CVector a, b;
    CQuaternion q;
    if (RV_AnimationManager::gAnimationManager.GetAnimFrame(animation, m_fStartTime, kSpeedJoint,
                                                            m_pRenderObject->m_pModel, &a, &q) != 0 ||
        RV_AnimationManager::gAnimationManager.GetAnimFrame(animation, m_fStartTime + step / 50.0f, kSpeedJoint,
                                                            m_pRenderObject->m_pModel, &b, &q) != 0)
        return rate;
    const float animSpeed = (b - a).Magnitude();
    const float pedSpeed = ped->m_vecMoveSpeed.Magnitude();
    // A joint travel of 0.10 and a ped speed of 0.15 give 1.5; a ped speed of 0.05 would give 0.5
    // and is raised to 0.8. A standing ped or a joint that does not move keeps the normal rate,
    // which also avoids dividing by almost zero.
    if (animSpeed > kTinySpeed && pedSpeed > kTinySpeed) rate = std::max(pedSpeed / animSpeed, kMinMatchedRate);
    return rate;
}

unsigned AnimationTrack::LayerIndex() const {
    // A layer outside the seven from data plays on the nearest one.
    return static_cast<unsigned>(std::clamp(m_Layer, 0, AM_RenObj::kLayers - 1));
}

AM_AnimTrack* AnimationTrack::LayerTrack() const {
    return m_pRenderObject != nullptr ? m_pRenderObject->GetAnimTrack(LayerIndex()) : nullptr;
}

// Fails only when there is no hierarchy to play from. An unknown animation name still counts as a
// start, because the fallback pose takes its place.
bool AnimationTrack::Begin(ActionContext* context) {
    Init();
    m_pContext = context;
    initRenderObject();
    if (HierarchyOf(m_pRenderObject) == nullptr) return false;
    const AM_Hierarchy* hierarchy = HierarchyOf(m_pRenderObject);
    const uint32_t loop = m_PlayMode == kLoop ? 2u : 0u;
    const unsigned layer = LayerIndex();
    AM_AnimTrack* track = m_pRenderObject->GetAnimNewTrack(layer);
    if (track != nullptr && layer > 0) {
        // The hierarchy's records are the manager's; the track only points at
        // the weight set it blends by.
        AM_Hierarchy* h = const_cast<AM_Hierarchy*>(hierarchy);
        AM_WeightSet* set = nullptr;
        // An upper layer uses the named weight set, or set 0 when the name is empty or not found.
        // Layer 0 is given no set here.
        if (m_WeightSetName.GetString() != nullptr) set = h->GetWeightSet(m_WeightSetName.GetString(), nullptr);
        if (set == nullptr) set = h->GetWeightSet(0u);
        track->m_pWeightSet = set;
    }
    m_AnimId = GetAnimIDFromName(m_AnimName, hierarchy);
    if (m_AnimId == -1) {
        animNotFoundHandler(track);
    } else {
        uint32_t flags = loop;
        float blend = m_fBlendIn;
        // A blend-in of exactly 0 adds a flag of its own, while any negative value, such as -0.5,
        // is passed on as plain -1.
        if (blend == 0.0f) flags |= 1u;
        if (blend < 0.0f) blend = -1.0f;
        m_bPlaying = 1;
        m_fEffectiveRate = CurrentRate(m_bMatchSpeed != 0);
        PlayExclusive(m_pRenderObject, m_AnimId, track, flags, m_fEffectiveRate, blend);
        RV_AnimationManager::gAnimationManager.SetAnimTime(m_pRenderObject, track, 0, m_fStartTime, 0, 0);
    }
    CPed* ped = OwnerPed();
    // The flag's earlier state is saved so that End can put it back; simply clearing it would undo
    // a setting made elsewhere.
    if (ped != nullptr && m_bForceAnimUpdate != 0) {
        m_bSavedAlwaysAnimate = ped->GetFlag(EF_ALWAYS_ANIMATE) ? 1 : 0;
        ped->SetFlag(EF_ALWAYS_ANIMATE, true);
    }
    return true;
}

// A negative end time means the animation's full length. With lengthBound, an end beyond the
// length is ignored as well: end 3.0 on a length of 2.0 finishes at 2.0, but without lengthBound
// only at 3.0.
bool AnimationTrack::ReachedEnd(float t, float length, bool lengthBound) const {
    const bool validEnd = m_fEndTime >= 0.0f && (!lengthBound || m_fEndTime <= length);
    return validEnd ? t >= m_fEndTime : t >= length;
}

// Returns false when the node should no longer be kept by this track: the render object or layer
// track is gone, or a kOnceAndEnd animation has finished. A held animation goes on returning true
// after it stops.
bool AnimationTrack::PlayStep(float dt, bool lengthBound) {
    initRenderObject();
    if (HierarchyOf(m_pRenderObject) == nullptr) return false;
    // Loops skip this block, so they have no end here and keep the rate set in Begin.
    if (m_bPlaying != 0 && m_PlayMode != kLoop) {
        AM_AnimTrack* track = LayerTrack();
        if (track == nullptr) return false;
        // Worked out again on each update, since the ped's stat and speed can change during play.
        m_fEffectiveRate = CurrentRate(m_bMatchSpeed != 0);
        RV_AnimationManager::gAnimationManager.SetAnimPlayRate(m_pRenderObject, track, 0, m_fEffectiveRate);
        float now = 0.0f;
        RV_AnimationManager::gAnimationManager.GetAnimTime(m_pRenderObject, track, 0, &now);
        // Looks one step ahead, so the end is noticed in the update that would cross it. At 0.98
        // with a step of 0.03 and a length of 1.0, t is 1.01 and the animation counts as finished.
        const float t = now + dt * m_fEffectiveRate;
        if (ReachedEnd(t, track->GetAnimLength(0), lengthBound)) {
            m_bPlaying = 0;
            if (m_PlayMode == kOnceAndHold)
                RV_AnimationManager::gAnimationManager.StopAnimation(m_pRenderObject, track, -1);
        }
    }
    return !(m_bPlaying == 0 && m_PlayMode == kOnceAndEnd);
}

bool AnimationTrack::Update(float dt) { return PlayStep(dt, true); }

// Only upper layers are removed, with m_fBlendOut; the animation on layer 0 stays until something
// else replaces it.
bool AnimationTrack::End() {
    initRenderObject();
    if (m_pRenderObject == nullptr) return false;
    if (LayerIndex() > 0) {
        if (AM_AnimTrack* track = LayerTrack())
            RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(m_pRenderObject, track, m_fBlendOut);
    }
    CPed* ped = OwnerPed();
    if (ped != nullptr && m_bForceAnimUpdate != 0) ped->SetFlag(EF_ALWAYS_ANIMATE, m_bSavedAlwaysAnimate != 0);
    return true;
}

// DialogAnimationTrack

void DialogAnimationTrack::Reset() {
    AnimationTrack::Reset();
    m_bKeepNodeAlive = 0;
    m_Participant = 0;
    m_bDontWait = 0;
    m_bPrePlayAndHold = 1;
}

// The two special selectors are tested first; any other value is an index into the conversation.
// The result may be null, for example when the owner has no grapple target.
CPed* DialogAnimationTrack::Participant(ActionContext* context, int selector) {
    CPed* owner = conditionpeds::Ped(context);
    if (selector == kOwnerSelector) return owner;
    if (selector == kGrappleSelector) return owner != nullptr ? owner->GetGrappleTarget() : nullptr;
    return g_ConversationSystem.GetPed(selector);
}

// No current line counts as nothing to wait for, so a track used outside a dialogue starts at once
// instead of waiting forever.
bool DialogAnimationTrack::LineNotYetSpeaking() {
    return DialogLineTrack::CurrentLine != nullptr && !DialogLineTrack::CurrentLine->HasStarted();
}

// Replaces the context's own ped with the chosen participant. A missing participant clears the
// pointer, so an old one is not used.
void DialogAnimationTrack::initRenderObject() {
    CPed* ped = Participant(m_pContext, m_Participant);
    m_pRenderObject = ped != nullptr ? ped->m_pAnimInstance : nullptr;
}

// Returns true even if the early start failed; PlayStep tests for the hierarchy again once the
// wait is over. Without m_bPrePlayAndHold nothing plays until Update starts it.
bool DialogAnimationTrack::Begin(ActionContext* context) {
    Init();
    m_pContext = context;
    m_bStarted = 0;
    if (m_bPrePlayAndHold != 0) {
        AnimationTrack::Begin(context);
        // Held at its start frame until the line begins.
        if (m_pRenderObject != nullptr)
            if (AM_AnimTrack* track = LayerTrack())
                RV_AnimationManager::gAnimationManager.StopAnimation(m_pRenderObject, track, -1);
    }
    return true;
}

// Returns true while waiting, so the track stays alive until the line speaks. Then it either
// resumes the held animation or begins it now, exactly once, and the normal step follows in the
// same update.
bool DialogAnimationTrack::Update(float dt) {
    if (m_bStarted == 0) {
        if (m_bDontWait == 0 && LineNotYetSpeaking()) return true;
        if (m_bPrePlayAndHold != 0) {
            initRenderObject();
            if (m_pRenderObject != nullptr)
                if (AM_AnimTrack* track = LayerTrack())
                    RV_AnimationManager::gAnimationManager.ContinueAnimation(m_pRenderObject, track, -1);
        } else {
            AnimationTrack::Begin(m_pContext);
        }
        m_bStarted = 1;
    }
    return AnimationTrack::Update(dt);
}

bool DialogAnimationTrack::End() { return AnimationTrack::End(); }

// AnimationGroupReleaseTrack

void AnimationGroupReleaseTrack::Reset() { m_bKeepNodeAlive = 0; }

// Returns false only when no group name is set. A missing ped, hierarchy or group just means there
// is nothing to release and counts as done.
bool AnimationGroupReleaseTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const char* name = m_GroupName.GetString();
    if (name == nullptr) return false;
    CPed* ped = conditionpeds::Ped(context);
    const AM_Hierarchy* hierarchy = ped != nullptr ? HierarchyOf(ped->m_pAnimInstance) : nullptr;
    if (hierarchy == nullptr) return true;
    int group = -1;
    AM_Hierarchy* h = const_cast<AM_Hierarchy*>(hierarchy);
    // The group index must be checked for a negative value before it is cast to unsigned below.
    if (h->GetAnimGroup(name, &group) == nullptr || group < 0) return true;
    const int index = CStreaming::GetGlobalIndexFromAGRIndex(h, static_cast<unsigned>(group));
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
    // The reference is dropped only when the group is fully loaded and no load of it is in
    // progress; otherwise it is left as it is.
    if (info != nullptr && info->IsLoaded() && !CStreaming::IsModelLoading(index)) ped->RemoveAnimGroupReference(group);
    return true;
}
