/*
 * Plays animations on the prop of an action node, on an object attached to one of its sockets, or
 * through the parametric track. BeginProp finds the render object, turns a short name into a full
 * animation key, starts the track and saves the prop's always-animate flag; UpdateProp runs it by
 * game time or, for a mini cutscene, by the sound's play time; EndProp puts the flag back and
 * blends out upper layers. The render object is looked up again at each of these stages through
 * initRenderObject, which depends on m_pContext being set.
 */
#include "game/actiontree/tracks/PropAnimationTracks.h"

#include <cmath>
#include <cstring>

#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/PedMemory.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/peds/Ped.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

// Each table lists just the fields its own class adds; the offsets carry on after those of the
// base track.
const StoredField kPropAnimationFields[] = {
    AT_STORED_FIELD(PropAnimationTrack, m_ShortName, 92, String),
    AT_STORED_FIELD(PropAnimationTrack, m_bMiniCutscene, 96, S32),
};
const StoredField kPropAttachPropAnimationFields[] = {
    AT_STORED_FIELD(PropAttachPropAnimationTrack, m_Socket, 92, Name),
    AT_STORED_FIELD(PropAttachPropAnimationTrack, m_ShortName, 96, String),
    AT_STORED_FIELD(PropAttachPropAnimationTrack, m_bMiniCutscene, 100, S32),
};
const StoredField kPropAnimationParametricFields[] = {
    AT_STORED_FIELD(PropAnimationParametricTrack, m_ShortName, 100, String),
};

// The short name of a door's opening swing, which starts its area change.
constexpr const char* kPropAnimOpenName = "OPEN";

const AM_Hierarchy* PropAnimHierarchy(const AM_RenObj* object) {
    return object != nullptr && object->m_pModel != nullptr ? object->m_pModel->m_pHierarchy : nullptr;
}

// A new track the manager refused goes back to the pool instead of being
// lost from it.
void PropAnimPlayExclusive(AM_RenObj* object, int id, AM_AnimTrack* track, uint32_t flags, float rate, float blend) {
    RV_AnimationManager::gAnimationManager.PlayAnimExclusive(object, id, track, flags, rate, blend);
    // Without a new track there is nothing to hand back, though the play call above is still made.
    if (track == nullptr) return;
    for (AM_AnimTrack* placed : object->m_apAnimTracks)
        if (placed == track) return;
    track->Free();
}

// Whether the mini cutscene's sound has left its stream.
bool PropAnimCutsceneStreamFree() {
    // A stream that does not exist counts as free, so a looping cutscene can't wait for it
    // forever.
    const sndStream* stream = StreamManager::GetStream(StreamManager::kCutsceneStream);
    return stream == nullptr || stream->IsFree();
}

// The level data's placeholder trigger of slot 0 stands for no trigger.
bool PropAnimRealTrigger(const Trigger* trigger) {
    // With no trigger pool there is no placeholder to compare with, and any trigger that is not
    // null counts as real.
    const Trigger* placeholder = DATManager::ms_pTriggerPool != nullptr ? DATManager::ms_pTriggerPool->GetSlot(0) : nullptr;
    return trigger != nullptr && trigger != placeholder;
}

bool PropAnimHasText(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

AT_DERIVED_TRACK_LAYOUT(PropAnimationTrack, AnimationTrack, kPropAnimationFields);
AT_DERIVED_TRACK_LAYOUT(PropAttachPropAnimationTrack, AnimationTrack, kPropAttachPropAnimationFields);
AT_DERIVED_TRACK_LAYOUT(PropAnimationParametricTrack, AnimationParametricTrack, kPropAnimationParametricFields);
ActionTreeName PropAnimationTrack::m_MembersClassName("PropAnimationTrack");
ActionTreeName PropAttachPropAnimationTrack::m_MembersClassName("PropAttachPropAnimationTrack");
ActionTreeName PropAnimationParametricTrack::m_MembersClassName("PropAnimationParametricTrack");

// Gives -1 for a missing entity, object, model or socket, and also when the socket is found but
// its index was left at the all-ones start value.
int HelperGetSocketIndex(const CEntity* entity, unsigned int name) {
    const AM_RenObj* object = entity != nullptr ? entity->m_pAnimInstance : nullptr;
    if (object == nullptr || object->m_pModel == nullptr) return -1;
    unsigned int index = 0;
    if (object->m_pModel->GetSocket(name, &index) == nullptr || index == ~0u) return -1;
    return static_cast<int>(index);
}

// Builds the key of "model name/short name" from the model's stored hash, without needing the
// name's text: for a model named GATE, OPEN gives the key of GATE/OPEN. A prop without a model
// name hash falls back to the short name alone. shortName must not be null; the callers here check
// it first.
uint32_t PropAnimationNameKey(const CPropAnim* prop, const char* shortName) {
    const CBaseModelInfo* info = prop != nullptr ? CModelInfo::GetModelInfo(prop->m_nModelIndex) : nullptr;
    if (info == nullptr || info->m_nameHash == 0) return HashUCstring(shortName);
    // The key of a longer name goes on from the key of its start: the
    // cleared top bit only ever changes the top bit of what follows.
    uint32_t key = info->m_nameHash;
    key = HashUCstep(key, '/');
    for (const char* c = shortName; *c != '\0'; ++c) key = HashUCstep(key, *c);
    return key & 0x7FFFFFFFu;
}

// PropAnimationTrackBase

void PropAnimationTrackBase::initRenderObject() {
    // Read from the prop again on each call, so a render object that was replaced or removed is
    // not used from an old pointer.
    CPropAnim* prop = GetPropFromContext(m_pContext);
    m_pRenderObject = prop != nullptr ? prop->m_pAnimInstance : nullptr;
}

// False means there is no object with a hierarchy to play on. A missing animation still returns
// true, with m_AnimId at -1, and UpdateProp decides how long such a node lasts.
bool PropAnimationTrackBase::BeginProp(ActionContext* context, const char* shortName, bool miniCutscene) {
    Init();
    m_pContext = context;
    m_bSavedWordHeld = false;
    initRenderObject();
    const AM_Hierarchy* hierarchy = PropAnimHierarchy(m_pRenderObject);
    if (hierarchy == nullptr) return false;
    CPropAnim* prop = GetPropFromContext(context);
    if (PropAnimHasText(shortName)) {
        // A door the player is at, leading into another area, starts the
        // change as it opens, not once it is open.
        CPropAnim* own = context != nullptr ? context->m_PropAnim.Get() : nullptr;
        const CPed* player = FindPlayerPed();
        // His interaction target is the prop a use condition chose for him
        // (his target prop), or the one his own targeting offers.
        const bool targeted = player != nullptr && (player->m_pTargetProp == own ||
                                                    player->m_PedMemory.m_InteractiveTarget.m_pEntity.Get() == own);
        // Both of the player's targets can be null, which would match a null own, so own is tested
        // as well. The name has to match in exact case, and the prop needs both a real trigger and
        // the area transition flag.
        if (own != nullptr && targeted &&
            std::strcmp(shortName, kPropAnimOpenName) == 0 && PropAnimRealTrigger(own->m_pTrigger) &&
            own->GetPropFlag(PropFlag::kAreaTransition))
            theAreaTransitionManager().SetTransitionTrigger(own->m_pTrigger);
        m_AnimId = GetAnimIDFromName(ActionTreeName::FromKey(PropAnimationNameKey(prop, shortName)), hierarchy);
    } else {
        m_AnimId = GetAnimIDFromName(m_AnimName, hierarchy);
    }
    // Leaves before anything is played or saved. m_bSavedWordHeld is still false here, so EndProp
    // won't touch the prop's flag.
    if (m_AnimId < 0) {
        m_AnimId = -1;
        return true;
    }

    uint32_t flags = m_PlayMode == kLoop ? 2u : 0u;
    const unsigned layer = LayerIndex();
    AM_AnimTrack* track = m_pRenderObject->GetAnimNewTrack(layer);
    if (track != nullptr && layer > 0) {
        // The hierarchy's records are the manager's; the track only points at
        // the weight set it blends by.
        AM_Hierarchy* h = const_cast<AM_Hierarchy*>(hierarchy);
        AM_WeightSet* set = nullptr;
        // The named weight set is tried first, then the one with key 0 if the name is unset or
        // unknown. Layer 0 does not get a weight set here.
        if (m_WeightSetName.GetString() != nullptr) set = h->GetWeightSet(m_WeightSetName.GetString(), nullptr);
        if (set == nullptr) set = h->GetWeightSet(0u);
        track->m_pWeightSet = set;
    }
    float blend = m_fBlendIn;
    // A blend of 0 sets flag 1, and any negative blend becomes exactly -1 without that flag: 0.2
    // passes as it is, -0.3 turns into -1. A mini cutscene overrides both with no blend and flag
    // 1, so a looping one ends up with flags 3.
    if (blend == 0.0f) flags |= 1u;
    if (blend < 0.0f) blend = -1.0f;
    if (miniCutscene) {
        blend = 0.0f;
        flags |= 1u;
    }
    m_bPlaying = 1;
    // The stored rate is scaled by the stat: 1.5 with a scale of 0.8 plays at 1.2. The cutscene
    // path works out its time from m_fPlayRate alone.
    m_fEffectiveRate = m_fPlayRate * StatScale();
    PropAnimPlayExclusive(m_pRenderObject, m_AnimId, track, flags, m_fEffectiveRate, blend);
    RV_AnimationManager::gAnimationManager.SetAnimTime(m_pRenderObject, track, 0, m_fStartTime, 0, 0);

    if (prop != nullptr) {
        // The old flag has to be read before it is forced on, or EndProp would restore the forced
        // value. It is saved even when nothing is forced, so EndProp also undoes changes made to
        // it in the meantime.
        m_bSavedAlwaysAnimate = prop->GetFlag(EF_ALWAYS_ANIMATE) ? 1 : 0;
        m_bSavedWordHeld = true;
        if (m_bForceAnimUpdate != 0) prop->SetFlag(EF_ALWAYS_ANIMATE, true);
    }
    return true;
}

bool PropAnimationTrackBase::UpdateProp(float dt, bool miniCutscene) {
    if (m_AnimId < 0) {
        // Nothing to play: a looping node waits on, the others end as an
        // animation that has played out.
        if (m_PlayMode == kLoop) return true;
        return AnimationTrack::Update(dt);
    }
    if (miniCutscene) return UpdateWithCutscene();
    return AnimationTrack::Update(dt);
}

// Sets the animation from the sound's clock instead of adding up frame times, so the picture can't
// drift from the sound. Until the sound is ready it returns true and leaves the animation where it
// is. It returns false when the object or its layer track is gone, or when playback is over.
bool PropAnimationTrackBase::UpdateWithCutscene() {
    if (!CCutsceneMgr::m_MiniSoundReady) return true;
    CCutsceneMgr::StartMiniCutscene();
    initRenderObject();
    if (m_pRenderObject == nullptr || m_pRenderObject->m_pModel == nullptr) return false;
    AM_AnimTrack* track = LayerTrack();
    if (track == nullptr) return false;
    // Milliseconds to seconds, then scaled: 2500 ms at rate 1.2 is 3.0 in the animation.
    float t = static_cast<float>(cSfxAudioManager::GetCutscenePlayTime()) / 1000.0f * m_fPlayRate;
    const float length = track->GetAnimLength(0);
    if (m_PlayMode == kLoop) {
        // For a length of 2, a time of 3 becomes 1, and 4 becomes 2 rather than 0. The stream is
        // only checked past the first full length, so a loop plays through at least once before
        // the end of the sound can stop it.
        if (length > 0.0f && t > length) {
            // Whole lengths off at once; a time on a length's end stays there.
            const float rest = std::fmod(t, length);
            t = rest > 0.0f ? rest : length;
            if (PropAnimCutsceneStreamFree()) return false;
        }
    } else if (length <= t) {
        return false;
    }
    RV_AnimationManager::gAnimationManager.SetAnimTime(m_pRenderObject, track, 0, t, 1, 1);
    // The zero time step applies the pose just set without moving the animation on by itself.
    RV_AnimationManager::gAnimationManager.Update(m_pRenderObject, 0.0f, 1, nullptr);
    return true;
}

// Clearing m_bSavedWordHeld keeps a second call from writing the old flag over a newer one. Only a
// track on a layer above 0 is removed, over m_fBlendOut; an animation on layer 0 is left for
// whatever plays next to replace.
bool PropAnimationTrackBase::EndProp(bool miniCutscene) {
    if (m_bSavedWordHeld) {
        if (CPropAnim* prop = GetPropFromContext(m_pContext)) prop->SetFlag(EF_ALWAYS_ANIMATE, m_bSavedAlwaysAnimate != 0);
        m_bSavedWordHeld = false;
    }
    if (miniCutscene) CCutsceneMgr::FinishMiniCutscene();
    initRenderObject();
    if (m_pRenderObject != nullptr && m_AnimId >= 0 && LayerIndex() > 0) {
        if (AM_AnimTrack* track = LayerTrack())
            RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(m_pRenderObject, track, m_fBlendOut);
    }
    return true;
}

// PropAnimationTrack

void PropAnimationTrack::Reset() {
    AnimationTrack::Reset();
    m_ShortName.SetString(nullptr);
    m_bMiniCutscene = 0;
}

// PropAttachPropAnimationTrack

void PropAttachPropAnimationTrack::Reset() {
    AnimationTrack::Reset();
    m_Socket = ActionTreeName();
    m_ShortName.SetString(nullptr);
    m_bMiniCutscene = 0;
    m_nSocket = -1;
}

// Goes from the prop's model to the socket, then to the first attachment that sits in it. If any
// link is missing the object stays null, and BeginProp then refuses to start.
void PropAttachPropAnimationTrack::initRenderObject() {
    m_pRenderObject = nullptr;
    CPropAnim* prop = GetPropFromContext(m_pContext);
    const AM_RenObj* parent = prop != nullptr ? prop->m_pAnimInstance : nullptr;
    if (parent == nullptr || parent->m_pModel == nullptr || m_nSocket < 0) return;
    const AM_Socket* socket = parent->m_pModel->GetSocketAt(m_nSocket);
    if (socket == nullptr) return;
    for (AM_Attachment* attachment : parent->m_Attachments) {
        if (attachment != nullptr && attachment->m_pSocket == socket) {
            m_pRenderObject = attachment->m_pObject;
            return;
        }
    }
}

// The socket index has to be found before BeginProp, whose object lookup relies on it. The parent
// prop still supplies the model name for the short name's key and carries the always-animate flag;
// only the hierarchy and the played track belong to the attached object.
bool PropAttachPropAnimationTrack::Begin(ActionContext* context) {
    CPropAnim* prop = GetPropFromContext(context);
    m_pParentObject = prop != nullptr ? prop->m_pAnimInstance : nullptr;
    m_nSocket = HelperGetSocketIndex(prop, m_Socket.GetValue());
    return BeginProp(context, m_ShortName.GetString(), m_bMiniCutscene != 0);
}

// PropAnimationParametricTrack

void PropAnimationParametricTrack::Reset() {
    AnimationParametricTrack::Reset();
    m_ShortName.SetString(nullptr);
}

void PropAnimationParametricTrack::initRenderObject() {
    CPropAnim* prop = GetPropFromContext(m_pContext);
    m_pRenderObject = prop != nullptr ? prop->m_pAnimInstance : nullptr;
}

// The full key is put into m_AnimName before the base Begin runs, so that it starts with the
// prop's own animation. Without a prop or a short name, m_AnimName is passed on unchanged.
bool PropAnimationParametricTrack::Begin(ActionContext* context) {
    const CPropAnim* prop = GetPropFromContext(context);
    if (prop != nullptr && PropAnimHasText(m_ShortName.GetString()))
        m_AnimName = ActionTreeName::FromKey(PropAnimationNameKey(prop, m_ShortName.GetString()));
    return AnimationParametricTrack::Begin(context);
}
