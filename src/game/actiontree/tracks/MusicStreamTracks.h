#pragma once
// The tracks through which nodes drive the audio that is not a single
// sound effect: the music player (play, stop, preload, play the preloaded
// piece, fade out), streamed emitters placed at props, a mini cutscene's
// stream, timed bank loads, the ambience switch, which volume categories
// follow the camera's screen fade and whether music may play on through
// cutscenes. Each acts once in Begin and ends on its first update; none
// keeps its node alive.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

// Music priority 2 in the stream tracks selects the streamed-emitter path
// instead of the music player.
constexpr int32_t kStreamTrackEmitterPriority = 2;

class SoundStreamTrack : public Track {
    AT_CLASS_ID(SoundStreamTrack, Track)
public:
    void Reset();
    // Priority 2 removes the named streamed emitter whatever the action;
    // otherwise action 0 plays the named music and 1 stops any music.
    bool Begin(ActionContext* context) override;

    int32_t m_nAction = 0;          // 24: 0 play, 1 stop
    float m_fVolume = 0.0f;         // 28
    uint32_t m_nFlag = 0;           // 32: passed to the music player
    int32_t m_nPriority = 6;        // 36
    ActionTreeString m_StreamName;  // 40
    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SoundPreloadStreamTrack : public Track {
    AT_CLASS_ID(SoundPreloadStreamTrack, Track)
public:
    void Reset();
    // Priority 2 places a streamed emitter at the context's prop (nothing
    // without one); else a mini cutscene's stream is set, or the music
    // player preloads the piece.
    bool Begin(ActionContext* context) override;

    float m_fVolume = 0.0f;         // 24
    int32_t m_bFlag = 0;            // 28
    ActionTreeString m_StreamName;  // 32
    int32_t m_bMiniCutscene = 0;    // 36
    int32_t m_nPriority = 1;        // 40
    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PlayPreloadStreamTrack : public Track {
    AT_CLASS_ID(PlayPreloadStreamTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    int32_t m_nPriority = 0;  // 24
    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SoundStreamFadeoutTrack : public Track {
    AT_CLASS_ID(SoundStreamFadeoutTrack, Track)
public:
    void Reset();
    // Stops the music whatever its priority, with its own fade-out time.
    bool Begin(ActionContext* context) override;

    int32_t m_nUnused = 0;  // 24
    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SoundTimedBankLoadTrack : public Track {
    AT_CLASS_ID(SoundTimedBankLoadTrack, Track)
public:
    void Reset();
    // Keeps the named bank loaded for the given milliseconds; an unlisted
    // bank loads nothing.
    bool Begin(ActionContext* context) override;

    ActionTreeString m_BankName;  // 24
    int32_t m_nTimeMs = 0;        // 28
    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SoundAmbienceOnTrack : public Track {
    AT_CLASS_ID(SoundAmbienceOnTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;

    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SoundAmbienceOffTrack : public Track {
    AT_CLASS_ID(SoundAmbienceOffTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;

    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SoundFadeWithCameraTrack : public Track {
    AT_CLASS_ID(SoundFadeWithCameraTrack, Track)
public:
    void Reset();
    // Sets whether the chosen volume categories follow the camera's fade;
    // nothing without a context.
    bool Begin(ActionContext* context) override;

    int32_t m_bFollow = 1;        // 24
    int32_t m_bEffectTypes = 0;   // 28: categories 4, 3 and 2
    int32_t m_bMusicType = 0;     // 32: category 1
    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class MusicAllowPlayDuringCutscenesTrack : public Track {
    AT_CLASS_ID(MusicAllowPlayDuringCutscenesTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    int32_t m_bAllow = 0;  // 24
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
