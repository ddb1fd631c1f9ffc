#pragma once
// A music player plays one long piece at a time on one stream slot and
// arbitrates between the many parts of the game that want that slot: a
// request of equal or higher priority replaces what plays (the old piece
// fades out first), a lower one is dropped. Player 0 plays on the music
// slot, player 1 on the ambience slot. A new request waits as the pending
// one until the piece before it has stopped. A fade-in rises from silence
// to the requested volume.
#include <cstdint>

class sndStream;

enum MusicPriorityEnum : int32_t {
    MUSIC_PRIORITY_NONE = 0,
    MUSIC_PRIORITY_WINNER = 1,
    MUSIC_PRIORITY_EMITTER = 2,
    MUSIC_PRIORITY_AMBIENCE = 3,
    MUSIC_PRIORITY_INTERACTIVE = 5,
    MUSIC_PRIORITY_SCRIPT = 6,
    MUSIC_PRIORITY_MISSION_END = 7,
};

struct MusicPlayerState {
    enum MusicPlayerStateEnum : int32_t { IDLE = 0, STOPPING = 1, PRELOADED = 2, PLAYING = 3 };
    MusicPlayerStateEnum m_eState = IDLE;
    MusicPriorityEnum m_ePriority = MUSIC_PRIORITY_NONE;
    uint32_t m_nHash = 0;
    float m_fVolume = 0.0f;
    bool m_bLooping = false;
    uint32_t m_nStartTime = 0;
    uint16_t m_nFadeOutTime = 0;
    uint16_t m_nFadeInTime = 0;
};

// Where a priority-2 request (a streamed emitter) is placed: the emitter
// manager's chosen point and curve.
struct MusicEmitterPlace {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int curve = 1;
    bool valid = false;
};

class MusicPlayer {
public:
    // The by-name requests' fades.
    static constexpr uint16_t kNameFadeIn = 200;
    static constexpr uint16_t kNameFadeOut = 2000;
    // A piece that ends by itself this soon after its start keeps the
    // player playing until then.
    static constexpr uint32_t kEndGraceMs = 400;

    void Init(int slot);
    sndStream* GetStream() const;
    MusicPriorityEnum GetCurPriority() const;

    void PlayMusic(uint32_t hash, float volume, unsigned looping, MusicPriorityEnum priority, uint16_t fadeIn,
                   uint16_t fadeOut);
    void PlayMusic(const char* name, float volume, unsigned looping, MusicPriorityEnum priority);
    void PreloadMusic(uint32_t hash, float volume, unsigned looping, MusicPriorityEnum priority, uint16_t fadeIn,
                      uint16_t fadeOut);
    void PreloadMusic(const char* name, float volume, unsigned looping, MusicPriorityEnum priority,
                      uint16_t fadeIn, uint16_t fadeOut);
    void PlayPreloadedMusic(MusicPriorityEnum priority);
    bool IsPreloadReady() const;
    void StopMusic(MusicPriorityEnum priority);
    void StopMusicWithFade(MusicPriorityEnum priority, int fadeOut);
    void Service();

    // The slot's stream as the ambience and the interactive music ask it.
    bool StreamBusy() const;    // playing or paused
    bool StreamFading() const;  // playing, not paused, fading
    bool StreamFree() const;
    bool StreamPaused() const;
    float StreamVolume() const;
    // Fades the slot's stream from its stored volume to a new one.
    void FadeStreamTo(float volume, unsigned ms) const;

    const MusicPlayerState& Current() const { return m_Current; }
    MusicPlayerState& Current() { return m_Current; }
    const MusicPlayerState& Pending() const { return m_Pending; }
    int Slot() const { return m_nSlot; }

    // The two players (0 the music, 1 the ambience).
    static MusicPlayer& Player(int index);
    // Both players to idle on slots 0 and 1 (start-up, tests).
    static void InitPlayers();

    // The streamed emitters' place for priority-2 requests.
    static inline MusicEmitterPlace ms_EmitterPlace;
    // Told whenever a player starts playing or preloading a stream (the TV
    // programme's next picture follows the sound at once); the tagging
    // above installs it.
    static inline void (*ms_pOnStreamStart)() = nullptr;

private:
    void UpdateState();
    void SetState(MusicPlayerState::MusicPlayerStateEnum state);
    void Request(uint32_t hash, float volume, unsigned looping, MusicPriorityEnum priority, uint16_t fadeIn,
                 uint16_t fadeOut, MusicPlayerState::MusicPlayerStateEnum state);

    MusicPlayerState m_Current;
    MusicPlayerState m_Pending;
    int m_nSlot = 0;
    bool m_bInitialised = false;
    bool m_bOnMission = false;
};
