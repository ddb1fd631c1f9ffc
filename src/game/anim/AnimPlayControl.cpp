// Starting, replacing, stopping and positioning animations on the track
// layers of an animated render object.
#include "game/anim/AnimationManager.h"

namespace {

// The hierarchy the object plays; tracks reference its animations' groups,
// so it is reached writable.
AM_Hierarchy* HierarchyOf(const AM_RenObj* object) {
    // The null here stands for both a missing object or model and a model without a hierarchy, so
    // callers that report them apart test m_pModel again.
    if (object == nullptr || object->m_pModel == nullptr) return nullptr;
    return const_cast<AM_Hierarchy*>(object->m_pModel->m_pHierarchy);
}

// Only the current tracks are searched; a copy sitting on a blend-out stack gives -1, as does a
// track that belongs to another object.
int LayerOf(const AM_RenObj* object, const AM_AnimTrack* track) {
    for (int layer = 0; layer < AM_RenObj::kLayers; ++layer) {
        if (object->m_apAnimTracks[layer] == track) return layer;
    }
    return -1;
}

// Replaces the layer's current track by track: a looping one fades from the
// blend-out stack, the old track goes back to the pool.
void TakeLayer(AM_RenObj* object, AM_AnimTrack* track, int layer, bool fadeLoopingOnly) {
    AM_AnimTrack* current = object->m_apAnimTracks[layer];
    // A track that already holds the layer must stop here, or it would be freed below and then
    // stored again.
    if (current == track) return;
    if (current != nullptr) {
        const AM_AnimTracker& slot0 = current->m_aTrackers[0];
        const bool fades = !fadeLoopingOnly ||
                           (slot0.m_pAnimation != nullptr && (slot0.m_nFlags & AM_AnimTracker::kLooping) != 0);
        // With a null copy, ShiftActiveTracks clones whatever m_apAnimTracks holds for the layer.
        // It therefore has to run before the old track is freed and before the entry is
        // overwritten.
        if (fades) object->ShiftActiveTracks(static_cast<unsigned>(layer), nullptr);
        current->Free();
    } else {
        // The count of occupied layers grows only when an empty layer is filled; a replacement
        // leaves it as it was.
        ++object->m_nTracks;
    }
    object->m_apAnimTracks[layer] = track;
    track->m_nLayer = layer;
}

// The slots an operation on slot touches (-1 both).
template <typename F>
void ForSlots(AM_AnimTrack* track, int slot, F&& f) {
    // Slot 0 or 1 reaches that tracker alone. A value outside -1 to 1 matches nothing, so f is not
    // called.
    for (int s = 0; s < 2; ++s) {
        if (slot == -1 || slot == s) f(track->m_aTrackers[s]);
    }
}

}  // namespace

// Puts a track on a layer without choosing an animation for it. Layer -1 asks for the lowest empty
// one; a named layer that is already occupied keeps its track, which is only given the new weight
// set and blend. The results other than 0 each name the check that refused, and out is then null.
int RV_AnimationManager::AddAnimTrackToRenObj(AM_RenObj* object, AM_WeightSet* weightSet, AM_AnimTrack** out,
                                              float blendTime, float weight, int layer) {
    if (out != nullptr) *out = nullptr;
    if (object == nullptr || weightSet == nullptr || layer < -1 || layer >= AM_RenObj::kLayers) return 22;
    if (layer == -1 && object->m_nTracks >= AM_RenObj::kLayers) return 14;
    // -1 is the default weight and becomes 0; other values must lie in 0 to 1. The weight matters
    // only when there is a blend time, as the amount the blend starts from.
    if (weight == -1.0f) {
        weight = 0.0f;
    } else if (weight < 0.0f || weight > 1.0f) {
        return 2;
    }
    if (object->m_pModel == nullptr) return 11;
    const AM_Hierarchy* hierarchy = object->m_pModel->m_pHierarchy;
    if (hierarchy == nullptr) return 18;
    if (layer == -1) {
        for (int l = 0; l < AM_RenObj::kLayers && layer == -1; ++l) {
            if (object->m_apAnimTracks[l] == nullptr) layer = l;
        }
        if (layer == -1) return 1;
    }
    // Layer 0 takes the hierarchy's first weight set, or none, whatever the caller passed, and
    // never blends in. The caller's set must still be non-null to get past the first check.
    if (layer == 0) {
        weightSet = hierarchy->m_numWeightSets > 0 ? &hierarchy->m_pWeightSets[0] : nullptr;
        blendTime = 0.0f;
    }
    AM_AnimTrack* track = object->m_apAnimTracks[layer];
    if (track == nullptr) {
        track = object->GetAnimNewTrack(static_cast<unsigned>(layer));
        if (track == nullptr) return 16;
        object->m_apAnimTracks[layer] = track;
        ++object->m_nTracks;
    }
    track->m_pWeightSet = weightSet;
    if (blendTime == -1.0f) blendTime = weightSet != nullptr ? weightSet->m_fValue : 0.0f;
    // A track being added holds its blend time negated, while RemoveAnimTrackFromRenObj stores it
    // positive; the sign tells the two apart. With a blend time of 0.25 and weight -1, the amount
    // starts at 0 and the timer at -0.25. With a blend time of 0 the amount is 1 at once.
    if (blendTime != 0.0f) {
        track->m_fBlendAmount = weight;
        track->m_fBlendTimer = track->m_fBlendTime = -blendTime;
    } else {
        track->m_fBlendAmount = 1.0f;
        track->m_fBlendTimer = track->m_fBlendTime = 0.0f;
    }
    if (out != nullptr) *out = track;
    return 0;
}

// Settles which track a call works on, writing it back through the reference. A null track becomes
// the one on the lowest occupied layer, or a new one on layer 0 when the object has none. A track
// passed in is refused with 36 while its timer is positive, that is, while it is being removed.
int RV_AnimationManager::ConfirmTrackLayer(AM_RenObj* object, AM_AnimTrack*& track, int slot) {
    if (object == nullptr) return 22;
    if (track == nullptr) {
        for (int l = 0; l < AM_RenObj::kLayers && track == nullptr; ++l) track = object->m_apAnimTracks[l];
        if (track == nullptr) {
            track = object->GetAnimNewTrack(0);
            if (track == nullptr) return 16;
            object->m_apAnimTracks[0] = track;
            ++object->m_nTracks;
        }
    } else if (track->m_fBlendTimer > 0.0f) {
        return 36;
    }
    // Slot -1 passes, since it means both slots to the callers that accept it.
    return slot > 1 ? 4 : 0;
}

// Starts an animation in one slot of the track and makes that track current on its own layer.
// m_nLayer must already be set, as GetAnimNewTrack does, and unlike the stop and rate calls it
// takes no slot -1.
int RV_AnimationManager::PlayAnimBlend(AM_RenObj* object, int anim, AM_AnimTrack* track, uint32_t flags,
                                       float weight, int slot, float rate, float blendTime) {
    if (object == nullptr || track == nullptr || track->m_nLayer < 0 || track->m_nLayer >= AM_RenObj::kLayers) {
        return 22;
    }
    if (slot < 0 || slot > 1) return 4;
    AM_Hierarchy* hierarchy = HierarchyOf(object);
    if (object->m_pModel == nullptr) return 11;
    if (hierarchy == nullptr) return 18;
    // Checked before the layer changes, so a bad index leaves it as it was.
    if (anim < 0 || hierarchy->GetAnimation(static_cast<unsigned>(anim)) == nullptr) return 2;
    TakeLayer(object, track, track->m_nLayer, true);
    track->playAnimBlend(hierarchy, anim, flags, weight, slot, rate, blendTime);
    return 0;
}

// Plays in slot 0 at full weight, with slot 1 switched off and the mix at 0.
int RV_AnimationManager::PlayAnimExclusive(AM_RenObj* object, int anim, AM_AnimTrack* track, uint32_t flags,
                                           float rate, float blendTime) {
    // The result is not looked at, so a track on its way out can be played again. When no track
    // could be found or made, PlayAnimBlend answers 22 for the null.
    ConfirmTrackLayer(object, track, -1);
    const int result = PlayAnimBlend(object, anim, track, flags, 1.0f, 0, rate, blendTime);
    if (track != nullptr) {
        track->m_aTrackers[1].m_nFlags = 0;
        track->m_fMix = 0.0f;
    }
    return result;
}

int RV_AnimationManager::PlayTrack(AM_RenObj* object, AM_AnimTrack* track, unsigned int layer) {
    if (object == nullptr || track == nullptr || layer >= AM_RenObj::kLayers) return 22;
    // Whatever track is displaced here goes on fading, looping or not, unlike in PlayAnimBlend.
    TakeLayer(object, track, static_cast<int>(layer), false);
    return 0;
}

int RV_AnimationManager::RemoveAnimTrackFromRenObj(AM_RenObj* object, AM_AnimTrack* track, float blendTime) {
    if (object == nullptr || track == nullptr) return 22;
    const int layer = LayerOf(object, track);
    // A track that is on no layer counts as already removed.
    if (layer < 0) return 0;
    if (layer == 0) blendTime = 0.0f;
    // The default blend time is the weight set's; a whole-body track has
    // none and goes at once rather than counting a negative time.
    if (blendTime == -1.0f) blendTime = track->m_pWeightSet != nullptr ? track->m_pWeightSet->m_fValue : 0.0f;
    // With a blend time the track only starts to fade. It keeps its layer and its place in
    // m_nTracks, so a default of 0.3 from the weight set leaves the timer at 0.3 and returns.
    if (blendTime != 0.0f) {
        track->m_fBlendTimer = track->m_fBlendTime = blendTime;
        return 0;
    }
    // These are set before the shift so that the clone put on the blend-out stack carries full
    // amount and no running timer. The layer entry is cleared last, because ShiftActiveTracks does
    // nothing for an empty layer.
    track->m_fBlendAmount = 1.0f;
    track->m_fBlendTimer = track->m_fBlendTime = 0.0f;
    if (layer > 0) object->ShiftActiveTracks(static_cast<unsigned>(layer), nullptr);
    track->Free();
    object->m_apAnimTracks[layer] = nullptr;
    --object->m_nTracks;
    return 0;
}

// An out-of-range time is clamped and still applied, with 2 as the result: for a length of 2.0,
// asking for 2.5 stores 2.0.
int RV_AnimationManager::SetAnimTime(AM_RenObj* object, AM_AnimTrack* track, int slot, float time, int, int) {
    if (track == nullptr) {
        if (const int r = ConfirmTrackLayer(object, track, slot)) return r;
    }
    if (slot < 0 || slot > 1) return 4;
    AM_AnimTracker& tracker = track->m_aTrackers[slot];
    if (tracker.m_pAnimation == nullptr) return 30;
    const float length = tracker.m_pAnimation->m_fLength;
    int result = 0;
    if (time < 0.0f) {
        time = 0.0f;
        result = 2;
    } else if (time > length) {
        time = length;
        result = 2;
    }
    // Both times are set together, so that the jump leaves no span between the previous and the
    // current time.
    tracker.m_fTime = tracker.m_fPrevTime = time;
    return result;
}

// With a null track the lookup may put a new track on layer 0, so even this query can change the
// object.
int RV_AnimationManager::GetAnimTime(AM_RenObj* object, AM_AnimTrack* track, int slot, float* out) {
    if (track == nullptr) {
        if (const int r = ConfirmTrackLayer(object, track, slot)) return r;
    }
    if (slot < 0 || slot > 1) return 4;
    const AM_AnimTracker& tracker = track->m_aTrackers[slot];
    if (tracker.m_pAnimation == nullptr) return 30;
    if (out != nullptr) *out = tracker.m_fTime;
    return 0;
}

int RV_AnimationManager::SetAnimPlayRate(AM_RenObj* object, AM_AnimTrack* track, int slot, float rate) {
    if (const int r = ConfirmTrackLayer(object, track, slot)) return r;
    ForSlots(track, slot, [rate](AM_AnimTracker& t) { t.m_fRate = rate; });
    return 0;
}

// The result of the lookup is passed on but does not stop the work: a track that is fading out,
// refused with 36, is still halted. ContinueAnimation gives up in the same case.
int RV_AnimationManager::StopAnimation(AM_RenObj* object, AM_AnimTrack* track, int slot) {
    const int result = ConfirmTrackLayer(object, track, slot);
    if (track != nullptr) ForSlots(track, slot, [](AM_AnimTracker& t) { t.m_nFlags &= ~AM_AnimTracker::kPlaying; });
    return result;
}

int RV_AnimationManager::ContinueAnimation(AM_RenObj* object, AM_AnimTrack* track, int slot) {
    if (const int r = ConfirmTrackLayer(object, track, slot)) return r;
    ForSlots(track, slot, [](AM_AnimTracker& t) { t.m_nFlags |= AM_AnimTracker::kPlaying; });
    return 0;
}
