#pragma once
// A stream object plays one long sound at a time from a stream container
// ("audio/PLAYLIST/<name>.BIN" index beside its "<name>.fsb" samples): a
// music or ambience piece, a speech line or a cutscene's soundtrack. Kit
// slots open one sub-sound of the container's sample file, opened once as a
// kit stream; own-read slots read the whole item from the disc into their
// own buffer and open it from memory. A slot follows a volume category with
// a fade on the pause-mode clock, may be placed at a point or on an entity,
// and can be paused, resumed, faded out and stopped.
//
// Pieces appended behind the piece playing wait in a short queue and follow
// it without a gap when it reaches its end (a looped piece at the end of the
// pass under way); the slot reports the unique id of the piece playing and
// how many times it has played through, which the music's bridges and
// repeat rule read.
#include <cstdint>
#include <vector>

#include "base/Vector.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/RefPtr.h"
#include "host/Disc.h"
#include "host/audio/AudioKit.h"

class CEntity;
class zipHashFile;

enum AudioStatus : int32_t {
    AUDIO_PLAYING_ONCE = 0,
    AUDIO_PLAYING_LOOPED = 1,
    AUDIO_FREE = 2,
    AUDIO_LOADING = 5,
    AUDIO_READ_DONE = 6,
    AUDIO_OPENING = 7,
    AUDIO_LOADED = 8,
    AUDIO_READ_DONE_STOPPED = 9,
    AUDIO_STOP_REQUESTED = 10,
};

// How an appended piece follows (the bridges pass it; every kind queues).
enum StreamAppendType : int32_t { STREAM_APPEND_REPLACE = 0, STREAM_APPEND_QUEUE = 1 };

// The containers' table: up to six registered indexes, numbered in order of
// registration (0 "SPEECH", 1 "MUSICAMB", 2 "CUTS" in the game).
class ZipFileManager {
public:
    static constexpr int kMaxZips = 6;
    static constexpr int kMaxPath = 127;

    ZipFileManager() = default;
    ~ZipFileManager();
    ZipFileManager(const ZipFileManager&) = delete;
    ZipFileManager& operator=(const ZipFileManager&) = delete;

    // Registers a container by its index path. The speech container has no
    // index loaded. False when the index cannot be loaded, the path is too
    // long or the table is full; nothing is registered then.
    bool AddZip(const char* indexPath, bool speech);
    // The container and the entry's four values of a stream, in order of
    // registration; false when no loaded index holds it.
    bool LocateStream(const char* name, unsigned& container, unsigned& first, unsigned& second, unsigned& third,
                      unsigned& fourth) const;
    bool LocateStream(unsigned hash, unsigned& container, unsigned& first, unsigned& second, unsigned& third,
                      unsigned& fourth) const;
    // The container number plus the sub-sound's number times 256, so every
    // item has its own; 0 when no container holds the hash.
    unsigned GetStreamUniqueId(unsigned hash) const;
    bool CheckForHashCollisions() const { return false; }

    int Count() const { return m_nCount; }
    // The index path of a container ("" beyond the count).
    const char* Path(int container) const;

private:
    struct Record {
        zipHashFile* index = nullptr;
        char path[kMaxPath + 1] = {};
    };
    Record m_aZips[kMaxZips];
    int m_nCount = 0;
};

// The playing record: what a slot is loading or playing.
struct FMODStream {
    audiokit::Sound* sound = nullptr;
    audiokit::Channel channel;
    int32_t openState = audiokit::kOpenReady;
    int32_t subSound = -1;  // or the speech item's id; -1 none
    bool looping = false;
    bool startWhenLoaded = false;
    uint8_t* buffer = nullptr;
    DVDFileInfo fileInfo;
    uint32_t readLength = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    bool ownRead = false;

    // Forgets the sound and channel (releases nothing).
    void Free();
    // Takes an item to load: no channel yet.
    void Take(audiokit::Sound* s, int32_t number, bool loop, bool startLoaded, uint32_t start, uint32_t end) {
        sound = s;
        channel = audiokit::Channel();
        subSound = number;
        looping = loop;
        startWhenLoaded = startLoaded;
        loopStart = start;
        loopEnd = end;
    }
};

class sndStream {
public:
    // An own-read slot's buffer; a longer item is refused.
    static constexpr uint32_t kReadBufferSize = 307200;
    // Pieces that may wait behind the piece playing.
    static constexpr int kMaxAppended = 4;

    sndStream() = default;
    ~sndStream();
    sndStream(const sndStream&) = delete;
    sndStream& operator=(const sndStream&) = delete;

    // The pool of count objects and the empty container table; again frees
    // the old ones. ShutdownClass frees both.
    static void InitClass(int count);
    static void ShutdownClass();
    // Resets every pool entry to a free slot numbered by its index.
    static void Begin();
    static sndStream* GetStream(int i);
    static int GetStreamCount() { return sm_MaxStreams; }
    static bool SetZipFile(const char* indexPath, bool speech);
    static ZipFileManager* ZipFileMgr;

    // Prepares the slot for a container: opens its sample file as a kit
    // stream, or (own read) makes the read buffer and opens the file.
    void Create(const char* container, bool ownRead, bool positional);

    // Locates and loads an item without starting it. False when refused or
    // not found; also when a read cannot be queued (the slot stays free).
    bool PreloadInternal(const char* name, unsigned hash, float volume, int category, bool looping, bool speech);
    // Locates and loads an item and starts it once loaded. False when
    // refused or not found.
    bool PlayInternal(const char* name, unsigned hash, float volume, int category, bool looping);
    // Plays a piece by hash keeping the volume record: at once when nothing
    // plays, else queued behind the piece playing (and the pieces already
    // waiting). False when not found or the queue is full. The two ints are
    // not used.
    bool Append(unsigned hash, bool looping, StreamAppendType type, int a, int b);
    // Drops the pieces waiting.
    void ClearAppended(StreamAppendType type);
    // Starts a loaded item on a channel. False when it has none (the slot is
    // then freed).
    bool Start();
    void Stop();
    void Pause();
    void Resume();
    void FadeOutAndStop(int ms);
    // Fades from the current volume (or from) to to, starting at now on the
    // pause-mode clock.
    void Fade(float to, int now, int ms);
    void Fade(float from, float to, int now, int ms);
    void SetVolume(float volume, int category);
    // Follows an entity (null: not positional), or stays at a point; takes
    // effect at the next start.
    void SetPosition(CEntity* entity, VolumeTableEnum curve);
    void SetPosition(const CVector& position, VolumeTableEnum curve);
    // The frame's step.
    void Update();

    AudioStatus GetMode() const { return m_eState; }
    void SetMode(AudioStatus state, bool unused) {
        (void)unused;
        m_eState = state;
    }
    bool IsPlaying() const;
    bool IsLoaded() const { return m_eState == AUDIO_LOADED; }
    bool IsPaused() const { return m_bPaused; }
    bool IsFree() const { return !IsPlaying() && !IsPaused() && !IsLoaded(); }
    bool IsPreloaded();
    // The speech line the next speech preload (no name, no hash) opens: the
    // line's sample number in the given lip-sync slot, which tells where
    // its audio lies in the stream file.
    void SetSpeechLine(int lipSyncSlot, unsigned sample) {
        m_nSpeechSlot = lipSyncSlot;
        m_nSpeechSample = sample;
    }
    bool IsFading() const { return IsPlaying() && !m_bPaused && m_Volume.m_pFader != nullptr; }

    // The piece playing (its unique id, 0 none), the times it has played
    // through, and the pieces waiting behind it.
    unsigned PlayingUniqueId() const { return m_nPlayingId; }
    int CompletedPlays() const { return m_nCompletedPlays; }
    int AppendedCount() const { return m_nAppended; }

    // The disc read's completion moves an own-read slot on (6, or 9 after a
    // stop); a read that failed goes to 9 as well, so the next update frees
    // the slot rather than play what the buffer held.
    void ReadFinished(bool ok = true);
    DVDFileInfo* FileInfo() { return &m_Stream.fileInfo; }

    int SlotNumber() const { return m_nSlot; }
    uint32_t SizeValue() const { return m_nSize; }
    float StoredVolume() const { return m_fVolume; }
    int Category() const { return m_nCategory; }
    float LastAppliedVolume() const { return m_fLastVolume; }
    bool IsPositional() const { return m_bPositional; }
    bool OwnRead() const { return m_Stream.ownRead; }
    bool HasParentStream() const { return m_pParent != nullptr; }
    const audiokit::Channel& ChannelHandle() const { return m_Stream.channel; }

    // The non-positional volume law: v above 0.15 is sent as max(v², 0.15).
    static float MapVolume(float v) { return v > 0.15f ? (v * v > 0.15f ? v * v : 0.15f) : v; }

private:
    struct Appended {
        unsigned hash = 0;
        bool looping = false;
        unsigned first = 0, second = 0, third = 0, fourth = 0;
    };

    bool Locate(const char* name, unsigned hash, unsigned& container, unsigned& first, unsigned& second,
                unsigned& third, unsigned& fourth) const;
    bool LoadKitItem(unsigned first, unsigned third, unsigned fourth, bool looping, bool startWhenLoaded);
    void CreateSound();
    void FreeRecord();
    bool StartNextAppended();
    void TrackPlays();
    audiokit::Mode BaseMode() const;

    static sndStream* sm_Streams;
    static int sm_MaxStreams;

    AudioStatus m_eState = AUDIO_FREE;
    int32_t m_nSlot = 0;
    uint32_t m_nSize = 0;
    bool m_bPaused = false;
    VolumeType m_Volume;
    float m_fVolume = 0.0f;
    int32_t m_nCategory = 6;
    FaderType m_Fader;
    bool m_bStopWhenFaded = false;
    float m_fLastVolume = -1.0f;
    bool m_bPositional = false;
    VolumeTableEnum m_eCurve = static_cast<VolumeTableEnum>(0);
    RefPtr<CEntity> m_pEntity;
    CVector m_vPosition;
    audiokit::Sound* m_pParent = nullptr;
    FMODStream m_Stream;

    // The container's sample file's path, and whether the read has been
    // refused once (said once per slot).
    char m_szSamplePath[64] = {};
    // The sample file's sub-sounds (an own-read slot reads their spans).
    std::vector<audiokit::SubSoundDesc> m_aSubSounds;
    // The hash of the item loaded, and an own-read slot's sound made from
    // its buffer (released when the item goes).
    unsigned m_nLoadedHash = 0;
    int m_nSpeechSlot = -1;
    unsigned m_nSpeechSample = 0;
    audiokit::Sound* m_pOwnSound = nullptr;

    Appended m_aAppended[kMaxAppended];
    int m_nAppended = 0;
    unsigned m_nPlayingId = 0;
    int m_nCompletedPlays = 0;
    uint32_t m_nLastFrame = 0;
};

// The sound-manager layer: Begin resets the streams; the rest does nothing.
class sndManager {
public:
    static void Begin() { sndStream::Begin(); }
    static void Update() {}
    static void SetAllowBigBankLoads(bool) {}
    static void SetAllowBigSpeechTrack(bool) {}
    static void PrepareForSnaglog(bool) {}
    static int GetSndStatus() { return sm_AgeSndStatus; }
    static inline int sm_AgeSndStatus = 0;
};
