/*
 * Gives speed bands to motion tracks. LocomotionAnimationNewTrack turns its stored fields into a
 * gait entry, adds it to the motion track held by the context and plays that track if its layer
 * does not have it yet, so several bands can gather on one motion track. Its Update passes on
 * requests for a cycle time. AnimationLocoSyncTrack shares the band fields but creates a motion
 * track of its own, which End takes off again on layers above zero.
 */
#include "game/actiontree/tracks/LocomotionBandTracks.h"

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/AnimationCycleInfo.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/LocomotionTrack.h"
#include "game/anim/AnimModels.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/motion/MotionTrack.h"
#include "game/peds/Ped.h"

namespace {

const StoredField kBandFields[] = {
    AT_STORED_FIELD(LocomotionAnimationNewTrack, m_Animation, 24, Name),
    AT_STORED_FIELD(LocomotionAnimationNewTrack, m_fLowerBound, 28, F32),
    AT_STORED_FIELD(LocomotionAnimationNewTrack, m_fGait[0], 32, F32),
    AT_STORED_FIELD(LocomotionAnimationNewTrack, m_fGait[1], 36, F32),
    AT_STORED_FIELD(LocomotionAnimationNewTrack, m_fGait[2], 40, F32),
    AT_STORED_FIELD(LocomotionAnimationNewTrack, m_fGait[3], 44, F32),
};
const StoredField kLocoSyncFields[] = {
    AT_STORED_FIELD(AnimationLocoSyncTrack, m_WeightSet, 52, String),
    AT_STORED_FIELD(AnimationLocoSyncTrack, m_Layer, 56, S32),
    AT_STORED_FIELD(AnimationLocoSyncTrack, m_fBlendIn, 60, F32),
    AT_STORED_FIELD(AnimationLocoSyncTrack, m_fBlendOut, 64, F32),
};

}  // namespace

AT_TRACK_LAYOUT(LocomotionAnimationNewTrack, kBandFields);
AT_DERIVED_TRACK_LAYOUT(AnimationLocoSyncTrack, LocomotionAnimationNewTrack, kLocoSyncFields);
ActionTreeName LocomotionAnimationNewTrack::m_MembersClassName("LocomotionAnimationNewTrack");
ActionTreeName AnimationLocoSyncTrack::m_MembersClassName("AnimationLocoSyncTrack");

void LocomotionAnimationNewTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_Animation = ActionTreeName();
    m_fLowerBound = 0.0f;
    for (float& g : m_fGait) g = -1.0f;
}

AM_GaitEntry LocomotionAnimationNewTrack::MakeBand() const {
    AM_GaitEntry band;
    band.m_Name = m_Animation;
    // The entry's m_fAngle carries the band's lower bound here.
    band.m_fAngle = m_fLowerBound;
    for (int i = 0; i < 4; ++i) band.m_Markers.m[i] = m_fGait[i];
    return band;
}

bool LocomotionAnimationNewTrack::Begin(ActionContext* context) {
    m_pContext = context;
    AM_MotionTrack* motion = context != nullptr ? context->m_pMotionTrack : nullptr;
    if (motion == nullptr) return true;
    // An eleventh band is not kept; the track is still played.
    motion->AddGaitEntry(MakeBand());
    // The ped's render object as it is now; the context's copy may be older.
    CPed* ped = context->m_Ped.Get();
    // The context's object is used only when the ped is gone.
    AM_RenObj* object = ped != nullptr ? ped->m_pAnimInstance : context->m_pRenderObject;
    if (object == nullptr) return true;
    const auto* locomotion = dynamic_cast<const LocomotionTrack*>(motion->GetLocomotion());
    // Layer 0 is used when the motion track's locomotion is missing or is not a LocomotionTrack.
    // The range test that follows guards the array index.
    const int layer = locomotion != nullptr ? locomotion->m_Layer : 0;
    if (layer < 0 || layer >= AM_RenObj::kLayers) return true;
    AM_AnimTrack* current = object->m_apAnimTracks[layer];
    // The first band puts the motion track on its layer; a later band finds it there and has only
    // its entry to add.
    if (current == motion) return true;
    context->m_bMotionTrackHanded = true;
    // A motion track that is about to be replaced is set to full blend with no time left, so that
    // a half-finished blend-in is not carried into the change.
    if (AM_MotionTrack::Is(current)) {
        current->m_fBlendAmount = 1.0f;
        current->m_fBlendTimer = 0.0f;
    }
    RV_AnimationManager::gAnimationManager.PlayTrack(object, motion, static_cast<unsigned>(layer));
    return true;
}

bool LocomotionAnimationNewTrack::Update(float) {
    if (m_pContext == nullptr || m_pContext->m_pMotionTrack == nullptr) return true;
    AnimationCycleInfo* info = m_pContext->m_pCycleInfo;
    // Zero is a valid request and a negative value means none. A request of 0.25 sets the cycle
    // time to 0.25, then the slot becomes -1 so that the next update does not apply it again.
    if (info != nullptr && info->m_CycleValues[0] >= 0.0f) {
        m_pContext->m_pMotionTrack->SetCycleTime(info->m_CycleValues[0]);
        info->m_CycleValues[0] = -1.0f;
    }
    return true;
}

void AnimationLocoSyncTrack::Reset() {
    LocomotionAnimationNewTrack::Reset();
    m_WeightSet.SetString(nullptr);
    m_Layer = 0;
    m_fBlendIn = -1.0f;
    m_fBlendOut = -1.0f;
}

bool AnimationLocoSyncTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_pMotion = nullptr;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pAnimInstance == nullptr) return true;
    // Tested before the motion track is created, so an invalid layer leaves nothing to clean up.
    if (m_Layer < 0 || m_Layer >= AM_RenObj::kLayers) return true;
    AM_MotionTrack* motion = AM_MotionTrack::Create();
    if (motion == nullptr) return true;
    AM_RenObj* object = ped->m_pAnimInstance;
    motion->SetOwner(ped);
    // A stored 0.2 is used as it is; the default of -1 takes the shared locomotion blend time.
    motion->SetBlendInTime(m_fBlendIn >= 0.0f ? m_fBlendIn : LocomotionTrack::s_LocomotionAnimationBlend);
    motion->AddGaitEntry(MakeBand());
    // Layers above zero get a weight set: the named one if it is found, otherwise the hierarchy's
    // set 0. Layer 0 is played without one being assigned.
    if (m_Layer > 0 && object->m_pModel != nullptr && object->m_pModel->m_pHierarchy != nullptr) {
        auto* hierarchy = const_cast<AM_Hierarchy*>(object->m_pModel->m_pHierarchy);
        AM_WeightSet* set = nullptr;
        if (const char* name = m_WeightSet.GetString()) set = hierarchy->GetWeightSet(name, nullptr);
        if (set == nullptr) set = hierarchy->GetWeightSet(0u);
        motion->m_pWeightSet = set;
    }
    RV_AnimationManager::gAnimationManager.PlayTrack(object, motion, static_cast<unsigned>(m_Layer));
    // Recorded only once the track is playing, so a null pointer tells End that there is nothing
    // to remove.
    m_pMotion = motion;
    return true;
}

bool AnimationLocoSyncTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    // A motion track on layer 0 is left in place. Any negative blend-out is passed on as -1, while
    // 0 is kept.
    if (m_Layer > 0 && m_pMotion != nullptr && ped != nullptr && ped->m_pAnimInstance != nullptr)
        RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(ped->m_pAnimInstance, m_pMotion,
                                                                         m_fBlendOut >= 0.0f ? m_fBlendOut : -1.0f);
    m_pMotion = nullptr;
    return true;
}
