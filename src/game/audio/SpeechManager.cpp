/*
 * Turns a request for speech into an entry in the speech library's queue. A request fills a
 * SpeechEventPlayInfo and passes it to the handler registered for its event; if the handler
 * agrees, SendEvent applies the filter and the talking checks, takes a play slot and hands both to
 * SpeechLib. The slot then belongs to the queued item until QueueItemRemoved frees it. While a
 * RequestScope is open, peds, the player and the camera are read through one shared cache.
 * Cancelling finds lines on the two channels by entity, but lines in the queue by the low eight
 * bits of the speaker's model.
 */
#include "game/audio/SpeechManager.h"

#include <algorithm>

#include "base/Trace.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SpeechHandlers.h"
#include "game/audio/SpeechLib.h"
#include "game/audio/SpeechStreamMgr.h"
#include "game/audio/StreamManager.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/SpeechServices.h"

namespace {

// Indexed by the negated result code, so the order is fixed: code -9 reads entry 9, "Non match
// Found After Max Attempts". The last entry is 19, which GetErrorString has as its lower bound, so
// a new code needs both a string here and a wider bound there.
const char* const kErrorStrings[] = {
    "Queued",
    "ItemNotFoundInQueue",
    "No Matching Samples Found",
    "Cant Add Item",
    "Empty Event Package",
    "NoRandInstalled",
    "NoTimerInstalled",
    "NoStreamerInstalled",
    "Too Many Speech Items in package",
    "Non match Found After Max Attempts",
    "SpeechLibDisabled",
    "NoStopProcInstalled",
    "NoBusyProcInstalled",
    "Speech Event Actively Filtered",
    "BadEventNumber",
    "NoSpeechHandlerInstalled",
    "Too Soon To Play Again",
    "Too Far Away To Play",
    "Speech Event Unknown Error!",
    "Ped involved in mission.  turfed....",
};

// Indexed by the priority value itself. The bare numbers in CalcNewPriority are places in this
// table: 5, 14 and 19 are the far, near and player forms of a taunt.
const char* const kPriorityStrings[] = {
    "Priority_Lowest",
    "Priority_BumpFar",
    "Priority_OtherFar",
    "Priority_BumpNear",
    "Priority_ChatterFar",
    "Priority_TauntFar",
    "Priority_OtherNear",
    "Priority_ConversationFar",
    "Priority_ConversationReplyFar",
    "Priority_FightFar",
    "Priority_ChatterNear",
    "Priority_PA",
    "Priority_ConversationNear",
    "Priority_ConversationReplyNear",
    "Priority_TauntNear",
    "Priority_FightNear",
    "Priority_BumpPlayer",
    "Priority_PlayerSpokenTo",
    "Priority_SocialPlayer",
    "Priority_TauntPlayer",
    "Priority_FightAgainstPlayer",
    "Priority_HumiliatedByPlayer",
    "Priority_PlayerSpeech",
    "Priority_PlayerHumiliated",
    "Priority_Mission",
    "Priority_Highest",
};

// The peds read while a request is handled, each asked of the services
// once; outside a request the last answer alone is kept.
struct RequestPeds {
    // Peds kept for one request. The arrays have one entry more, at index kKept, which serves as a
    // spare for lookups that are not kept.
    static constexpr int kKept = 8;
    // How many RequestScope objects are open. Zero means no request is running and nothing may be
    // reused.
    int depth = 0;
    int count = 0;
    // The player and the camera, read once a request.
    bool viewRead = false;
    const CEntity* player = nullptr;
    CVector camera;
    // Entity, found and ped are parallel arrays; an entry is valid for indexes below count, and
    // the spare is not covered by count.
    const CEntity* entity[kKept + 1] = {};
    bool found[kKept + 1] = {};
    SpeechPed ped[kKept + 1];
};
RequestPeds sRequest;

// The player and the camera's position, kept for the rest of a request.
const RequestPeds& View() {
    RequestPeds& r = sRequest;
    // Outside a request the view is read afresh on each call, and viewRead stays false so that the
    // next request reads its own.
    if (r.depth == 0 || !r.viewRead) {
        const ISpeechServices& services = SpeechServices();
        r.player = services.Player();
        r.camera = services.CameraPosition();
        r.viewRead = r.depth > 0;
    }
    return r;
}

// The start volume of a line with no speaker to follow: the curve's volume
// at its source, which never changes once the curves are made.
float SourceVolume(VolumeTableEnum curve) {
    static float s_volumes[VolumeTable::kCurves];
    static bool s_made[VolumeTable::kCurves] = {};
    // A curve out of range gives silence, which SendEvent then drops as too quiet.
    if (curve < 0 || curve >= VolumeTable::kCurves) return 0.0f;
    if (!s_made[curve]) {
        // Curve volumes are in 1024ths, so 512 becomes 0.5. The first call for a curve fixes its
        // value for good, so the curves must be made before the first line without a speaker is
        // sent.
        s_volumes[curve] = static_cast<float>(VolumeTable::GetVolume(0.0f, curve)) / 1024.0f;
        s_made[curve] = true;
    }
    return s_volumes[curve];
}

// The speaker model of a record: the ped's model index cut to its low
// eight bits.
void StoreSpeakerModel(SpeechEventPlayInfo& info, CEntity* speaker) {
    // A model of 300 is stored as 44, so two models that differ by a multiple of 256 look the same
    // to the library. When the entity gives no ped, the field keeps its default.
    if (const SpeechPed* ped = SpeechManager::LookUpPed(speaker)) info.speakerModel = static_cast<uint8_t>(ped->model & 0xFF);
}

// Gives the same eight-bit number that StoreSpeakerModel puts in the record, so that queued items
// can be matched. It is -1 when there is no ped, and callers then leave the queue alone.
int ModelOf(const CEntity* e) {
    const SpeechPed* ped = SpeechManager::LookUpPed(e);
    return ped != nullptr ? (ped->model & 0xFF) : -1;
}

SpeechEventPlayInfo DefaultRecord(int event, int line, SpeechEventPlayInfo::StartedCallback callback, void* data,
                                  bool is2d) {
    SpeechEventPlayInfo info;
    // The event keeps nine bits and the line eleven, so an out-of-range number wraps silently
    // here. Callers test the number they were given, not the one in the record.
    info.event = static_cast<uint16_t>(event & 0x1FF);
    info.line = static_cast<uint16_t>(line & 0x7FF);
    info.startedCallback = callback;
    info.callbackData = data;
    if (is2d) info.playFlags = static_cast<uint8_t>(info.playFlags | kSpeechPlay2D);
    return info;
}

// The record of a request (steps shared by both forms of assembly): false
// for an event out of range, which goes no further.
bool BeginRecord(SpeechEventPlayInfo& info, CEntity* speaker, long event,
                 SpeechEventPlayInfo::StartedCallback callback, void* data, bool is2d, bool hasPosition, int extra, const CVector* position) {
    info = DefaultRecord(static_cast<int>(event), 0, callback, data, is2d);
    info.extra = extra;
    info.hasPosition = hasPosition;
    if (hasPosition && position != nullptr) info.position = *position;
    // Tests the caller's number because the record's copy is already masked: an event of -1 would
    // read there as 511.
    if (event < 0 || event >= NUM_SPEECH_EVENTS) {
        MARROWFEN_TRACE("SpeechManager::OutOfRange", static_cast<int>(event));
        return false;
    }
    StoreSpeakerModel(info, speaker);
    return true;
}

// A channel busy (not idle, not finishing) with the ped.
bool ChannelBusyWith(const SpeechStreamMgrType& ch, const CEntity* ped) {
    // A null ped matches a channel whose line has no speaker.
    return ch.State() != SpeechStreamMgrType::kIdle && ch.State() != SpeechStreamMgrType::kFinishing &&
           ch.Speaker() == ped;
}

}  // namespace

// Scopes nest: AssembleEvent opens one and may call SelectSpecificSpeechItem, which opens another.
// Only the outermost clears the cache, so the inner one reuses the peds already read.
SpeechManager::RequestScope::RequestScope() {
    if (sRequest.depth++ == 0) {
        sRequest.count = 0;
        sRequest.viewRead = false;
    }
}

// The recent pointers must go together with the cache, because ms_pRecentPed points into its first
// entry and the next request will overwrite that.
SpeechManager::RequestScope::~RequestScope() {
    if (--sRequest.depth == 0) {
        sRequest.count = 0;
        sRequest.viewRead = false;
        ms_pRecentEntity = nullptr;
        ms_pRecentPed = nullptr;
    }
}

// Finds a ped in the request's cache or asks the services for it. The result points into the
// shared cache, so it must not be held past the request. Null comes back for a null entity or one
// the services do not know as a ped.
const SpeechPed* SpeechManager::LookUpPedAgain(const CEntity* entity) {
    if (entity == nullptr) return nullptr;
    RequestPeds& r = sRequest;
    const SpeechPed* out = nullptr;
    // With no request open the spare entry is used, so the next such lookup overwrites what an
    // earlier one returned.
    if (r.depth == 0) {
        r.entity[RequestPeds::kKept] = entity;
        return SpeechServices().Ped(entity, &r.ped[RequestPeds::kKept]) ? &r.ped[RequestPeds::kKept] : nullptr;
    }
    int at = -1;
    for (int i = 0; i < r.count && at < 0; ++i)
        if (r.entity[i] == entity) at = i;
    // The ninth different ped of a request lands in the spare entry at index 8, and so does the
    // tenth, replacing it. Since count stops at 8, the search above does not look at the spare and
    // cannot return a stale match.
    if (at < 0) {
        // Past the kept ones a ped is asked for each time.
        at = r.count < RequestPeds::kKept ? r.count++ : RequestPeds::kKept;
        r.entity[at] = entity;
        // A failed lookup is remembered too, so a kept entity that is not a ped is not asked about
        // again in the same request.
        r.found[at] = SpeechServices().Ped(entity, &r.ped[at]);
    }
    out = r.found[at] ? &r.ped[at] : nullptr;
    // The first ped a request reads is its speaker, read most often.
    if (at == 0) {
        // Stored even when the answer is null, so the pair also records that this entity is no
        // ped.
        ms_pRecentEntity = entity;
        ms_pRecentPed = out;
    }
    return out;
}

void SpeechManager::Reset() {
    // Slots are wiped directly, not through QueueItemRemoved, so no started callback runs from
    // here.
    for (SpeechPlayInfo& s : ms_aSlots) s = SpeechPlayInfo{};
    ms_nNextSlot = 0;
    InitHandlers();
    ms_nLastResult = 0;
    ClearSpeechFilter();
    ms_bWakeUpPending = false;
    ms_vecWakeUp = CVector{};
    ms_nWakeUpTime = 0;
    ms_nLastWeaponRemark = 0;
    ResetSpeechHandlerState();
    ResetRemarks();
}

SpeechHandler SpeechManager::Handler(int event) {
    if (event < 0 || event >= NUM_SPEECH_EVENTS) return nullptr;
    // InitHandlers leaves no entry null, so testing the first is enough to tell whether the table
    // has been filled. Requests therefore work even before Reset has run.
    if (ms_apHandlers[0] == nullptr) InitHandlers();
    return ms_apHandlers[event];
}

// Fills the table in three passes, each overriding the one before: a default by event range, then
// the carnie range, then the single events listed in kRows. The order of the passes decides which
// handler wins.
void SpeechManager::InitHandlers() {
    for (int e = 0; e < NUM_SPEECH_EVENTS; ++e) {
        if (e >= kSpeechPlayerFirstHandled && e <= kSpeechPlayerLastHandled) {
            ms_apHandlers[e] = PlayerSpeechHandler;
        } else if (e >= kSpeechMissionFirst && e <= kSpeechMissionLast) {
            ms_apHandlers[e] = MissionSpeechHandler;
        } else {
            ms_apHandlers[e] = GenericSpeechHandler;
        }
    }
    struct Row {
        int event;
        SpeechHandler handler;
    };
    // Each event is used as an index without a check, so it must be below NUM_SPEECH_EVENTS. If an
    // event were listed twice, the later row would win.
    static const Row kRows[] = {
        {kSpeechAllyChatter, AllyChatterHandler},
        {kSpeechAmbientScenario, MissionSpeechHandler},
        {kSpeechDodgeball, MissionSpeechHandler},
        {kSpeechDontHit, MissionSpeechHandler},
        {kSpeechDunkTank, MissionSpeechHandler},
        {kSpeechNarration, MissionSpeechHandler},
        {kSpeechPrincipalLecturing, MissionSpeechHandler},
        {kSpeechWarningClothingResponse, MissionSpeechHandler},
        {kSpeechArt, ClassSpeechHandler},
        {kSpeechChem, ClassSpeechHandler},
        {kSpeechEnglish, ClassSpeechHandler},
        {kSpeechPhotography, ClassSpeechHandler},
        {kSpeechShopClass, ClassSpeechHandler},
        {kSpeechWrestling, ClassSpeechHandler},
        {kSpeechBumped, BumpSpeechHandler},
        {kSpeechBumpVehicle, BumpVehicleSpeechHandler},
        {kSpeechBus, Mission_2D_SpeechHandler},
        {kSpeechMission3B2d, Mission_2D_SpeechHandler},
        {kSpeechMission402_2d, Mission_2D_SpeechHandler},
        {kSpeechBusting, BustingSpeechHandler},
        {kSpeechChase, ChaseSpeechHandler},
        {kSpeechChatter, ChatterSpeechHandler},
        {kSpeechConversationContinue, ConversationContinueHandler},
        {kSpeechConversationEnd, ConversationEndHandler},
        {kSpeechConversationParting, ConversationEndHandler},
        {kSpeechConversationStart, ConversationStartHandler},
        {kSpeechFight, FightSpeechHandler},
        {kSpeechFighting, MoreFightSpeechHandler},
        {kSpeechFightBeaten, MoreFightSpeechHandler},
        {kSpeechFightSpatUpon, MoreFightSpeechHandler},
        {kSpeechFightWtf, MoreFightSpeechHandler},
        {kSpeechFightFlee, FleeSpeechHandler},
        {kSpeechFlee, FleeSpeechHandler},
        {kSpeechToiletDunkStruggle, FleeSpeechHandler},
        {kSpeechFightInitiate, FightInitiateSpeechHandler},
        {kSpeechFightSacked, GetSackedSpeechHandler},
        {kSpeechFightWatch, FightCheeringSpeechHandler},
        {kSpeechFootStomped, Foot_Stomp_Handler},
        {kSpeechGreet, GreetSpeechHandler},
        {kSpeechGreetPlayerClothesLike, ClothesSpeechHandler},
        {kSpeechTauntPlayerDislikeClothes, ClothesSpeechHandler},
        {kSpeechHelpRequired, HelpRequiredSpeechHandler},
        {kSpeechHumiliationAnim, HumiliationSpeechHandler},
        {kSpeechLaugh, LaughSpeechHandler},
        {kSpeechMakingOut, MakingOutSpeechHandler},
        {kSpeechMakingOutFinished, MakingOutSpeechHandler},
        {kSpeechMpTauntLead, MPTauntHandler},
        {kSpeechMpTauntMain, MPTauntHandler},
        {kSpeechMission209, Mission_209_SpeechHandler},
        {kSpeechMission403_2d, Mission_4_03_2D_Handler},
        {kSpeechPain, PainSpeechHandler},
        {kSpeechPaDecemberPlayer, PAChristmasSpeechHandler},
        {kSpeechPaFoundTeacher, PAChristmasSpeechHandler},
        {kSpeechPaFoundTeacher2, PAChristmasSpeechHandler},
        {kSpeechPaFireAlarm, PAFireSpeechHandler},
        {kSpeechPaGeneral, PASpeechHandler},
        {kSpeechPaOfficeMild, PAOfficeSpeechHandler},
        {kSpeechPaOfficeStrong, PAOfficeSpeechHandler},
        {kSpeechPlayerInfirmary, ResurrectSpeechHandler},
        {kSpeechPlayerOffice, ResurrectSpeechHandler},
        {kSpeechPlayerLocked, PlayerLockedSpeechHandler},
        {kSpeechStinkBomb, GenericGrappleAllowedSpeechHandler},
        {kSpeechTaunt, TauntSpeechHandler},
        {kSpeechTauntResponse, TauntResponseSpeechHandler},
        {kSpeechTauntResponseDontCare, TauntResponseDontCareSpeechHandler},
        {kSpeechVictimized, VictimizedSpeechHandler},
    };
    // Runs before the rows are applied, so a row naming an event inside the carnie range would
    // take precedence over CarnieSpeechHandler.
    for (int e = kSpeechCarnieFirst; e <= kSpeechCarnieLast; ++e) ms_apHandlers[e] = CarnieSpeechHandler;
    for (const Row& r : kRows) ms_apHandlers[r.event] = r.handler;
}

// Requests.

SpeechEventPlayInfo SpeechManager::AssembleEvent(CEntity* speaker, CPedGroup* group, ActionContext*, long event,
                                                 SpeechEventPlayInfo::StartedCallback callback, void* data,
                                                 bool is2d, bool hasPosition, int extra, const CVector* position) {
    // Held until return so that the handler and SendEvent share the peds read by BeginRecord. The
    // caller gets a copy of the record; the outcome of sending is left in ms_nLastResult.
    const RequestScope scope;
    SpeechEventPlayInfo info;
    if (!BeginRecord(info, speaker, event, callback, data, is2d, hasPosition, extra, position)) return info;
    const SpeechHandler handler = Handler(static_cast<int>(event));
    if (handler == nullptr) return info;
    if (handler(speaker, group, &info)) {
        ms_nLastResult = SendEvent(info, speaker, vt_speech);
    } else {
        // A handler may rewrite the event while deciding. When it declines, the record goes back
        // with the event that was asked for; when it agrees, the handler's version is what was
        // sent.
        info.event = static_cast<uint16_t>(event);
    }
    return info;
}

// A line of -1 leaves the choice of line to the library, while any other value goes to
// SelectSpecificSpeechItem. If the handler declines, this method does not touch ms_nLastResult, so
// it holds whatever the handler or an earlier request put there.
SpeechEventPlayInfo SpeechManager::AssembleEvent(CEntity* speaker, long event, long line,
                                                 SpeechEventPlayInfo::StartedCallback callback, void* data,
                                                 bool canSpeakTwice, bool is2d, bool hasPosition, int extra,
                                                 const CVector* position) {
    const RequestScope scope;
    SpeechEventPlayInfo info;
    if (!BeginRecord(info, speaker, event, callback, data, is2d, hasPosition, extra, position)) return info;
    if (line != -1) {
        return SelectSpecificSpeechItem(static_cast<int>(event), static_cast<int>(line), speaker, vt_speech,
                                        callback, data, canSpeakTwice, is2d, false);
    }
    const SpeechHandler handler = Handler(static_cast<int>(event));
    if (handler == nullptr || !handler(speaker, nullptr, &info)) return info;
    // Applied after the handler so that the caller's wish has the last word. False does not clear
    // anything, so a handler's own permission stands.
    if (canSpeakTwice) info.CanSpeakTwice(true);
    ms_nLastResult = SendEvent(info, speaker, vt_speech);
    return info;
}

// Requests one given line instead of letting the library choose. The handler still decides whether
// to send and sets priority and flags, but the line is put back afterwards.
SpeechEventPlayInfo SpeechManager::SelectSpecificSpeechItem(int event, int line, CEntity* speaker,
                                                            VolumeTableEnum curve,
                                                            SpeechEventPlayInfo::StartedCallback callback,
                                                            void* data, bool canSpeakTwice, bool is2d,
                                                            bool keepThroughInterrupts) {
    const RequestScope scope;
    // Set before the handler runs, so a handler that declines without giving a reason leaves
    // kQueued as the result.
    ms_nLastResult = kQueued;
    SpeechEventPlayInfo info = DefaultRecord(event, line, callback, data, is2d);
    if (event < 0 || event >= NUM_SPEECH_EVENTS) {
        ms_nLastResult = kBadEventNumber;
        return info;
    }
    StoreSpeakerModel(info, speaker);
    const SpeechHandler handler = Handler(event);
    if (handler == nullptr) {
        ms_nLastResult = kNoHandler;
        return info;
    }
    const bool send = handler(speaker, nullptr, &info);
    // Handlers may not change the line asked for.
    info.line = static_cast<uint16_t>(line & 0x7FF);
    if (!send) return info;
    // Done after the handler, which may have set these flags. RemoveAllSpeechForPed tests two of
    // them on the channels, so with them cleared a grapple or a blow does not cut off the line
    // there.
    if (keepThroughInterrupts) {
        info.queueFlags = static_cast<uint8_t>(info.queueFlags & ~kSpeechQueueCancelGrappled);
        info.playFlags = static_cast<uint8_t>(info.playFlags & ~(kSpeechPlayCancelGrappledQueued |
                                                                 kSpeechPlayCancelDamaged |
                                                                 kSpeechPlayCancelDamagedQueued));
    }
    if (canSpeakTwice) info.CanSpeakTwice(true);
    ms_nLastResult = SendEvent(info, speaker, curve);
    return info;
}

// Checks everything that can refuse the record before taking a slot, so the early returns have
// nothing to release. Those returns only hand back a code; the callers store it in ms_nLastResult.
int SpeechManager::SendEvent(SpeechEventPlayInfo& info, CEntity* speaker, VolumeTableEnum curve) {
    if (!IsPlayable(info)) return kFiltered;
    const SpeechPed* ped = LookUpPed(speaker);
    if (ped != nullptr && ped->speechRefused) return kFiltered;
    // The check against the speaker's own speech needs a speaker. The one below passes a null ped
    // to ask about anyone at all.
    if ((info.requestFlags & kSpeechReqNotOverSelf) != 0 && speaker != nullptr && PedIsTalking(speaker, info.priority))
        return kTalkingOverSelf;
    if ((info.requestFlags & kSpeechReqNotOverAnyone) != 0 && PedIsTalking(nullptr, info.priority))
        return kOtherTalking;
    SpeechPlayInfo* slot = GetAvailableSpeechInfo();
    if (slot == nullptr) {
        ms_nLastResult = kTooManyItems;
        return kTooManyItems;
    }
    slot->curve = curve;
    // A line with a valid speaker starts at full volume, so the quietness test below can only drop
    // lines without one.
    if (speaker != nullptr && SpeechServices().EntityValid(speaker)) {
        slot->volume = 1.0f;
        slot->speaker = speaker;
    } else {
        float volume = SourceVolume(curve);
        // The constant is a percentage: at 80, a source volume of 0.5 would become 0.4.
        if (IsSpeech2d(info)) volume *= k2dSpeechVolume / 100.0f;
        slot->volume = volume;
        slot->speaker = nullptr;
    }
    // The library has not seen this slot, so it is released here. The caller gets kQueued, meaning
    // a line dropped for quietness is not reported as a failure.
    if (slot->volume <= 0.1f) {
        MARROWFEN_TRACE("SpeechManager::TooQuiet", static_cast<int>(info.event));
        slot->speaker = nullptr;
        slot->inUse = false;
        return kQueued;
    }
    // Zero means the queued item now holds the slot, and QueueItemRemoved will free it later. With
    // any other code the slot has to be given back here, or it would stay in use and shrink the
    // pool.
    const int code = GetSpeechLib().AddEvent(info, slot);
    if (code != 0) {
        slot->speaker = nullptr;
        slot->inUse = false;
        MARROWFEN_TRACE("SpeechManager::AddEventFailed", static_cast<int>(info.event), code);
    }
    ms_nLastResult = code;
    return code;
}

bool SpeechManager::IsPlayable(const SpeechEventPlayInfo& info) {
    // Cutscenes and stream transitions block every record, whatever the filter says.
    if (CutsceneActivity::ms_bProcessing || StreamManager::InTransition()) return false;
    // Bit 24 turns the filter on, the three low bytes name the models let through, and bits 25 to
    // 31 allow priorities 0 to 6. With 0x03050709, models 5, 7 and 9 may speak, and only at
    // priority 0: shifting by 25 leaves 1, which is the bit of priority 0.
    if ((ms_nFilter & 0x01000000u) == 0) return true;
    const uint32_t model = info.speakerModel;
    const bool admitted = model == ((ms_nFilter >> 16) & 0xFF) || model == ((ms_nFilter >> 8) & 0xFF) ||
                          model == (ms_nFilter & 0xFF);
    // The priority's bit is taken as a signed byte, so only 0..6 can pass.
    const auto bit = static_cast<int8_t>(1u << (info.priority & 7u));
    const bool priorityOk = info.priority < 8 && bit > 0 &&
                            ((ms_nFilter >> 25) & static_cast<uint32_t>(bit)) != 0;
    return admitted && priorityOk;
}

// Priorities.

void SpeechManager::CalcNewPriority(CEntity* speaker, CEntity* target, SpeechEventPlayInfo* info) {
    // Cleared before the lookup, so a speaker that is no ped keeps its priority and carries no
    // demotion left over from an earlier calculation.
    info->demotion = 0;
    const SpeechPed* ped = LookUpPed(speaker);
    if (ped == nullptr) return;
    const RequestPeds& view = View();
    const CVector d = ped->position - view.camera;
    // Compares squared distances, so near means less than 10 units from the camera, and exactly 10
    // counts as far.
    const bool near = d.x * d.x + d.y * d.y + d.z * d.z < 100.0f;
    const CEntity* player = view.player;
    const bool targetIsPlayer = target != nullptr && target == player;
    const bool offScreen = ped->offScreen;
    // The player's lines are raised to at least Priority_PlayerSpeech and get no demotion, even
    // off screen. Higher priorities stay as they are.
    if (ped->player || speaker == player) {
        if (info->priority <= Priority_PlayerSpeech) info->priority = Priority_PlayerSpeech;
        return;
    }
    int p = info->priority;
    bool extra = false, never = false;
    // Picks the form of a priority for the present target and distance; a toPlayer of -1 marks a
    // family without a player form. A taunt given as 5 becomes 19 when aimed at the player, 14
    // when near and 5 when far.
    auto map = [&](int toPlayer, int nearP, int farP) {
        p = toPlayer >= 0 && targetIsPlayer ? toPlayer : (near ? nearP : farP);
    };
    // Each case lists all the forms of one family, so a record already converted can be calculated
    // again. A 19 whose target is no longer the player falls back to 14 or 5.
    switch (p) {
        case 1: case 3: case 16: map(16, 3, 1); break;
        case 2: case 6: case 17: map(17, 6, 2); extra = targetIsPlayer; break;
        case 4: case 10: map(-1, 10, 4); break;
        case 5: case 14: case 19: map(19, 14, 5); extra = targetIsPlayer; break;
        case 7: case 12: map(-1, 12, 7); break;
        case 8: case 13: map(-1, 13, 8); break;
        case 9: case 15: case 20: map(20, 15, 9); extra = targetIsPlayer; break;
        case 18: extra = true; break;
        case 21: never = true; break;
        // Priorities not listed, such as 0, 11 and 24, keep their value, but can still be demoted
        // for being off screen.
        default: break;
    }
    info->priority = static_cast<uint8_t>(p);
    if (never) return;
    int demotion = 0;
    if (offScreen) ++demotion;
    // Being far only counts against lines that concern the player, so the demotion is 0 to 2. A
    // taunt at the player from 15 units away and off screen has priority 19 and demotion 2, and is
    // compared as 17.
    if (extra && !near) ++demotion;
    info->demotion = static_cast<uint8_t>(demotion);
}

int SpeechManager::ComparePriorities(const SpeechEventPlayInfo& a, const SpeechEventPlayInfo& b) {
    return ComparePriorities(0, a.priority, a.demotion, b.priority, b.demotion);
}

// Gives -1, 0 or 1 for a below, equal to or above b, after taking off the demotions. A 19 demoted
// by 2 ties with a plain 17 and beats a 16. The first argument is ignored.
int SpeechManager::ComparePriorities(int, int priorityA, unsigned demotionA, int priorityB, unsigned demotionB) {
    // The cast keeps the subtraction signed: priority 0 with demotion 1 gives -1, not a huge
    // unsigned number.
    const int a = priorityA - static_cast<int>(demotionA);
    const int b = priorityB - static_cast<int>(demotionB);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Who is talking.

bool SpeechManager::PedIsTalking(const CEntity* ped, int event, int line) {
    // Looks at the two channels only, so a line still waiting in the queue does not count as
    // talking. A line of -1 accepts any line of the event.
    for (const SpeechStreamMgrType* ch : {&SpeechChannels::Current(), &SpeechChannels::GetOtherSpeechInfo()}) {
        if (ChannelBusyWith(*ch, ped) && ch->Record().event == event && (line == -1 || ch->Record().line == line))
            return true;
    }
    return false;
}

// The number here is a priority, while the three-argument form takes an event in the same place.
bool SpeechManager::PedIsTalking(const CEntity* ped, int priority) {
    return SpeechChannels::PedIsTalking(ped, priority);
}

bool SpeechManager::ConversationInProgress(const CPedGroup* group) {
    const ISpeechServices& s = SpeechServices();
    const int count = s.GroupCount(group);
    for (int i = 0; i < count; ++i) {
        const CEntity* member = s.GroupMember(group, i);
        // A missing member ends the walk, so the group is taken to be packed from the front.
        if (member == nullptr) break;
        if (PedIsTalking(member, -1)) return true;
    }
    return false;
}

bool SpeechManager::IsBusyOrQueued(const CEntity* ped, int event, int line) {
    const SpeechStreamMgrType& cur = SpeechChannels::Current();
    const SpeechStreamMgrType& other = SpeechChannels::GetOtherSpeechInfo();
    // Without a ped the question is whether any speech is active or waiting, and the event and
    // line are ignored.
    if (ped == nullptr) {
        return SpeechStreamerIsBusy() || cur.IsBusy() || other.IsBusy() || GetSpeechLib().QueueCount() > 0;
    }
    for (const SpeechStreamMgrType* ch : {&cur, &other}) {
        if (ch->IsBusy() && ch->Speaker() == ped && (event == -1 || ch->Record().event == event) &&
            (line == -1 || ch->Record().line == line))
            return true;
    }
    // Queued items are known only by model, so a line waiting for another ped with the same low
    // eight bits also counts. The channel test above compares the entity itself.
    const int model = ModelOf(ped);
    return model >= 0 && GetSpeechLib().IsQueueOccupiedByModel(model, event, line);
}

bool SpeechManager::CanPlayAmbientSpeech(const CEntity* ped, int event) {
    const ISpeechServices& s = SpeechServices();
    if (s.RenderingBlocked()) return false;
    // Events given to MissionSpeechHandler pass even when ambient speech is turned off, but not
    // while rendering is blocked.
    if (Handler(event) == MissionSpeechHandler) return true;
    SpeechPed info;
    const bool isPed = ped != nullptr && s.Ped(ped, &info);
    // Ambient speech can be off for this ped or for everyone; with no gpScreamer the general
    // switch counts as not set.
    if ((!isPed || !info.noAmbientSpeech) && (gpScreamer == nullptr || gpScreamer->m_nSpeechDisabled == 0)) return true;
    if (!isPed || !info.player) return false;
    // With ambient speech off, the player may still speak, except for the five idle remarks.
    return event != kSpeechPlayerIdle && event != kSpeechPlayerIdleClass && event != kSpeechPlayerIdleRain &&
           event != kSpeechPlayerIdleTired && event != kSpeechPlayerIdleWinter;
}

// The player passes before the mission and social tests. A refusal on those grounds leaves its
// reason in ms_nLastResult, while an entity that is no ped is refused without one. The record is
// not read.
bool SpeechManager::PedCanSpeak(const CEntity* ped, SpeechEventPlayInfo&) {
    const SpeechPed* info = LookUpPed(ped);
    if (info == nullptr) return false;
    if (info->player) return true;
    if (info->createdBy == 2 || info->socialBusy) {
        ms_nLastResult = kMissionPed;
        return false;
    }
    return true;
}

// Cancelling.

void SpeechManager::RemoveAllSpeechForPed(const CEntity* ped, int reason, int highestPriority) {
    MARROWFEN_TRACE("SpeechManager::RemoveAllSpeechForPed", reason, highestPriority);
    if (ped == nullptr) return;
    for (int i = 0; i < 2; ++i) {
        SpeechStreamMgrType& ch = SpeechChannels::Channel(i);
        // The ceiling is inclusive: a line whose priority equals highestPriority can still be
        // stopped.
        if (!ch.IsBusy() || ch.Speaker() != ped || ch.Record().priority > highestPriority) continue;
        bool stop = true;
        // Grapples and blows stop only lines whose record allows it. Replacement and dialogue let
        // a line that is already playing finish, but drop one that has not started. Any other
        // reason stops the line in whatever busy state it is.
        if (reason == kCancelGrappled) {
            stop = (ch.Record().queueFlags & kSpeechQueueCancelGrappled) != 0;
        } else if (reason == kCancelDamaged) {
            stop = (ch.Record().playFlags & kSpeechPlayCancelDamaged) != 0;
        } else if (reason == kCancelReplaced || reason == kCancelDialogue) {
            stop = ch.State() != SpeechStreamMgrType::kPlaying;
        }
        if (stop) ch.SetState(SpeechStreamMgrType::kIdle);
    }
    // Dialogue affects the channels alone and leaves the ped's waiting lines in the queue.
    if (reason == kCancelDialogue) return;
    const int model = ModelOf(ped);
    // The queue gets a ceiling of at most 23, just below Priority_Mission at 24, even if the
    // caller asked for more. The channels above were tested against the uncapped value.
    if (model >= 0) GetSpeechLib().RemoveAllEventsForPed(model, reason, std::min(highestPriority, 23));
}

void SpeechManager::RemoveSpecificSpeechEvent(const CEntity* ped, int event, int line) {
    for (int i = 0; i < 2; ++i) {
        SpeechStreamMgrType& ch = SpeechChannels::Channel(i);
        // The event must match exactly; only the line has -1 as a wildcard in this test.
        if (ch.IsBusy() && ch.Speaker() == ped && ch.Record().event == event &&
            (line == -1 || ch.Record().line == line))
            ch.SetState(SpeechStreamMgrType::kIdle);
    }
    const int model = ModelOf(ped);
    if (model >= 0) GetSpeechLib().RemoveSpecificEvent(model, event, line);
}

// Drops the started callbacks without calling them and leaves the speech itself running or
// waiting.
void SpeechManager::RemoveAnimationCallbackForPed(const CEntity* ped) {
    for (int i = 0; i < 2; ++i) {
        SpeechStreamMgrType& ch = SpeechChannels::Channel(i);
        if (ch.IsBusy() && ch.Speaker() == ped) ch.Record().startedCallback = nullptr;
    }
    const int model = ModelOf(ped);
    if (model >= 0) GetSpeechLib().RemoveAnimationCallbackForPed(model);
}

void SpeechManager::ClearAllSpeech() {
    MARROWFEN_TRACE("SpeechManager::ClearAllSpeech");
    // The queue goes first, so that no waiting line is left to follow the one being stopped.
    GetSpeechLib().RemoveAllEvents();
    StopSpeechStreamer();
}

// Texts.

const char* SpeechManager::GetErrorString(int code) {
    // Valid codes run from 0 down to -19, and the test must come before the negated code is used
    // as an index.
    if (code > 0 || code < -19) return "Speech Event Unknown Error!";
    return kErrorStrings[-code];
}

const char* SpeechManager::GetDebugPriorityString(int priority) {
    // The table needs a string for every value from 0 to Priority_Highest, since only the ends are
    // checked.
    if (priority < 0 || priority > Priority_Highest) return "bad priority!!!!!!";
    return kPriorityStrings[priority];
}

// Play slots.

SpeechPlayInfo* SpeechManager::GetAvailableSpeechInfo() {
    // Searches round the ring from the slot after the last one tried, looking at each slot once at
    // most. A free slot is marked in use at once, but its other fields keep old values, so the
    // caller must set curve, volume and speaker. Null means all are taken, which SendEvent reports
    // as kTooManyItems.
    for (int probe = 0; probe < kPlaySlots; ++probe) {
        SpeechPlayInfo& slot = ms_aSlots[ms_nNextSlot];
        ms_nNextSlot = ms_nNextSlot >= kPlaySlots - 1 ? 0 : ms_nNextSlot + 1;
        if (!slot.inUse) {
            slot.inUse = true;
            return &slot;
        }
    }
    return nullptr;
}

void SpeechManager::QueueItemRemoved(SpeechEventPlayInfo& info, void* slot) {
    auto* play = static_cast<SpeechPlayInfo*>(slot);
    CEntity* speaker = nullptr;
    if (play != nullptr) {
        // Read before the slot is let go, because the callback below needs to know the speaker.
        speaker = play->speaker.Get();
        play->inUse = false;
    }
    if (info.startedCallback != nullptr) {
        const SpeechEventPlayInfo::StartedCallback callback = info.startedCallback;
        // Cleared before the call, so the callback cannot run a second time for this record, even
        // if it leads back here.
        info.startedCallback = nullptr;
        callback(SpeechServices().AsPed(speaker), info.callbackData);
    }
    if (play != nullptr) play->speaker = nullptr;
}

int SpeechManager::SlotsInUse() {
    int n = 0;
    for (const SpeechPlayInfo& s : ms_aSlots) n += s.inUse ? 1 : 0;
    return n;
}

// What the conditions read.

bool SpeechManager::CanSpeak(unsigned event, unsigned model) {
    // Records carry the model's low eight bits; so does the question.
    return GetSpeechLib().CanSpeak(event, model & 0xFFu);
}

int SpeechManager::SpeechChannelState(bool other) {
    return other ? SpeechChannels::GetOtherSpeechInfo().State() : SpeechChannels::Current().State();
}

bool SpeechManager::IsPreloaded(bool other, int event, int line, const CEntity* speaker) {
    const SpeechStreamMgrType& ch = other ? SpeechChannels::GetOtherSpeechInfo() : SpeechChannels::Current();
    return ch.IsPreloaded(event, line, SpeechServices().AsPed(const_cast<CEntity*>(speaker)));
}
