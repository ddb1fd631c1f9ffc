#pragma once
// The speech manager: turns a request that a character say a kind of line
// now into a queued line. It builds the request record, lets the event's
// handler rewrite it (event, priority, waiting time, whether it is said at
// all), filters it, takes a play slot, works out the start volume and hands
// it to the speech library, which chooses the recorded line; the library's
// queue and the two speech channels (SpeechStreamMgr.h) play it. One
// manager serves the game; its state is static, as the stream manager's.
#include <cstdint>

#include "game/audio/SpeechEventNames.h"
#include "game/audio/SpeechEventPlayInfo.h"
#include "game/audio/SpeechLib.h"
#include "game/audio/VolumeTable.h"

class ActionContext;
class CEntity;
class CPed;
class CPedGroup;
class SpeechLib;
struct SpeechPed;

// A handler: speaker, group (the bumped ped for a bump), record; whether
// the line is sent.
using SpeechHandler = bool (*)(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* record);

class SpeechManager {
public:
    enum SpeechPriorityEnum : int {
        Priority_Lowest = 0,
        Priority_BumpFar,
        Priority_OtherFar,
        Priority_BumpNear,
        Priority_ChatterFar,
        Priority_TauntFar,
        Priority_OtherNear,
        Priority_ConversationFar,
        Priority_ConversationReplyFar,
        Priority_FightFar,
        Priority_ChatterNear,
        Priority_PA,
        Priority_ConversationNear,
        Priority_ConversationReplyNear,
        Priority_TauntNear,
        Priority_FightNear,
        Priority_BumpPlayer,
        Priority_PlayerSpokenTo,
        Priority_SocialPlayer,
        Priority_TauntPlayer,
        Priority_FightAgainstPlayer,
        Priority_HumiliatedByPlayer,
        Priority_PlayerSpeech,
        Priority_PlayerHumiliated,
        Priority_Mission,
        Priority_Highest,
    };

    // Result codes (0 queued, negative refusals).
    enum Result : int {
        // The library's own codes keep the library's numbers.
        kQueued = kSpeechQueued,
        kItemNotFoundInQueue = -1,
        kNoMatchingSamples = kSpeechNoMatch,
        kCantAddItem = kSpeechCantAdd,
        kEmptyPackage = kSpeechEmptyPackage,
        kNoRand = kSpeechNoRand,
        kNoTimer = kSpeechNoTimer,
        kNoStreamer = kSpeechNoStreamer,
        kTooManyItems = -8,
        kNoMatchAfterMaxAttempts = kSpeechMaxAttempts,
        kSpeechLibDisabled = kSpeechDisabled,
        kNoStopProc = -11,
        kNoBusyProc = -12,
        kFiltered = -13,
        kBadEventNumber = -14,
        kNoHandler = -15,
        kTooSoon = -16,
        kTooFar = -17,
        kTalkingOverSelf = -18,
        kMissionPed = -19,
        // Refused while someone else talks; it has no text of its own.
        kOtherTalking = -20,
    };

    // Why queued or playing speech is cut: 0 asked to, 1 grappled,
    // 2 damaged, 3 a speech track replaces its own line, 4 a dialogue line
    // ends (channels only).
    enum ReasonForCancelEnum : int {
        kCancelAll = 0,
        kCancelGrappled = 1,
        kCancelDamaged = 2,
        kCancelReplaced = 3,
        kCancelDialogue = 4,
    };

    static constexpr int kPlaySlots = 16;
    static constexpr float k2dSpeechVolume = 90.0f;
    static constexpr uint32_t kFilterOff = 0x5EFFFFFFu;
    static constexpr const char* kDatabaseName = "audio/CONFIG/SpeechDB.bin";

    // Back to the state of construction: channels and slots cleared,
    // handlers installed, the filter off, the remark records cleared.
    static void Reset();

    // The requests. The first form (group, context unused) sends what the
    // handler accepts; the second asks for any line (-1) or one line.
    static SpeechEventPlayInfo AssembleEvent(CEntity* speaker, CPedGroup* group, ActionContext* context, long event,
                                             SpeechEventPlayInfo::StartedCallback callback, void* data, bool is2d,
                                             bool hasPosition, int extra, const CVector* position);
    static SpeechEventPlayInfo AssembleEvent(CEntity* speaker, long event, long line,
                                             SpeechEventPlayInfo::StartedCallback callback, void* data,
                                             bool canSpeakTwice, bool is2d, bool hasPosition, int extra,
                                             const CVector* position);
    static SpeechEventPlayInfo SelectSpecificSpeechItem(int event, int line, CEntity* speaker, VolumeTableEnum curve,
                                                        SpeechEventPlayInfo::StartedCallback callback, void* data,
                                                        bool canSpeakTwice, bool is2d, bool keepThroughInterrupts);
    static int SendEvent(SpeechEventPlayInfo& info, CEntity* speaker, VolumeTableEnum curve);
    static bool IsPlayable(const SpeechEventPlayInfo& info);

    // Priorities: the mapping by distance and target, and the comparison
    // of effective priorities (priority - demotion).
    static void CalcNewPriority(CEntity* speaker, CEntity* target, SpeechEventPlayInfo* info);
    static int ComparePriorities(const SpeechEventPlayInfo& a, const SpeechEventPlayInfo& b);
    static int ComparePriorities(int ignored, int priorityA, unsigned demotionA, int priorityB,
                                 unsigned demotionB);

    static bool PedIsTalking(const CEntity* ped, int event, int line);
    static bool PedIsTalking(const CEntity* ped, int priority);
    static bool ConversationInProgress(const CPedGroup* group);
    static bool IsBusyOrQueued(const CEntity* ped, int event, int line);
    static bool CanPlayAmbientSpeech(const CEntity* ped, int event);
    static bool PedCanSpeak(const CEntity* ped, SpeechEventPlayInfo& info);

    static void RemoveAllSpeechForPed(const CEntity* ped, int reason, int highestPriority);
    static void RemoveSpecificSpeechEvent(const CEntity* ped, int event, int line);
    static void RemoveAnimationCallbackForPed(const CEntity* ped);
    static void ClearAllSpeech();

    // The filter: only clearing it does anything.
    static void AddSpeechPriorityFilter(char value) { (void)value; }
    static void RemoveSpeechPriorityFilter(char value) { (void)value; }
    static void SetSpeechFilterRegular(char value) { (void)value; }
    static void ClearSpeechFilter() { ms_nFilter = kFilterOff; }
    static void SetFilterWord(uint32_t word) { ms_nFilter = word; }

    static const char* GetErrorString(int code);
    static const char* GetDebugPriorityString(int priority);
    static int LastResult() { return ms_nLastResult; }
    static void SetLastResult(int code) { ms_nLastResult = code; }

    // The play slots: a free one (marked in use) or null; the library's
    // notice that a queued record left (the slot released, the started
    // callback called once).
    static SpeechPlayInfo* GetAvailableSpeechInfo();
    static void QueueItemRemoved(SpeechEventPlayInfo& info, void* slot);
    static int SlotsInUse();

    static SpeechHandler Handler(int event);

    // Start-up and the frame (SpeechStartup.cpp): the library's hooks and
    // the database; once a frame the channels and the wake-up remark.
    static int SetUpSpeechLib();
    static int LoadAndTestSpeechData();
    static void Service();
    // What the frame's service runs first for the action tree's held speech
    // (the game installs it; none by default).
    using FrameHook = void (*)();
    static void SetFrameHook(FrameHook hook) { ms_pFrameHook = hook; }
    // The player was put back (revived) at a point at a time; a remark
    // follows a second later in the office or the infirmary.
    static void NoteWakeUp(const CVector& position, uint32_t time);
    static bool InfirmaryCheck(const CVector& position);
    static bool MissionCheck(int mission);
    static bool GossipChapter4Check();
    static void PlayPickupWeapon(int model);
    static bool CheckWeaponPickupSpeech(int model);
    static void PlayPickupCollectible();
    static bool PlayerHoldingCamera();
    static int ConvertNameToIndex(const char* name);

    // What the speech conditions read: whether a speaker has lines of an
    // event, a channel's state (other: the other channel) and whether it
    // has a line preloaded.
    static bool CanSpeak(unsigned event, unsigned model);
    static int SpeechChannelState(bool other);
    static bool IsPreloaded(bool other, int event, int line, const CEntity* speaker);

    // A ped as the speech services give it (null when the entity is none).
    // While a request is handled each ped it reads is asked for once: the
    // speaker, its target and the player are read by the record, the
    // handler, the priority and the send alike, and none of them changes
    // in between.
    // The pointer stays good until the request ends; outside a request,
    // until the next look-up, unless a RequestScope is held.
    static const SpeechPed* LookUpPed(const CEntity* entity) {
        // Most reads in a request are of its speaker.
        return entity != nullptr && entity == ms_pRecentEntity ? ms_pRecentPed : LookUpPedAgain(entity);
    }
    // Marks the span of one request, in which LookUpPed keeps its answers;
    // scopes nest, and the outermost forgets them as it ends.
    class RequestScope;

private:
    friend struct SpeechHandlerState;
    static void InitHandlers();
    // Forgets the remarks' mission lookups (SpeechStartup.cpp).
    static void ResetRemarks();
    static int SendTo(SpeechEventPlayInfo& info, CEntity* speaker);
    static const SpeechPed* LookUpPedAgain(const CEntity* entity);

    static inline SpeechPlayInfo ms_aSlots[kPlaySlots];
    static inline int ms_nNextSlot = 0;
    static inline SpeechHandler ms_apHandlers[NUM_SPEECH_EVENTS] = {};
    static inline int ms_nLastResult = 0;
    static inline uint32_t ms_nFilter = kFilterOff;
    static inline FrameHook ms_pFrameHook = nullptr;
    // The wake-up remark's record.
    static inline bool ms_bWakeUpPending = false;
    static inline CVector ms_vecWakeUp;
    static inline uint32_t ms_nWakeUpTime = 0;
    static inline uint32_t ms_nLastWeaponRemark = 0;
    // The ped a request read first, its speaker (null outside a request).
    static inline const CEntity* ms_pRecentEntity = nullptr;
    static inline const SpeechPed* ms_pRecentPed = nullptr;
};

class SpeechManager::RequestScope {
public:
    RequestScope();
    ~RequestScope();
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;
};
