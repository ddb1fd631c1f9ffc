/*
 * Turns action nodes into single audio commands, each issued from Begin. Stream tracks hash their
 * name and go to the streamed emitter manager at priority 2, and otherwise go to music player 0 or
 * the mini cutscene's sound. Preloading and playing can be split over two tracks, which meet only
 * in the player's own state. The ambience, camera fade and cutscene tracks just set flags on
 * shared audio objects, so their effect outlasts the node until something sets the flag again.
 */
#include "game/actiontree/tracks/MusicStreamTracks.h"

#include "game/anim/CutsceneMgr.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeType.h"
#include "game/core/ZipHashFile.h"
#include "game/weapons/PropAnim.h"

namespace {

// Offsets and types have to match the stored data: the loader fills the members from these tables.
// Run-time members such as m_pContext are left out.
const StoredField kSoundStreamFields[] = {
    AT_STORED_FIELD(SoundStreamTrack, m_nAction, 24, S32),
    AT_STORED_FIELD(SoundStreamTrack, m_fVolume, 28, F32),
    AT_STORED_FIELD(SoundStreamTrack, m_nFlag, 32, U32),
    AT_STORED_FIELD(SoundStreamTrack, m_nPriority, 36, S32),
    AT_STORED_FIELD(SoundStreamTrack, m_StreamName, 40, String),
};
const StoredField kPreloadStreamFields[] = {
    AT_STORED_FIELD(SoundPreloadStreamTrack, m_fVolume, 24, F32),
    AT_STORED_FIELD(SoundPreloadStreamTrack, m_bFlag, 28, S32),
    AT_STORED_FIELD(SoundPreloadStreamTrack, m_StreamName, 32, String),
    AT_STORED_FIELD(SoundPreloadStreamTrack, m_bMiniCutscene, 36, S32),
    AT_STORED_FIELD(SoundPreloadStreamTrack, m_nPriority, 40, S32),
};
const StoredField kPlayPreloadFields[] = {AT_STORED_FIELD(PlayPreloadStreamTrack, m_nPriority, 24, S32)};
const StoredField kStreamFadeoutFields[] = {AT_STORED_FIELD(SoundStreamFadeoutTrack, m_nUnused, 24, S32)};
const StoredField kTimedBankFields[] = {
    AT_STORED_FIELD(SoundTimedBankLoadTrack, m_BankName, 24, String),
    AT_STORED_FIELD(SoundTimedBankLoadTrack, m_nTimeMs, 28, S32),
};
const StoredField kFadeWithCameraFields[] = {
    AT_STORED_FIELD(SoundFadeWithCameraTrack, m_bFollow, 24, S32),
    AT_STORED_FIELD(SoundFadeWithCameraTrack, m_bEffectTypes, 28, S32),
    AT_STORED_FIELD(SoundFadeWithCameraTrack, m_bMusicType, 32, S32),
};
const StoredField kMusicInCutscenesFields[] = {
    AT_STORED_FIELD(MusicAllowPlayDuringCutscenesTrack, m_bAllow, 24, S32),
};

// The music player the tracks drive (player 1 is the ambience's).
MusicPlayer& TrackMusic() { return MusicPlayer::Player(0); }

// A plain cast without a range check, so a priority from data reaches the player as it is.
MusicPriorityEnum AsPriority(int32_t value) { return static_cast<MusicPriorityEnum>(value); }

// Adding and removing an emitter both go through this one hash. They must keep doing so, or a
// removal would no longer match the emitter that was added under the same name.
uint32_t StreamId(const char* name) { return zipHashFile::Hash(name, true); }

// The audio code's assertion hook: it reports nothing, and the caller goes
// on with its own failure path.
void SoundAssertMsg(bool, const char*, const char*) {}

}  // namespace

AT_TRACK_LAYOUT(SoundStreamTrack, kSoundStreamFields);
AT_TRACK_LAYOUT(SoundPreloadStreamTrack, kPreloadStreamFields);
AT_TRACK_LAYOUT(PlayPreloadStreamTrack, kPlayPreloadFields);
AT_TRACK_LAYOUT(SoundStreamFadeoutTrack, kStreamFadeoutFields);
AT_TRACK_LAYOUT(SoundTimedBankLoadTrack, kTimedBankFields);
// The two ambience tracks store no fields of their own, so their layouts are written out with a
// null table and a count of 0, on top of the base track's.
const StoredLayout SoundAmbienceOnTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout SoundAmbienceOffTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
AT_TRACK_LAYOUT(SoundFadeWithCameraTrack, kFadeWithCameraFields);
AT_TRACK_LAYOUT(MusicAllowPlayDuringCutscenesTrack, kMusicInCutscenesFields);

ActionTreeName SoundStreamTrack::m_MembersClassName("SoundStreamTrack");
ActionTreeName SoundPreloadStreamTrack::m_MembersClassName("SoundPreloadStreamTrack");
ActionTreeName PlayPreloadStreamTrack::m_MembersClassName("PlayPreloadStreamTrack");
ActionTreeName SoundStreamFadeoutTrack::m_MembersClassName("SoundStreamFadeoutTrack");
ActionTreeName SoundTimedBankLoadTrack::m_MembersClassName("SoundTimedBankLoadTrack");
ActionTreeName SoundAmbienceOnTrack::m_MembersClassName("SoundAmbienceOnTrack");
ActionTreeName SoundAmbienceOffTrack::m_MembersClassName("SoundAmbienceOffTrack");
ActionTreeName SoundFadeWithCameraTrack::m_MembersClassName("SoundFadeWithCameraTrack");
ActionTreeName MusicAllowPlayDuringCutscenesTrack::m_MembersClassName("MusicAllowPlayDuringCutscenesTrack");

// ----- Music and streams

void SoundStreamTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nAction = 0;
    m_fVolume = 0.0f;
    m_nFlag = 0;
    // The default is not the emitter priority, so a track left at its defaults talks to the music
    // player.
    m_nPriority = 6;
    m_StreamName = ActionTreeString();
}

bool SoundStreamTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const char* name = m_StreamName.GetString();
    // Applies to every action: a stop track without a name does nothing either, although stopping
    // does not use the name.
    if (name == nullptr) return true;
    // Tested before the action, so at this priority even action 0, play, removes the emitter.
    if (m_nPriority == kStreamTrackEmitterPriority) {
        StreamedEmitterMgr.RemoveStreamedEmitter(StreamId(name));
    } else if (m_nAction == 0) {
        TrackMusic().PlayMusic(name, m_fVolume, m_nFlag, AsPriority(m_nPriority));
    } else if (m_nAction == 1) {
        // Whatever plays goes, not only music of the track's priority.
        TrackMusic().StopMusic(MUSIC_PRIORITY_NONE);
    }
    return true;
}

void SoundPreloadStreamTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fVolume = 0.0f;
    m_bFlag = 0;
    m_StreamName = ActionTreeString();
    m_bMiniCutscene = 0;
    // The default of 1 means music is preloaded unless the data asks for an emitter or a mini
    // cutscene.
    m_nPriority = 1;
}

bool SoundPreloadStreamTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const char* name = m_StreamName.GetString();
    if (name == nullptr) return true;
    // Comes before the mini cutscene test, so a track with both set places an emitter and leaves
    // the cutscene's sound alone.
    if (m_nPriority == kStreamTrackEmitterPriority) {
        const CPropAnim* prop = GetPropFromContext(context);
        if (prop == nullptr) return true;
        StreamedEmitterMgrType::EmitterInfo info;
        // The position is read once, here. This track does not update the emitter if the prop
        // moves later.
        info.position = prop->GetPosition();
        info.volume = m_fVolume;
        info.musicFlag = m_bFlag != 0;
        info.curve = 1;
        // The emitter carries the hash and not the text, which is what SoundStreamTrack needs to
        // remove it later.
        info.stream = StreamId(name);
        // A full manager (three emitters) drops it.
        StreamedEmitterMgr.AddStreamedEmitter(info);
    } else if (m_bMiniCutscene != 0) {
        CCutsceneMgr::SetMiniCutsceneSound(name, m_fVolume, 0);
    } else {
        // Any non-zero flag is passed as exactly 1, whereas SoundStreamTrack passes its flag value
        // on unchanged.
        TrackMusic().PreloadMusic(name, m_fVolume, m_bFlag != 0 ? 1u : 0u, AsPriority(m_nPriority), 200, 2000);
    }
    return true;
}

void PlayPreloadStreamTrack::Reset() {
    m_bKeepNodeAlive = 0;
    // The preload track's default is 1, so with both left at their defaults the two calls pass
    // different priorities.
    m_nPriority = 0;
}

bool PlayPreloadStreamTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Passes a priority and nothing else. The piece and its volume were given to the player by an
    // earlier PreloadMusic call, so a preload track has to run first.
    TrackMusic().PlayPreloadedMusic(AsPriority(m_nPriority));
    return true;
}

void SoundStreamFadeoutTrack::Reset() {
    m_bKeepNodeAlive = 0;
    // Loaded from data but not used by Begin.
    m_nUnused = 0;
}

bool SoundStreamFadeoutTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // No priority is singled out, and -1 stands for the music's own fade-out time instead of one
    // given here.
    TrackMusic().StopMusicWithFade(MUSIC_PRIORITY_NONE, -1);
    return true;
}

// ----- Banks, ambience, camera fade, cutscenes

void SoundTimedBankLoadTrack::Reset() {
    m_BankName = ActionTreeString();
    m_nTimeMs = 0;
}

bool SoundTimedBankLoadTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const char* name = m_BankName.GetString();
    if (name == nullptr) return true;
    const int index = cSfxBankManager::GetBankIndex(name);
    SoundAssertMsg(index != -1, "timed bank load of a bank that is not listed", name);
    // The hook above has an empty body, so this test is what keeps -1 from being used as a bank
    // index.
    if (index == -1) return true;
    cSfxBankManager::TimedBankLoad(index, m_nTimeMs, false);
    return true;
}

bool SoundAmbienceOnTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // On and off write the same flag and nothing is counted: after two off tracks, a single on
    // track clears it.
    cSfxAudioManager::Ambience().m_bStoppedByScript = false;
    return true;
}

bool SoundAmbienceOffTrack::Begin(ActionContext* context) {
    m_pContext = context;
    cSfxAudioManager::Ambience().m_bStoppedByScript = true;
    return true;
}

void SoundFadeWithCameraTrack::Reset() {
    m_bFollow = 1;
    m_bEffectTypes = 0;
    m_bMusicType = 0;
}

bool SoundFadeWithCameraTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // The context is not otherwise used here; a null one just means no setting is changed.
    if (context == nullptr) return true;
    const bool follow = m_bFollow != 0;
    // The two switches choose what is touched and m_bFollow gives the value. With both at 0
    // nothing changes; with only m_bEffectTypes set and m_bFollow at 0, categories 4, 3 and 2 stop
    // following while category 1 keeps its setting.
    if (m_bEffectTypes != 0) {
        for (int category : {4, 3, 2}) VolumeType::SetFadeWithCamera(category, follow);
    }
    if (m_bMusicType != 0) VolumeType::SetFadeWithCamera(1, follow);
    return true;
}

void MusicAllowPlayDuringCutscenesTrack::Reset() { m_bAllow = 0; }

bool MusicAllowPlayDuringCutscenesTrack::Begin(ActionContext*) {
    // Without a screamer object the setting is dropped, not kept for later.
    if (gpScreamer != nullptr) gpScreamer->m_bMusicDuringCutscenes = m_bAllow != 0;
    return true;
}
