/*
 * Plays, starts and stops game sounds on behalf of action tree nodes. Begin keeps the context,
 * from which the tracks read the owner ped, prop, hit record, animation or parametric value they
 * need. The plain and the positionless cue play straight from Begin, while the three tracks
 * derived from SoundTrack only arm themselves there and call the shared playSound from Update once
 * their own condition comes true. playSound finds a position, may turn the cue into a footstep or
 * a splash, and otherwise hands it to gpScreamer. The loop, emitter and bike tracks change outside
 * state once, in Begin, and nothing here undoes that when the node ends.
 */
#include "game/actiontree/tracks/SoundTracks.h"

#include <cstring>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/GlobalName.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimTrack.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/core/GameAudio.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/physics/Physical.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/world/HitRecord.h"
#include "game/world/World.h"

namespace {

// The offsets are those of the stored node data and must agree with the numbers beside the members
// in the header. The context pointer at 44 is run-time state and so has no entry.
const StoredField kSoundFields[] = {
    AT_STORED_FIELD(SoundTrack, m_fVolume, 24, F32),
    AT_STORED_FIELD(SoundTrack, m_SoundName, 28, String),
    AT_STORED_FIELD(SoundTrack, m_nVolumeTable, 32, S32),
    AT_STORED_FIELD(SoundTrack, m_bSurfaceSound, 36, S32),
    AT_STORED_FIELD(SoundTrack, m_bPlayFlag, 40, S32),
};
// A derived track lists its own fields alone, from 48 on, where SoundTrack's stored size ends; the
// base fields come in through the derived layout macro below.
const StoredField kParametricFields[] = {
    AT_STORED_FIELD(SoundParametricTrack, m_fNumerator, 48, F32),
    AT_STORED_FIELD(SoundParametricTrack, m_fDivisor, 52, F32),
};
const StoredField kDialogFields[] = {AT_STORED_FIELD(DialogSoundFXTrack, m_fDelay, 48, F32)};
const StoredField kRecycleFields[] = {
    AT_STORED_FIELD(SoundRecycleTrack, m_fTriggerTime, 48, F32),
    AT_STORED_FIELD(SoundRecycleTrack, m_nAnimId, 52, U32),
};
const StoredField k2DFields[] = {AT_STORED_FIELD(SoundTrack2D, m_SoundName, 24, String)};
const StoredField kLoopFields[] = {
    AT_STORED_FIELD(SoundLoopTrack, m_fVolume, 24, F32),
    AT_STORED_FIELD(SoundLoopTrack, m_nAction, 28, S32),
    AT_STORED_FIELD(SoundLoopTrack, m_nVolumeTable, 32, S32),
    AT_STORED_FIELD(SoundLoopTrack, m_bOnProp, 36, S32),
    AT_STORED_FIELD(SoundLoopTrack, m_bOnOwner, 40, S32),
    AT_STORED_FIELD(SoundLoopTrack, m_bOwnerIsLoopPed, 44, S32),
    AT_STORED_FIELD(SoundLoopTrack, m_LoopName, 48, String),
};
const StoredField kEmitterFields[] = {
    AT_STORED_FIELD(EmitterEnableTrack, m_EmitterName, 24, String),
    AT_STORED_FIELD(EmitterEnableTrack, m_bEnable, 28, S32),
};
const StoredField kBikeStateFields[] = {AT_STORED_FIELD(BikeSoundStateTrack, m_nState, 24, S32)};

// The façade's kind of sound for every cue these tracks play.
constexpr int kSoundTrackVolumeType = 6;
constexpr int kShopBellVolumeTable = 2;
constexpr float kSoundAboveOwner = 0.5f;
// How far an animation's time must jump back to count as a wrap.
constexpr float kSoundWrapSlack = 0.2f;
// The default loop's volume table when it is at no one.
constexpr int kLooseSoundLoopTable = 2;

// A null name matches nothing, which keeps strcmp from being called with null.
bool SoundNameIs(const char* name, const char* what) { return name != nullptr && std::strcmp(name, what) == 0; }

// A door opening into a store (or in one) rings the shop's bell.
void RingShopBellFor(CPropAnim& prop, int volumeByte) {
    if (!prop.IsDoor()) return;
    prop.PreActionTreeUsage();
    // Playing the cue on a door is not enough: the bell rings only while the door's own action
    // controller is in its Opening node.
    if (!prop.m_ActionController.IsPlaying(GlobalName::Opening, true, true)) return;
    // The area behind the door decides. A door without a trigger gives -1, and then the current
    // area is judged instead, so a door inside a store rings as well.
    const int leadsTo =
        prop.m_pTrigger != nullptr ? theAreaTransitionManager().GetTeleportAreaCode(prop.m_pTrigger) : -1;
    const bool store = leadsTo != -1 ? AreaTransitionManager::AreaIsAStore(static_cast<signed char>(leadsTo))
                                     : AreaTransitionManager::AreaIsAStore(static_cast<signed char>(CGameState::currArea));
    if (!store || gpScreamer == nullptr) return;
    MARROWFEN_TRACE("SoundTrack::ShopBell", leadsTo);
    // The bell sounds at the door with the cue's own volume byte but a fixed volume table, so a
    // quiet door cue gives a quiet bell.
    gpScreamer->PlaySound(cSfxAudioManager::GetSfxID("ShopBell"), &prop.GetPosition(), kShopBellVolumeTable, nullptr,
                          0, static_cast<uint8_t>(volumeByte), 0, 0, nullptr, nullptr, kSoundTrackVolumeType, false, 1.0f, 0, 0);
}

}  // namespace

AT_TRACK_LAYOUT(SoundTrack, kSoundFields);
AT_DERIVED_TRACK_LAYOUT(SoundParametricTrack, SoundTrack, kParametricFields);
AT_DERIVED_TRACK_LAYOUT(DialogSoundFXTrack, SoundTrack, kDialogFields);
AT_DERIVED_TRACK_LAYOUT(SoundRecycleTrack, SoundTrack, kRecycleFields);
AT_TRACK_LAYOUT(SoundTrack2D, k2DFields);
AT_TRACK_LAYOUT(SoundLoopTrack, kLoopFields);
// Written out by hand because the track has no stored fields of its own: a null table with a count
// of 0 on top of Track's layout.
const StoredLayout CleanupDeadSoundLoopsTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
AT_TRACK_LAYOUT(EmitterEnableTrack, kEmitterFields);
AT_TRACK_LAYOUT(BikeSoundStateTrack, kBikeStateFields);
ActionTreeName SoundTrack::m_MembersClassName("SoundTrack");
ActionTreeName SoundParametricTrack::m_MembersClassName("SoundParametricTrack");
ActionTreeName DialogSoundFXTrack::m_MembersClassName("DialogSoundFXTrack");
ActionTreeName SoundRecycleTrack::m_MembersClassName("SoundRecycleTrack");
ActionTreeName SoundTrack2D::m_MembersClassName("SoundTrack2D");
ActionTreeName SoundLoopTrack::m_MembersClassName("SoundLoopTrack");
ActionTreeName CleanupDeadSoundLoopsTrack::m_MembersClassName("CleanupDeadSoundLoopsTrack");
ActionTreeName EmitterEnableTrack::m_MembersClassName("EmitterEnableTrack");
ActionTreeName BikeSoundStateTrack::m_MembersClassName("BikeSoundStateTrack");

// SoundTrack

void SoundTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fVolume = 1.0f;
    m_SoundName.SetString(nullptr);
    m_nVolumeTable = 1;
    m_bSurfaceSound = 0;
    m_bPlayFlag = 1;
}

bool SoundTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // The cue goes out once, as the node starts; the derived tracks override Begin so that this
    // call does not happen for them.
    playSound();
    return true;
}

int SoundTrack::VolumeByte(float volume) {
    // Clamped whole: taking the low byte alone would turn a volume past 2.0
    // quiet again and a negative one loud.
    const float scaled = volume * 127.0f;
    // The negated test also catches a volume that is not a number, which would fail a plain
    // "scaled <= 0" and reach the cast. A volume of 0.5 scales to 63.5 and is cut to 63; 1.0 and
    // above give 127.
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 127.0f ? 127 : static_cast<int>(scaled);
}

void SoundTrack::playSound() {
    const char* name = m_SoundName.GetString();
    // The groaning cue is never played from a node.
    if (name == nullptr || SoundNameIs(name, "GROANER")) return;
    const int volume = VolumeByte(m_fVolume);
    uint32_t id = cSfxAudioManager::GetSfxID(name);

    // The owner ped comes before the prop: the prop's position and the shop bell are considered
    // only when the context yields no ped. With neither, position stays null and the cue is played
    // without one.
    CPed* owner = conditionpeds::Ped(m_pContext);
    CPropAnim* prop = m_pContext != nullptr ? m_pContext->m_PropAnim.Get() : nullptr;
    CVector at;
    const CVector* position = nullptr;
    if (owner != nullptr) {
        at = owner->GetPosition();
        // Ped cues sound half a unit above the ped's position; prop cues use the prop's position
        // as it is.
        at.z += kSoundAboveOwner;
        position = &at;
    } else if (prop != nullptr) {
        at = prop->GetPosition();
        position = &at;
        RingShopBellFor(*prop, volume);
    }

    if (m_bSurfaceSound != 0) {
        // A surface cue that TextureMapSFX accepts is played as a footstep on whatever the ped
        // stands on, and the method ends there. The track's volume, play flag and player mark have
        // no part in that path.
        if (cSfxAudioManager::TextureMapSFX(id) && owner != nullptr) {
            FootstepWalker walker;
            walker.position = owner->GetPosition();
            walker.height = owner->GetPosition().z;
            walker.surface = owner->m_nSurfaceTypeStandingOn;
            walker.player = owner == FindPlayerPed();
            MARROWFEN_TRACE("SoundTrack::SurfaceSound", id, m_nVolumeTable);
            GameAudio().PlayFootStep(id, walker, m_nVolumeTable);
            return;
        }
        // For a surface cue not played as a footstep, a rider whose vehicle is in liquid gets a
        // splash in place of the bike crash. Other cues keep their id.
        const CVehicle* vehicle = owner != nullptr && owner->IsInVehicle() ? owner->m_pMyVehicle.Get() : nullptr;
        if (vehicle != nullptr && (vehicle->m_nPhysicsFlagsA & CPhysical::kPfaInLiquid) != 0 &&
            id == cSfxAudioManager::GetSfxID("Bike_Crash"))
            id = cSfxAudioManager::GetSfxID("Dive_Splash");
    }

    const CPed* hitter = m_pContext != nullptr && m_pContext->m_pHitRecord != nullptr
                             ? m_pContext->m_pHitRecord->m_Hitter.Get()
                             : nullptr;
    // The cue counts as the player's when he is the owner or when he dealt the hit recorded in the
    // context, so a victim's cue from the player's blow is marked too.
    const bool byPlayer = (owner != nullptr && owner->IsPlayer()) || (hitter != nullptr && hitter->IsPlayer());
    MARROWFEN_TRACE("SoundTrack::playSound", name, m_nVolumeTable, volume, m_bPlayFlag != 0, byPlayer);
    // Tested this late because the footstep path above does not go through gpScreamer.
    if (gpScreamer == nullptr) return;
    gpScreamer->PlaySound(id, position, m_nVolumeTable, nullptr, 0, static_cast<uint8_t>(volume), 0, 0, nullptr,
                          nullptr, kSoundTrackVolumeType, m_bPlayFlag != 0, 1.0f, 0, byPlayer ? 1 : 0);
}

// SoundParametricTrack

void SoundParametricTrack::Reset() {
    // Unlike the plain cue, the volume table and both flags stay zero.
    m_bKeepNodeAlive = 0;
    // The base Reset is not called, since it would set the volume table and the play flag to 1.
    // The divisor defaults to 1 so that the threshold is defined, at 0, before any data is loaded.
    m_fVolume = 1.0f;
    m_SoundName.SetString(nullptr);
    m_nVolumeTable = 0;
    m_bSurfaceSound = 0;
    m_bPlayFlag = 0;
    m_fNumerator = 0.0f;
    m_fDivisor = 1.0f;
}

bool SoundParametricTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Starting below zero lets a threshold of 0 count as crossed on the first update, since 0 > -1
    // and 0 <= current for a value that is not negative.
    m_fLastValue = -1.0f;
    // So that a first crossing plays at once.
    m_fSincePlay = s_SoundParametricPlayFilterTime;
    return true;
}

bool SoundParametricTrack::Update(float dt) {
    m_fSincePlay += dt;
    // Without a context or a parametric value the current value reads as 0.
    const float current =
        m_pContext != nullptr && m_pContext->m_pParametricValue != nullptr ? *m_pContext->m_pParametricValue : 0.0f;
    const float threshold = m_fNumerator / m_fDivisor;
    // Only a rise through the threshold plays. With 1 / 4 = 0.25, a step from 0.2 to 0.3 plays,
    // the next from 0.3 to 0.4 does not, and the value must first fall below 0.25 to arm it again.
    if (threshold > m_fLastValue && threshold <= current && m_fSincePlay >= s_SoundParametricPlayFilterTime) {
        m_fSincePlay = 0.0f;
        playSound();
    }
    // Stored whether or not the cue played, so a crossing that falls inside the filter time is
    // dropped, not played late.
    m_fLastValue = current;
    return true;
}

// DialogSoundFXTrack

void DialogSoundFXTrack::Reset() {
    SoundTrack::Reset();
    m_fDelay = 0.0f;
}

bool DialogSoundFXTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Nothing is timed yet: the delay starts in Update, once the dialogue line is known to have
    // started.
    m_bWaiting = 1;
    m_nPlayTime = 0;
    return true;
}

bool DialogSoundFXTrack::Update(float) {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (m_bWaiting != 0) {
        const DialogLineTrack* line = DialogLineTrack::CurrentLine;
        // With no current line there is nothing to wait for, and the delay starts at once. A line
        // that exists but has not started holds the track here.
        if (line == nullptr || line->HasStarted()) {
            m_bWaiting = 0;
            // Seconds become game milliseconds: a delay of 1.5 seen at 10000 gives a play time of
            // 11500.
            m_nPlayTime = static_cast<uint32_t>(static_cast<float>(now) + m_fDelay * 1000.0f);
        }
        // Returning here even when the wait has just ended means that the cue plays on a later
        // update at the earliest, also with a delay of 0.
        return true;
    }
    if (now < m_nPlayTime) return true;
    playSound();
    // The cue is due once, so the track answers false after it instead of true.
    return false;
}

// SoundRecycleTrack

void SoundRecycleTrack::Reset() {
    SoundTrack::Reset();
    m_fTriggerTime = 0.0f;
    m_nAnimId = 0;
}

bool SoundRecycleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_pRenderObject = context != nullptr ? context->m_pRenderObject : nullptr;
    // The context's render object comes first, then the owner ped's, then the prop's. If all are
    // missing the pointer stays null and the first Update answers false.
    if (m_pRenderObject == nullptr) {
        if (CPed* owner = conditionpeds::Ped(context)) m_pRenderObject = owner->m_pAnimInstance;
        else if (CPropAnim* prop = context != nullptr ? context->m_PropAnim.Get() : nullptr)
            m_pRenderObject = prop->m_pAnimInstance;
    }
    return true;
}

bool SoundRecycleTrack::Update(float) {
    // The animation is looked up again on each update, so the track ends when the render object no
    // longer has it.
    const AM_AnimTrack* anim = m_pRenderObject != nullptr ? m_pRenderObject->GetAnimTrack(m_nAnimId) : nullptr;
    if (anim == nullptr) return false;
    const float previous = anim->m_aTrackers[0].m_fPrevTime;
    const float current = anim->m_aTrackers[0].m_fTime;
    const float trigger = m_fTriggerTime;
    // The range includes its start and leaves out its end, so two adjoining frames cannot both
    // claim the trigger. With a trigger of 1.0, the step 0.9 to 1.0 stays silent and 1.0 to 1.1
    // plays.
    bool play = previous <= trigger && trigger < current;
    // A small step back in time is not taken for a new pass. In a 2.0 second loop, going from 1.9
    // to 0.1 is a drop of 1.8 and counts.
    const bool wrapped = previous - current > kSoundWrapSlack;
    // Most frames neither pass the trigger nor wrap: the length is asked
    // only when one does.
    if (!play && !wrapped) return true;
    const float length = anim->GetAnimLength(0);
    if (length < 0.0f) return true;
    if (!play && wrapped) {
        // The animation wrapped: the trigger lies in the new pass's start
        // or the old pass's end.
        play = (trigger >= 0.0f && trigger <= current) || (previous <= trigger && trigger <= length);
    }
    if (play) playSound();
    return true;
}

// SoundTrack2D

void SoundTrack2D::Reset() {
    m_bKeepNodeAlive = 0;
    m_SoundName.SetString(nullptr);
}

bool SoundTrack2D::Begin(ActionContext* context) {
    m_pContext = context;
    const char* name = m_SoundName.GetString();
    if (name == nullptr) return true;
    MARROWFEN_TRACE("SoundTrack2D::Begin", name);
    // A null position and a fixed volume of 120: this cue has no stored volume or table of its own
    // to apply.
    if (gpScreamer != nullptr)
        gpScreamer->PlaySound(cSfxAudioManager::GetSfxID(name), nullptr, 1, nullptr, 0, 120, 0, 0, nullptr, nullptr,
                              kSoundTrackVolumeType, true, 1.0f, 0, 0);
    return true;
}

// SoundLoopTrack

void SoundLoopTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fVolume = 1.0f;
    m_nAction = kStart;
    m_nVolumeTable = 1;
    m_bOnProp = 0;
    m_bOnOwner = 0;
    m_bOwnerIsLoopPed = 1;
    m_LoopName.SetString(nullptr);
}

bool SoundLoopTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // An action other than start or stop leaves the loops untouched.
    if (m_nAction != kStart && m_nAction != kStop) return true;
    const bool start = m_nAction == kStart;
    const uint32_t id = cSfxAudioManager::ConvertFromString(m_LoopName.GetString());
    CPed* owner = conditionpeds::Ped(context);
    // The loop ped is handed over when a loop is added, separately from where the loop is placed;
    // removal does not use it.
    CEntity* loopPed = m_bOwnerIsLoopPed != 0 ? owner : nullptr;
    MARROWFEN_TRACE("SoundLoopTrack::Begin", m_nAction, m_bOnOwner != 0, m_bOnProp != 0);
    // Being on the owner wins over being on the prop when both switches are set. A stop must carry
    // the same switches as its start, because removal names the same ped or prop along with the
    // id.
    if (m_bOnOwner != 0) {
        if (start) SoundLoopQueue::AddSoundLoopItemPed(owner, id, m_nVolumeTable, loopPed);
        else SoundLoopQueue::RemoveSoundLoopItem(owner, nullptr, id);
    } else if (m_bOnProp != 0) {
        if (CPropAnim* prop = GetPropFromContext(context)) {
            if (start) SoundLoopQueue::AddSoundLoopItemProp(prop, id, m_nVolumeTable, loopPed);
            else SoundLoopQueue::RemoveSoundLoopItem(nullptr, prop, id);
        } else if (owner != nullptr) {
            if (start) SoundLoopQueue::AddSoundLoopItem(id, &owner->GetPosition(), m_nVolumeTable, loopPed);
            else SoundLoopQueue::RemoveSoundLoopItem(nullptr, nullptr, id);
        }
    } else {
        // A loop at no one ignores the track's stored volume table and uses the fixed one.
        if (start) SoundLoopQueue::AddSoundLoopItem(id, nullptr, kLooseSoundLoopTable, loopPed);
        else SoundLoopQueue::RemoveSoundLoopItem(nullptr, nullptr, id);
    }
    return true;
}

// CleanupDeadSoundLoopsTrack, EmitterEnableTrack, BikeSoundStateTrack

bool CleanupDeadSoundLoopsTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = conditionpeds::Ped(context);
    // Loops are dropped only for a ped that carries this flag; for others the track does nothing.
    if (owner != nullptr && owner->m_PedFlags.Get(kPedFlagDropSoundLoops))
        SoundLoopQueue::RemoveInterruptedSoundLoopItems(owner, false);
    return true;
}

bool EmitterEnableTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const char* name = m_EmitterName.GetString();
    // The emitter is addressed by the hash of its name, and a track without a name switches
    // nothing.
    if (name != nullptr) EmitterQueue::EnableEmitter(HashUCstring(name), m_bEnable != 0);
    return true;
}

void BikeSoundStateTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nState = 1;
}

bool BikeSoundStateTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = conditionpeds::Ped(context);
    CVehicle* vehicle = owner != nullptr && owner->IsInVehicle() ? owner->m_pMyVehicle.Get() : nullptr;
    // The type test must come before the cast, since the pedal sound state exists on CBike. On
    // foot or in another kind of vehicle nothing is set.
    if (vehicle != nullptr && vehicle->m_vehicleType == VEHICLE_TYPE_BIKE)
        static_cast<CBike*>(vehicle)->m_pedalSoundState = m_nState;
    return true;
}
