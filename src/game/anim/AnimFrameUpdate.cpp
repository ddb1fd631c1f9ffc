// The per-frame update of an animated object: its tracks advance, finished
// ones go, the layers blend into one pose with their weight sets (replaced
// tracks still fading weighed in), root motion goes out, events fire and the
// joint matrices are marked for building before the frame is drawn.
#include "base/Trace.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/AnimInterpolator.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimationManager.h"

namespace {

// Blended root motion reaches the object.
constexpr bool s_EnableMotion = true;

// No bounds check is made here, so callers compare i with m_nNodes first.
CAnimKeyFrame* Node(CAnimInterpolator* interp, int i) { return static_cast<CAnimKeyFrame*>(interp->GetFrame(i)); }

const AM_Hierarchy* HierarchyOf(const AM_RenObj* object) {
    return object->m_pModel != nullptr ? object->m_pModel->m_pHierarchy : nullptr;
}

// The weight a set gives the root joint of the track's current animation.
float RootWeight(const AM_WeightSet* set, const AM_AnimTrack* track) {
    const AM_Animation* a = track->GetCurAnimation(0);
    // Without a current animation joint 1 is used. The set must not be null, which both callers
    // test before calling.
    return set->GetWeight(static_cast<unsigned int>(a != nullptr ? a->GetRootJoint() : 1));
}

// Pose into the working pose q; blended over p unless q is p, after which
// later layers work in scratch slot 1.
void BlendInto(CAnimInterpolator* p, CAnimInterpolator*& q, float weight, const AM_WeightSet* set) {
    // The first pose of a frame is written straight into p, so its weight is ignored and it stands
    // in full. The call for it moves q to scratch slot 1, and each later pose is built there and
    // blended in with its weight. With weights 0.4 and then 0.25, only the 0.25 has an effect.
    if (q != p) {
        RV_AnimationManager::gAnimationManager.AnimInterpolatorBlend(p, p, q, weight, set);
    } else {
        q = RV_AnimationManager::gAnimationManager.ScratchInterpolator(1);
    }
}

// The tracks of a layer's blend-out stack weighed into the pose; returns
// their motion and whether any still fades (with the sum of their weights).
CVector WeighBlendOutStack(AM_RenObj* object, unsigned int layer, float w, CAnimInterpolator* p,
                           CAnimInterpolator*& q, bool& active, float& sum) {
    ListSL<AM_AnimTrack>& stack = object->m_aBlendOutStacks[layer];
    object->m_nFlags |= AM_RenObj::kWeighingBlendOut;
    // One more than the stack's limit. Should the list hold more, the rest stay in it and end up
    // behind the entries pushed back below.
    AM_AnimTrack* entries[AM_RenObj::s_MaxBlendOutStack + 1];
    int n = 0;
    while (n < AM_RenObj::s_MaxBlendOutStack + 1 && stack.Front() != nullptr) entries[n++] = stack.PopFront();
    for (int i = 0; i < n; ++i) {
        // Only tracks still fading count towards the sum and the flag; finished ones are still put
        // back and weighed in below.
        if (entries[i]->BlendOutUpdate()) {
            sum += entries[i]->m_fBlendAmount;
            active = true;
        }
    }
    // Back in their former order, oldest first, each weighed in as it goes.
    CVector k(0.0f, 0.0f, 0.0f);
    for (int i = n - 1; i >= 0; --i) {
        AM_AnimTrack* e = entries[i];
        stack.PushFront(e);
        CVector motion(0.0f, 0.0f, 0.0f);
        // A fading track's turn is dropped; only its motion is returned to the caller.
        CQuaternion turn(0.0f, 0.0f, 0.0f, 1.0f);
        e->UpdatePose(object, q, motion, turn);
        const float ew = e->m_fBlendAmount;
        BlendInto(p, q, ew, e->m_pWeightSet);
        if (e->m_pWeightSet != nullptr) {
            k = (1.0f - w) * k + (ew * RootWeight(e->m_pWeightSet, e)) * motion;
        } else {
            // A running mix in which each newer track covers part of the older ones. Motions of 2
            // at weight 0.5 and then 4 at weight 0.25 give first 1, then 0.75 * 1 + 0.25 * 4 =
            // 1.75.
            k = (1.0f - ew) * k + ew * motion;
        }
    }
    object->m_nFlags &= ~AM_RenObj::kWeighingBlendOut;
    return k;
}

}  // namespace

void AM_AnimHierarchyUpdateMatrices_Apply(CAnimHierarchy* hierarchy, CAnimInterpolator* interp) {
    if (hierarchy == nullptr || interp == nullptr || hierarchy->GetKeyFrames() == nullptr) return;
    // Only the nodes both sides have are copied; further key frames in the hierarchy keep their
    // earlier values.
    const int nodes = hierarchy->GetNumNodes() < interp->m_nNodes ? hierarchy->GetNumNodes() : interp->m_nNodes;
    for (int i = 0; i < nodes; ++i) {
        const CAnimKeyFrame* k = Node(interp, i);
        hierarchy->GetKeyFrames()[i].m_q = k->m_q;
        hierarchy->GetKeyFrames()[i].m_t = k->m_t;
    }
}

namespace {

void AnimStep(AM_RenObj* object, float dt, int onScreen, const CVector* rootOffset) {
    using M = RV_AnimationManager;
    // Done before any early return, so events gathered for one object are never still queued when
    // the next is stepped.
    M::gAnimationManager.ClearEvents();
    if (object == nullptr) return;
    if ((object->m_nFlags & AM_RenObj::kMayBlendOnScreen) == 0) onScreen = 0;
    // The first flag limits an object to one step per frame, however many times it is updated. An
    // attached object is left out altogether, which is why AddAttachment lifts that flag to pose a
    // late child.
    if (object->m_pModel == nullptr ||
        (object->m_nFlags & (AM_RenObj::kAnimatedThisFrame | AM_RenObj::kAttached)) != 0) {
        return;
    }
    if (HierarchyOf(object) != nullptr) {
        for (unsigned int layer = 0; layer < AM_RenObj::kLayers; ++layer) {
            AM_AnimTrack* track = object->m_apAnimTracks[layer];
            if (track == nullptr) {
                // With no current track to fade towards, the layer's fading tracks are dropped as
                // well.
                object->ClearBlendStack(layer);
                continue;
            }
            for (_IteratorSL it = object->m_aBlendOutStacks[layer].Begin(); !it.AtEnd(); ++it) {
                AM_AnimTrack* e = ListSL<AM_AnimTrack>::Get(it);
                // Replaced tracks keep advancing while they fade, so their motion does not freeze
                // during the blend; a finished one is no longer advanced.
                if (e->BlendOutUpdate()) e->Update(dt);
            }
            // A finished track leaves every layer but the first.
            if (!track->Update(dt) && layer > 0) M::gAnimationManager.RemoveAnimTrackFromRenObj(object, track, 0.0f);
        }
        object->UpdateIKEffectors(dt);
        if (onScreen != 0) {
            M::gAnimationManager.BlendAnimTracks(object, dt, rootOffset);
        } else {
            M::gAnimationManager.BlendAnimTracksOffScreen(object, dt);
        }
        // Fired after the blend, so handlers find the new root motion already written out. The
        // joint matrices have not been rebuilt at this point.
        if (M::gAnimationManager.EventCount() > 0) M::gAnimationManager.InvokeEvents(object);
    } else if ((object->m_nFlags & AM_RenObj::kAttached) == 0) {
        // Without a skeleton the attachments follow the object's frame.
        CFlagsBase::SetFlagAsBitfield(object->m_aDirtyJoints, 0, true);
    }
    // Set for objects without a skeleton too. It blocks a second step, and AddAttachment reads it
    // to tell whether a new attachment must be placed at once.
    object->m_nFlags |= AM_RenObj::kAnimatedThisFrame;
}

void PreRenderStep(AM_RenObj* object, float dt, int onScreen, const CVector* rootOffset) {
    if (object == nullptr) return;
    if ((object->m_nFlags & AM_RenObj::kMayBlendOnScreen) == 0) onScreen = 0;
    if (object->m_pModel == nullptr) return;
    // A pose that has been blended must also have its matrices built, so a stale object takes the
    // on-screen path whatever the caller passed.
    if ((object->m_nFlags & AM_RenObj::kMatricesStale) != 0) onScreen = 1;
    const bool hierarchy = HierarchyOf(object) != nullptr;
    if (hierarchy && onScreen != 0) {
        // Blending is off because AnimStep has already done it, and without force the matrices are
        // built only if they are stale.
        RV_AnimationManager::gAnimationManager.PreRender(object, dt, rootOffset, false, false);
    } else if ((object->m_nFlags & AM_RenObj::kAttached) == 0) {
        object->UpdateAttachmentPositions(dt, hierarchy ? 0 : 1);
    }
}

float OffsetZ(const CVector* offset) { return offset != nullptr ? offset->z : 0.0f; }

}  // namespace

// Trace points mark the entry calls whose order tests check.
void RV_AnimationManager::Update(AM_RenObj* object, float dt, int onScreen, const CVector* rootOffset) {
    MARROWFEN_TRACE("RV_AnimationManager::Update", dt, onScreen, OffsetZ(rootOffset));
    AnimStep(object, dt, onScreen, rootOffset);
    PreRenderStep(object, dt, onScreen, rootOffset);
}

void RV_AnimationManager::UpdateAnim(AM_RenObj* object, float dt, int onScreen, const CVector* rootOffset) {
    MARROWFEN_TRACE("RV_AnimationManager::UpdateAnim", dt, onScreen, OffsetZ(rootOffset));
    AnimStep(object, dt, onScreen, rootOffset);
}

void RV_AnimationManager::UpdatePreRender(AM_RenObj* object, float dt, int onScreen, const CVector* rootOffset) {
    MARROWFEN_TRACE("RV_AnimationManager::UpdatePreRender", dt, onScreen, OffsetZ(rootOffset));
    PreRenderStep(object, dt, onScreen, rootOffset);
}

// Builds the pose layer by layer in the object's own interpolator, each layer over those before
// it, and mixes root motion alongside. Returns 1 even when something it needs is missing and
// nothing was blended.
int RV_AnimationManager::BlendAnimTracks(AM_RenObj* object, float dt, const CVector* rootOffset) {
    if (object == nullptr || object->m_pAnimHierarchy == nullptr || HierarchyOf(object) == nullptr ||
        object->m_pInterpolator == nullptr) {
        return 1;
    }
    CVector total(0.0f, 0.0f, 0.0f);
    CQuaternion turn(0.0f, 0.0f, 0.0f, 1.0f);
    CAnimInterpolator* p = object->m_pInterpolator;
    // Starting with q equal to p tells BlendInto that nothing has been posed yet.
    CAnimInterpolator* q = p;
    for (unsigned int layer = 0; layer < AM_RenObj::kLayers; ++layer) {
        AM_AnimTrack* track = object->m_apAnimTracks[layer];
        if (track == nullptr) continue;
        const float w = track->m_fBlendAmount;
        const AM_WeightSet* set = track->m_pWeightSet;
        CVector stackMotion(0.0f, 0.0f, 0.0f);
        float sum = 0.0f;
        bool active = false;
        // The fading tracks are weighed in first so that the current track goes over them with its
        // own weight. At full weight it would hide them, so the stack is emptied instead.
        if (w < 1.0f && object->m_aBlendOutStacks[layer].GetCount() > 0) {
            stackMotion = WeighBlendOutStack(object, layer, w, p, q, active, sum);
        } else if (w >= 1.0f) {
            object->ClearBlendStack(layer);
        }
        CVector motion(0.0f, 0.0f, 0.0f);
        track->UpdatePose(object, q, motion, turn);
        BlendInto(p, q, w, set);
        // With tracks fading, the layer's motion is a mix of theirs and the current track's: at w
        // = 0.25, a stack motion of 4 and a track motion of 8 give 0.75 * 4 + 0.25 * 8 = 5. With
        // none fading, the track's motion is only scaled by w.
        motion = sum == 0.0f && !active ? w * motion : (1.0f - w) * stackMotion + w * motion;
        if (set != nullptr && track->GetCurAnimation(0) != nullptr) {
            // The set's root weight decides how much of the motion so far this layer replaces.
            // With w and the root weight both 0.5, r is 0.25, so a total of 8 and a layer motion
            // of 4 give 6 + 1 = 7. A layer without a set replaces the total outright.
            const float r = w * RootWeight(set, track);
            total = (1.0f - r) * total + r * motion;
        } else {
            total = motion;
        }
    }
    // A zero step, such as the one AddAttachment uses to pose a child, must not overwrite the
    // motion already written out.
    if (s_EnableMotion && dt > 0.0f) {
        if (object->m_pRootMotionOut != nullptr) *object->m_pRootMotionOut = total;
        if (object->m_pRootTurnOut != nullptr) *object->m_pRootTurnOut = turn;
    }
    // Added after the layers are blended, so no layer's weight scales it. Node 1 exists only when
    // there are at least two nodes.
    if (rootOffset != nullptr && p->m_nNodes > 1) Node(p, 1)->m_t += *rootOffset;
    if ((object->m_nFlags & AM_RenObj::kRootFollowsJoint) != 0 && object->m_pRootFrame != nullptr) {
        object->m_pRootFrame->m_world.pos = CVector(0.0f, 0.0f, 0.0f);
        object->m_pRootFrame->m_local.pos = CVector(0.0f, 0.0f, 0.0f);
    }
    AM_AnimHierarchyUpdateMatrices_Apply(object->m_pAnimHierarchy, p);
    // Only the key frames are new at this point; the flag makes PreRenderStep build the joint
    // matrices from them.
    object->m_nFlags |= AM_RenObj::kMatricesStale;
    return 1;
}

// Gathers root motion without building a pose, so the object still moves while its joints keep
// their last key frames.
int RV_AnimationManager::BlendAnimTracksOffScreen(AM_RenObj* object, float dt) {
    if (object == nullptr) return 1;
    const AM_Hierarchy* h = HierarchyOf(object);
    CVector total(0.0f, 0.0f, 0.0f);
    CQuaternion turn(0.0f, 0.0f, 0.0f, 1.0f);
    for (unsigned int layer = 0; layer < AM_RenObj::kLayers; ++layer) {
        AM_AnimTrack* track = object->m_apAnimTracks[layer];
        if (track == nullptr) continue;
        CVector motion(0.0f, 0.0f, 0.0f);
        track->UpdateMotionOnly(object, motion, turn);
        // The fades are dropped, not paused: if the object comes back on screen, its current
        // tracks show without them.
        object->ClearBlendStack(layer);
        if (layer == 0) {
            total = motion;
            continue;
        }
        const AM_WeightSet* set = track->m_pWeightSet;
        // A track without a set uses the hierarchy's first one, which LoadHXD always creates,
        // filled with weights of 1 if the file gave it none.
        if (set == nullptr && h != nullptr && h->m_numWeightSets > 0) set = &h->m_pWeightSets[0];
        const float w = set != nullptr ? set->GetWeight(0) : -1.0f;
        total = (1.0f - w) * total + w * motion;
    }
    if (dt > 0.0f && object->m_pRootMotionOut != nullptr) *object->m_pRootMotionOut = total;
    object->m_nFlags |= AM_RenObj::kMotionOnlyDone;
    return 1;
}

// Builds the joint matrices if they are stale or force is set, blending first when asked. Returns
// 0 only when there is no object or no animation hierarchy.
int RV_AnimationManager::PreRender(AM_RenObj* object, float dt, const CVector* rootOffset, bool blend, bool force) {
    if (object == nullptr || object->m_pAnimHierarchy == nullptr) return 0;
    const bool byParent = (object->m_nFlags & AM_RenObj::kUpdatedByParent) != 0;
    if ((object->m_nFlags & AM_RenObj::kMatricesStale) != 0 || force) {
        if (blend) BlendAnimTracks(object, dt, rootOffset);
        // Set again so that the build starts with the flag on even when force alone brought it
        // here.
        object->m_nFlags |= AM_RenObj::kMatricesStale;
        object->buildMatrixStackHierarchy();
        // Called after the build, so the callback sees finished joint matrices, and before
        // UpdatePostPreRender. Both are left out for an object its parent updates.
        if (!byParent && object->m_pPostAnimCallback != nullptr) {
            object->m_pPostAnimCallback(object, object->m_pUserData);
        }
    }
    if (!byParent) object->UpdatePostPreRender(dt);
    // From here on GetCurSocketOrientation uses the socket's own joint instead of joint 0.
    object->m_nFlags |= AM_RenObj::kPreRendered;
    return 1;
}
