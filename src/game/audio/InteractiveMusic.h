#pragma once
// The interactive music: once a service it tests 31 kinds of game-state
// events (debounced), lets the most important active one win, and plays its
// piece on music player 0 at the interactive priority, at the intensity the
// event asks for and changing variation by time or by plays; the bridge
// manager shapes the changes (a bridge piece or a delay between pieces,
// destination rules, fade overrides). Scripts can take the music over with
// a scripted piece and its intensities. Its data is
// "audio/config/IMusic.bin", checked whole; a missing or bad file leaves the
// music off, named once.
#include <cstddef>
#include <cstdint>

#include "formats/IMusicFile.h"
#include "game/core/SoundServices.h"

class InteractiveMusic {
public:
    enum EventEnum : int32_t {
        EventOnBikeDay = 0,
        EventOnBikeNight,
        EventOnBikeInBikePark,
        EventInCarnivalArea,
        EventPlayingCarnivalMinigame,
        EventInFunhouse,
        EventOnGirlMissionNight,
        EventOnGirlMissionDay,
        EventGoKartRaceTrack,
        EventGoKartRaceStreet,
        EventFightingFirst = 10,
        EventFightingLast = 16,
        EventBeingChased = 17,
        EventBeingChasedOnBike,
        EventStealthPedNearby,
        EventInStealthObject,
        EventMisbehaving,
        EventStealthMode,
        EventInTrouble,
        EventAction,
        EventFear,
        EventRunning,
        EventScriptControl,
        EventTired,
        EventDefault,
        EventTerminate,
        EventNone = 31,
    };
    enum IntensityEnum : int32_t { INTENSITY_LOW = 0, INTENSITY_MID = 1, INTENSITY_HIGH = 2 };
    enum BridgeSearchEnum : int32_t { SEARCH_NEW_EVENT = 1, SEARCH_INTENSITY = 2, SEARCH_VARIATION = 3 };

    using BridgeType = formats::IMusicBridge;

    struct EventType {
        formats::IMusicEvent data;
        // The last raw condition the debounce saw.
        bool raw = false;
        int8_t curIntensity = 0;
        int8_t wantedIntensity = 0;
        uint32_t timer = 0;
        float level = 0.0f;
    };

    struct BridgeDestinationType {
        float volume = 0.0f;
        uint32_t nextVariationTime = 0;
        uint8_t repeatCount = 0;
    };

    struct PedInfoType {
        uint8_t attackersOfType[MusicWorld::kPedTypes] = {};
        uint8_t attackers = 0;
        uint8_t closingIn = 0;
        uint8_t close = 0;
        uint32_t lastCloseTime = 0;
    };

    struct CurEventType {
        EventType* event = nullptr;
        uint32_t piece = 0;
        uint32_t nextVariationTime = 0;
        uint8_t repeatCount = 0;
    };

    class BridgeMgrType {
    public:
        static constexpr int kSlots = 3;
        // The most matches a search keeps.
        static constexpr int kMaxMatches = 21;

        struct Slot {
            const BridgeType* bridge = nullptr;
            uint32_t fromPiece = 0, toPiece = 0, bridgePiece = 0;
            bool active = false;
            bool seamless = false;
            unsigned toUniqueId = 0;
            int from = EventNone, to = EventNone;
            BridgeDestinationType dest;
        };

        BridgeMgrType() = default;
        Slot* GetActiveBridge();
        bool IsBridging() const { return m_aSlots[m_nCurrent].active; }
        void CancelBridge();
        const BridgeType* ChooseBridge(uint32_t fromPiece, uint32_t toPiece, int from, int to) const;
        const BridgeType* GetBridgeOverrides(uint32_t fromPiece, uint32_t toPiece, int from, int to) const;
        uint32_t ChooseEIVDestination(const BridgeType*& rule, BridgeSearchEnum search, uint32_t currentPiece,
                                      int from, int to, IntensityEnum intensity) const;
        bool BridgeStreams(BridgeDestinationType& dest, uint32_t fromPiece, uint32_t toPiece, int from, int to);
        void SetVariationValues();
        void Update();
        // Every slot idle (a reload).
        void Reset();

        uint32_t WaitUntil() const { return m_nWaitUntil; }

    private:
        void Deactivate();

        Slot m_aSlots[kSlots];
        int m_nCurrent = 0;
        uint32_t m_nWaitUntil = 0;
    };

    // Loads the file from the disc (start-up); named once when missing or
    // bad, and the music stays off.
    static void Init();
    // The same from bytes; false (named with the file) when refused.
    static bool InitFromBytes(const uint8_t* data, size_t size, const char* fileName);
    static void Kill();
    static bool Loaded() { return ms_bLoaded; }
    static EventType* GetEventInfo(int event);
    static void Update();
    static uint32_t ChooseIntensity(EventType* event);
    static uint32_t ChooseVariation(EventType* event, uint32_t currentPiece);
    static void ClearAllEvents();
    static void StartScriptedMusic(uint32_t hash, float volume, int fadeIn, int fadeOut, bool locked);
    static void SetScriptedMusicIntensity(IntensityEnum intensity, uint32_t hash, float volume);
    static void StopScriptedMusic(int fadeOut);
    static bool HandleEndOfAreaTransition();
    // The script command that turns the music off and on again.
    static void SetDisabledByScript(bool disabled);

    static bool IsActive();
    // The attacker counts from the world the frame's IsActive read.
    static void UpdatePedInfo();
    static bool CheckActivityTimer(EventType* event, bool active, float level);
    // The event's test (its number's procedure).
    static bool TestEvent(EventType* event);

    // A piece of an intensity (0 when outside the list).
    static uint32_t Piece(const EventType* event, int intensity, int variation);

    static CurEventType CurEvent;
    static inline uint32_t NoChangesUntilTime = 0;
    static inline int32_t LockedToEvent = EventNone;
    static inline bool DisabledByScript = false;
    static inline int32_t IgnoreStreamChangesForXFrames = 0;
    static inline bool ScriptControlEnabled = false;
    // Set while an AI fighter chases the player.
    static inline bool PlayerIsBeingChased = false;
    static inline int16_t ScriptOriginalPriority = 0;
    static inline bool MusicPausedAfterTransition = false;
    static inline bool WaitingForMissionComplete = false;
    static inline int32_t CurrentGoKartRace = -1;
    static PedInfoType CurrentPedInfo;
    static inline MusicWorld CurrentWorld;
    static BridgeMgrType BridgeMgr;

    static inline EventType* EventList = nullptr;
    static inline size_t EventCount = 0;
    static inline BridgeType* BridgeList = nullptr;
    static inline size_t BridgeCount = 0;
    static inline uint32_t* StreamHashList = nullptr;
    static inline size_t PieceCount = 0;
    static inline int16_t EventIndexList[formats::kIMusicEventCount] = {};

private:
    static void StopAll(int fadeOut);
    static bool TestFighting(EventType* event);
    static bool TestInTrouble(EventType* event);
    static bool AnotherFight();
    static bool FightOver();
    static inline bool ms_bLoaded = false;
};
