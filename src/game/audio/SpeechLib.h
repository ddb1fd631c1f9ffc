#pragma once
// The speech library: the speech database decoded into tables, the choice
// of a recorded line for an event and a speaker, and the queue of up to 16
// chosen lines waiting for a speech channel. It does no timing, randomness,
// file reading or playback of its own: the manager installs hooks.
#include <array>
#include <cstdint>
#include <vector>

#include "formats/SpeechDatabase.h"
#include "game/audio/SpeechEventPlayInfo.h"

class CEntity;

struct SpeechQueueItem {
    bool inUse = false;
    SpeechEventPlayInfo record;
    uint32_t sample = 0;
    uint32_t enqueueTime = 0;
    SpeechPlayInfo* playSlot = nullptr;
    SpeechQueueItem* previous = nullptr;
    SpeechQueueItem* next = nullptr;
};

// Result codes the library gives (the manager's table holds the rest).
enum SpeechResult : int {
    kSpeechQueued = 0,
    kSpeechNoMatch = -2,
    kSpeechCantAdd = -3,
    kSpeechEmptyPackage = -4,
    kSpeechNoRand = -5,
    kSpeechNoTimer = -6,
    kSpeechNoStreamer = -7,
    kSpeechMaxAttempts = -9,
    kSpeechDisabled = -10,
};

class SpeechLib {
public:
    static constexpr int kQueueSize = 16;
    static constexpr const char* kDatabasePath = "audio/CONFIG/SpeechDB.bin";

    // Hooks (the manager installs them).
    using FileLoader = bool (*)(const char* name, std::vector<uint8_t>& bytes);
    using RandomFn = int (*)(int lo, int hi);  // uniform in lo..hi
    using TimerFn = uint32_t (*)();
    using PlayerFn = int (*)(SpeechEventPlayInfo& record, unsigned sample, const char* name, void* playSlot);
    using StopperFn = void (*)();
    using BusyFn = bool (*)();
    // Told when a queued item leaves unplayed or is handed on; the default
    // releases the play slot and calls the started callback once.
    using RemovedFn = void (*)(SpeechEventPlayInfo& record, void* playSlot);
    // Whether the best queued line may start now (0 open, 1 the speaker is
    // talking, 2 blocked, 3 the speaker already says this event).
    using OpenFn = int (*)(SpeechEventPlayInfo& record, void* playSlot);

    explicit SpeechLib(bool unused = false);
    virtual ~SpeechLib() = default;
    SpeechLib(const SpeechLib&) = delete;
    SpeechLib& operator=(const SpeechLib&) = delete;

    void SetFileLoader(FileLoader f) { m_pFileLoader = f; }
    void SetRandom(RandomFn f) { m_pRandom = f; }
    void SetTimer(TimerFn f) { m_pTimer = f; }
    void SetPlayer(PlayerFn f) { m_pPlayer = f; }
    void SetStopper(StopperFn f) { m_pStopper = f; }
    void SetBusy(BusyFn f) { m_pBusy = f; }
    void SetRemoved(RemovedFn f) { m_pRemoved = f; }
    void SetOpenTest(OpenFn f) { m_pOpen = f; }

    // Reads and checks the database through the file loader. A missing or
    // damaged file leaves speech off (named once); false then.
    bool LoadDataFile(const char* name);
    // Takes the database from bytes already read (named as `name` in errors).
    bool LoadDataBytes(const char* name, const uint8_t* data, size_t size);
    // Points every event at its package and sizes the used-line bits.
    bool InitPackages();
    const formats::SpeechPackage* GetSpeechEventPackage(int event) const;
    bool Loaded() const { return m_bLoaded; }

    int AddEvent(SpeechEventPlayInfo& record, void* playSlot);
    bool EnqueueEvent(SpeechEventPlayInfo& record, unsigned sample, void* playSlot);
    void Remove(SpeechQueueItem* item);
    void Service();
    virtual int StartItem(SpeechEventPlayInfo& record, unsigned sample, const char* name, void* playSlot);
    virtual void StopItem() {}

    bool CanSpeak(unsigned event, unsigned speaker) const;
    // Items of the speaker's model (null: any speaker), event and line (-1
    // matches all).
    bool IsQueueOccupied(const CEntity* speaker, int event, int line) const;
    bool IsQueueOccupiedByModel(int speaker, int event, int line) const;
    void RemoveSpecificEvent(int speaker, int event, int line);
    void RemoveAnimationCallbackForPed(int speaker);
    void RemoveAllEventsForPed(int speaker, int mode, int highestPriority);
    void RemoveAllEvents();
    void FlushQueue();
    void DisableSpeech();
    void EnableSpeech() { m_bEnabled = true; }
    bool Enabled() const { return m_bEnabled; }
    // The timer hook's value; -6 without one.
    int64_t GetTime() const;

    int QueueCount() const { return m_nCount; }
    const SpeechQueueItem* QueueHead() const { return m_pHead; }
    const SpeechQueueItem* QueueTail() const { return m_pTail; }
    bool IsSampleUsed(unsigned sample) const;

    // Whether an item recorded by `itemSpeaker` may be said by `speaker`:
    // the same model, or an outfit of the character whose voice it is.
    static bool CheckSpeakerCharacterModel(unsigned speaker, unsigned itemSpeaker);
    // The character groups: each row is the voice's model first, then the
    // same character's other outfits. A model in several rows belongs to
    // the first; members below 0 (models not loaded) are left out.
    static void SetCharacterGroups(const std::vector<std::vector<int>>& groups);
    // The groups of the story characters from their speech-model globals,
    // as the model descriptions filled them (start-up, after the models).
    static void FillCharacterGroups();

    // Chooses a line of the package for the record (0 and the sample, or a
    // result code); sample 0 with code 0 means no line is left.
    int FindSpeechItem(formats::SpeechPackage& package, const SpeechEventPlayInfo& record, unsigned& sample);

private:
    // A package's items recorded by one speaker model: a run of
    // m_SpeakerItems, whose item indexes stand in stored order.
    struct SpeakerRun {
        uint8_t speaker = 0;
        uint32_t begin = 0;
        uint32_t end = 0;
    };
    // A package's runs, one per speaker model present, in order of model;
    // the bit of each present model, so a run is found by its rank.
    struct PackageRuns {
        uint32_t first = 0;
        uint32_t count = 0;
        std::array<uint64_t, 4> speakers{};
        // The runs of the models in the words before each word.
        std::array<uint8_t, 4> before{};
    };
    void InitQueue();
    void ClearPackages();
    void IndexPackages();
    const SpeakerRun* FindRun(size_t package, unsigned speaker) const;
    // The package's place in the indexed tables (-1 when not one of them).
    size_t PackagePosition(const formats::SpeechPackage& package) const;
    // Calls f(item index) for each item of the package the speaker may say
    // (every item for any speaker), in stored order.
    template <class F>
    void ForEachCandidate(const formats::SpeechPackage& package, unsigned speaker, bool anySpeaker, F&& f) const;
    void ScrubPackage(formats::SpeechPackage& package, const SpeechEventPlayInfo& record);
    // The unused lines of the package the record may take into m_Targets
    // (how many); `used` counts the matching lines already said.
    size_t CollectTargets(const formats::SpeechPackage& package, const SpeechEventPlayInfo& record, bool anySpeaker,
                          int& used);
    void NotifyRemoved(SpeechQueueItem& item);

    std::array<SpeechQueueItem, kQueueSize> m_aQueue{};
    SpeechQueueItem* m_pHead = nullptr;
    SpeechQueueItem* m_pTail = nullptr;
    int m_nCount = 0;
    formats::SpeechDatabase m_Database;
    bool m_bLoaded = false;
    FileLoader m_pFileLoader = nullptr;
    RandomFn m_pRandom = nullptr;
    TimerFn m_pTimer = nullptr;
    PlayerFn m_pPlayer = nullptr;
    StopperFn m_pStopper = nullptr;
    BusyFn m_pBusy = nullptr;
    RemovedFn m_pRemoved = nullptr;
    OpenFn m_pOpen = nullptr;
    bool m_bEnabled = true;
    std::array<formats::SpeechPackage*, kNumSpeechEvents> m_apPackages{};
    std::vector<uint8_t> m_UsedLines;  // one bit per sample number
    std::vector<uint16_t> m_Targets;   // the work list of a choice
    // The items indexed by package and speaker when the database loads, so
    // a request looks at its own candidates only.
    std::vector<PackageRuns> m_PackageRuns;  // by package position
    std::vector<SpeakerRun> m_Runs;          // per package, by speaker
    std::vector<uint16_t> m_SpeakerItems;
};

// The library the audio façade holds.
SpeechLib& GetSpeechLib();
