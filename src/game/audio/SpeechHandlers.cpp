/*
 * Fills in speech requests: a handler receives a speaker, a group and a record, adjusts voice,
 * event, time-out, priority and flags, and returns false to refuse. Small setters make the edits,
 * and shared routines such as Plain, LaughLike and MissionLine serve families of handlers. One
 * file-wide state record holds the times and speakers that space out repeated lines. A refusal
 * does not undo edits already made to the record. Conversations choose an opening topic, then let
 * the group's last line select the reply.
 */
#include "game/audio/SpeechHandlers.h"

#include <cstdint>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/audio/FightStream.h"
#include "game/audio/SpeechLib.h"
#include "game/core/GameState.h"
#include "game/core/SpeechServices.h"

namespace {

// The records shared by every ped.
struct HandlerState {
    // The flag tells whether the time beside it was ever set, because 0 is also a valid clock
    // value. The other flag and time pairs work the same way.
    bool chatter = false;
    uint32_t chatterTime = 0;
    bool bump = false;
    uint32_t bumpTime = 0;
    // Kept for comparison with a later speaker and not dereferenced here, so it need not point to
    // a ped that still exists.
    const CEntity* bumpSpeaker = nullptr;
    bool fight = false;
    uint32_t fightTime = 0;
    const CEntity* fightSpeaker = nullptr;
    CVector fightPosition;
    bool sacked = false;
    uint32_t sackedTime = 0;
    bool locked = false;
    uint32_t lockedTime = 0;
    // Set at the first lookup even when a mission is not found, so the search is not repeated. A
    // mission index of −1 then counts as no successes.
    bool missionsFound = false;
    int mission509 = -1;
    int mission6B = -1;
};
HandlerState sState;

constexpr uint32_t kDefaultTimeOut = 1000;
constexpr uint32_t kShortTimeOut = 7500;
constexpr uint32_t kLongTimeOut = 12000;
constexpr int kPlayerTypes[] = {13, 14};

// Ages are taken as Now() minus a stored time in unsigned arithmetic, which stays right when the
// 32-bit clock wraps.
uint32_t Now() { return CTimer::m_snTimeInMilliseconds; }

// One time in four: the low 16 bits of a draw below 0x3FFF.
bool OneInFour() { return (base::Random() & 0xFFFF) < 0x3FFF; }
// 0..99.
int Percent() { return static_cast<int>((static_cast<int64_t>(base::Random()) * 100) >> 31); }
// 0..k-1.
int RandomK(int k) { return static_cast<int>((static_cast<int64_t>(base::Random()) * k) >> 31); }

bool IsPlayerType(int type) { return type == kPlayerTypes[0] || type == kPlayerTypes[1]; }

bool AsPed(const CEntity* e, SpeechPed& out) {
    const SpeechPed* ped = SpeechManager::LookUpPed(e);
    if (ped == nullptr) return false;
    // Copies the record, so the caller's version stays as it was at the lookup.
    out = *ped;
    return true;
}

// The speaker may say the event: then it becomes the record's.
bool Try(SpeechEventPlayInfo* info, int event) {
    // On failure the record is untouched. Callers rely on this by setting a general event first
    // and then trying a special one. The test uses the record's current speakerModel, so the voice
    // has to be right before this call.
    if (!GetSpeechLib().CanSpeak(static_cast<unsigned>(event), info->speakerModel)) return false;
    info->event = static_cast<uint16_t>(event);
    return true;
}

void SetEvent(SpeechEventPlayInfo* info, int event) { info->event = static_cast<uint16_t>(event); }

// Clears the bits that cancel a line on a grapple or damage, which are spread over two fields. The
// default queue flags 0xA3 become 0xA2, and the default play flags 0xE8 become 0x08, leaving just
// occlusion.
void NoCancel(SpeechEventPlayInfo* info) {
    info->queueFlags = static_cast<uint8_t>(info->queueFlags & ~kSpeechQueueCancelGrappled);
    info->playFlags = static_cast<uint8_t>(info->playFlags & ~(kSpeechPlayCancelGrappledQueued |
                                                               kSpeechPlayCancelDamaged |
                                                               kSpeechPlayCancelDamagedQueued));
}

// Clears the demotion so that the effective priority equals the number given, wherever speaker and
// target stand.
void Fixed(SpeechEventPlayInfo* info, int priority) {
    info->priority = static_cast<uint8_t>(priority);
    info->demotion = 0;
}

// The starting priority is stored before CalcNewPriority receives the record. Unlike Fixed, this
// leaves the demotion to that call.
void Adjusted(SpeechEventPlayInfo* info, int priority, CEntity* speaker, CEntity* target) {
    info->priority = static_cast<uint8_t>(priority);
    SpeechManager::CalcNewPriority(speaker, target, info);
}

// Keeps the low 8 bits: model 300 would be stored as 44 and −1 as 255. That is why story voices
// are tested for being at least 0 before they reach this.
void Model(SpeechEventPlayInfo* info, int model) { info->speakerModel = static_cast<uint8_t>(model & 0xFF); }

void Make2d(SpeechEventPlayInfo* info) { info->playFlags = static_cast<uint8_t>(info->playFlags | kSpeechPlay2D); }

void ClearRequest(SpeechEventPlayInfo* info, uint8_t bits) {
    info->requestFlags = static_cast<uint8_t>(info->requestFlags & ~bits);
}

// Accepts the current player entity or a target whose own speech record is marked as player, so
// the test does not depend on the first alone.
bool TargetIsPlayer(const SpeechPed& ped) {
    if (ped.target == nullptr) return false;
    if (ped.target == SpeechServices().Player()) return true;
    const SpeechPed* target = SpeechManager::LookUpPed(ped.target);
    return target != nullptr && target->player;
}

void FindMissions() {
    if (sState.missionsFound) return;
    sState.missionsFound = true;
    sState.mission509 = SpeechServices().FindMission("5_09");
    sState.mission6B = SpeechServices().FindMission("6_B");
}

// An unknown mission counts as never completed, which keeps −1 out of the service call.
int Successes(int mission) { return mission < 0 ? 0 : SpeechServices().MissionSuccesses(mission); }

// The laugh family: the line by the speaker's attitude to its target.
bool LaughLike(CEntity* speaker, SpeechEventPlayInfo* info, int friendly, int cruel) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    Model(info, ped.model);
    info->queueTimeOut = kShortTimeOut;
    if (ped.reacting) NoCancel(info);
    // Without a target the attitude is taken as 2, which leads to the unfriendly branch.
    const int attitude = ped.target != nullptr ? SpeechServices().AttitudeTo(speaker, ped.target) : 2;
    if (attitude == 3 || attitude == 4) {
        SetEvent(info, friendly);
    } else {
        // Unfriendly speakers jeer about three times in four and use the given line otherwise. The
        // taunt responses pass the same event twice, so attitude decides there whether the
        // response is certain or mostly replaced by a jeer.
        SetEvent(info, OneInFour() ? cruel : kSpeechJeer);
    }
    Adjusted(info, SpeechManager::Priority_TauntPlayer, speaker, ped.target);
    return true;
}

// Flee and pain shouts: a few voices say them.
bool FleeLike(CEntity* speaker, SpeechEventPlayInfo* info, int event) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    SetEvent(info, event);
    // The voice comes from FleePainMI and not from the ped's own model. The lookup above has
    // already succeeded, so its −1 result for a non-ped is not expected here.
    Model(info, FleePainMI(speaker));
    info->queueTimeOut = kDefaultTimeOut;
    Adjusted(info, SpeechManager::Priority_TauntNear, speaker, ped.target);
    info->line = 0;
    NoCancel(info);
    return true;
}

// A ped at an adjusted priority with a time-out, line 0 and no cancel
// when asked.
bool Plain(CEntity* speaker, SpeechEventPlayInfo* info, int priority, bool noCancel) {
    // Leaves event and voice as the caller set them and fills in the rest. A speaker without a
    // speech record is refused before the record is changed.
    const SpeechManager::RequestScope scope;
    const SpeechPed* ped = SpeechManager::LookUpPed(speaker);
    if (ped == nullptr) return false;
    info->queueTimeOut = kDefaultTimeOut;
    Adjusted(info, priority, speaker, ped->target);
    info->line = 0;
    if (noCancel) NoCancel(info);
    return true;
}

}  // namespace

// Also forgets the mission indices, so the next bump looks them up again.
void ResetSpeechHandlerState() { sState = HandlerState{}; }

// Chooses a shared voice: schoolchildren use the girl's or boy's flee voice, adult women the adult
// woman's, and adult men the boy's. A story voice below 0 is unset and the ped's own model is
// used. A speaker that is no ped gives −1.
int FleePainMI(CEntity* speaker) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return -1;
    const auto voice = [&](int story) { return story >= 0 ? story : ped.model; };
    if (ped.schoolKid) return voice(ped.female ? SpeechStoryVoices::ms_nFleeGirl : SpeechStoryVoices::ms_nFleeBoy);
    return voice(ped.female ? SpeechStoryVoices::ms_nAdultWoman : SpeechStoryVoices::ms_nFleeBoy);
}

bool GenericSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    return Plain(speaker, info, SpeechManager::Priority_OtherNear, false);
}

bool BumpVehicleSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    return Plain(speaker, info, SpeechManager::Priority_BumpNear, true);
}

bool FleeSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    return FleeLike(speaker, info, kSpeechFlee);
}

bool PainSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    return FleeLike(speaker, info, kSpeechPain);
}

bool FightInitiateSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    return Plain(speaker, info, SpeechManager::Priority_FightNear, true);
}

bool GenericGrappleAllowedSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    // The voice has to be written here because Plain does not set it.
    Model(info, ped.model);
    return Plain(speaker, info, SpeechManager::Priority_FightNear, true);
}

bool VictimizedSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    info->queueTimeOut = kLongTimeOut;
    if (ped.reacting) NoCancel(info);
    Adjusted(info, SpeechManager::Priority_FightNear, speaker, ped.target);
    // When the player speaks or is the target, the line may overlap another by the same speaker,
    // so it is not lost to one already running.
    if (ped.player || TargetIsPlayer(ped)) ClearRequest(info, kSpeechReqNotOverSelf);
    return true;
}

bool HelpRequiredSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    // Only the priority is changed; the time-out stays as the caller left it.
    Fixed(info, SpeechManager::Priority_PlayerSpeech);
    return true;
}

bool ChaseSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    Adjusted(info, SpeechManager::Priority_FightNear, speaker, ped.target);
    // A patrolling ped switches to the stealth pursuit line if its voice has one and otherwise
    // keeps the event it came with.
    if (ped.stealthPatrol) Try(info, kSpeechStealthPursuit);
    return true;
}

bool FightCheeringSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    Fixed(info, SpeechManager::Priority_FightFar);
    // Must follow Fixed, which resets the demotion to 0. An off-screen cheerer thus ranks one
    // below a visible one.
    if (ped.offScreen) info->demotion = 1;
    info->queueFlags = static_cast<uint8_t>(info->queueFlags | kSpeechQueueDropSameEvent);
    return true;
}

bool FightSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    info->queueTimeOut = kShortTimeOut;
    // The general fighting line is the fallback: a target that is no ped, or a voice lacking the
    // special lines, leaves it in place.
    SetEvent(info, kSpeechFighting);
    Adjusted(info, SpeechManager::Priority_FightNear, speaker, ped.target);
    SpeechPed target;
    if (!AsPed(ped.target, target)) return true;
    int faction = -1;
    switch (target.pedType) {
        case 3: faction = kSpeechFightingDropout; break;
        case 4: faction = kSpeechFightingGreaser; break;
        case 2: faction = kSpeechFightingJock; break;
        case 1: faction = kSpeechFightingNerd; break;
        case 5: faction = kSpeechFightingPrep; break;
        default: break;
    }
    if (faction >= 0 && OneInFour()) Try(info, faction);
    // Draws again only if no faction line was taken. With a voice that has both, about 25% of
    // lines name the faction, 19% are personal trash talk (a quarter of the remaining 75%) and 56%
    // stay general.
    if (info->event == kSpeechFighting && OneInFour()) Try(info, kSpeechTrashTalkPersonal);
    return true;
}

bool MoreFightSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    const bool isPed = AsPed(speaker, ped);
    // This swap comes before the checks below, so the record keeps the player's event even when
    // the request is refused.
    if (isPed && ped.player && info->event == kSpeechFightBeaten) SetEvent(info, kSpeechPlayerBeaten);
    if (sState.fight) {
        // The same speaker waits 10 seconds. A different speaker passes this test at once, but
        // then replaces the remembered one.
        if (Now() - sState.fightTime < 10000 && speaker == sState.fightSpeaker) return false;
        // Refuses a ped standing at exactly the remembered coordinates, whoever it is and however
        // much time has passed.
        if (isPed && ped.position.x == sState.fightPosition.x && ped.position.y == sState.fightPosition.y &&
            ped.position.z == sState.fightPosition.z)
            return false;
    }
    if (!isPed) return false;
    Adjusted(info, SpeechManager::Priority_FightNear, speaker, ped.target);
    // Stored only on acceptance, so refused requests do not lengthen the wait.
    sState.fight = true;
    sState.fightSpeaker = speaker;
    sState.fightTime = Now();
    sState.fightPosition = ped.position;
    return true;
}

bool GetSackedSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    // One pause of a second is shared by all peds: a second ped sacked 600 ms after the first says
    // nothing.
    if (sState.sacked && Now() - sState.sackedTime < 1000) return false;
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    Adjusted(info, SpeechManager::Priority_FightNear, speaker, ped.target);
    NoCancel(info);
    ClearRequest(info, kSpeechReqNotOverSelf);
    sState.sacked = true;
    sState.sackedTime = Now();
    return true;
}

bool LaughSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    return LaughLike(speaker, info, kSpeechLaughFriendly, kSpeechLaughCruel);
}

bool TauntResponseSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    return LaughLike(speaker, info, kSpeechTauntResponse, kSpeechTauntResponse);
}

bool TauntResponseDontCareSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    return LaughLike(speaker, info, kSpeechTauntResponseDontCare, kSpeechTauntResponseDontCare);
}

bool HumiliationSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    Model(info, ped.model);
    info->queueTimeOut = kShortTimeOut;
    // Lets another speaker take the line and lets it overlap the speaker's own. The queue then
    // swaps kSpeechQueueOnce for kSpeechQueueOnce2: 0xA3 becomes 0x87.
    info->requestFlags = static_cast<uint8_t>((info->requestFlags | kSpeechReqAnySpeaker) & ~kSpeechReqNotOverSelf);
    info->queueFlags = static_cast<uint8_t>((info->queueFlags & ~kSpeechQueueOnce) | kSpeechQueueOnce2);
    Adjusted(info, SpeechManager::Priority_HumiliatedByPlayer, speaker, ped.target);
    return true;
}

bool BustingSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    if (TargetIsPlayer(ped)) {
        const SpeechLib& lib = GetSpeechLib();
        const bool general = lib.CanSpeak(kSpeechBusting, info->speakerModel);
        const bool named = lib.CanSpeak(kSpeechBustingPlayer, info->speakerModel);
        // A voice with both lines names the player one time in three; a voice with only the named
        // line uses it whenever the player is the target. With neither, the event stays as
        // requested. The voice tested is the one already in the record.
        if (general && named) {
            if (RandomK(3) == 1) SetEvent(info, kSpeechBustingPlayer);
        } else if (named) {
            SetEvent(info, kSpeechBustingPlayer);
        }
    }
    Adjusted(info, SpeechManager::Priority_OtherNear, speaker, ped.target);
    info->queueTimeOut = kShortTimeOut;
    return true;
}

namespace {

// A mission's or a teacher's line: the ped's own voice, a long wait, the
// mission's priority, and it may talk over itself.
bool MissionLine(CEntity* speaker, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    Model(info, ped.model);
    info->queueTimeOut = kLongTimeOut;
    Fixed(info, SpeechManager::Priority_Mission);
    ClearRequest(info, kSpeechReqNotOverSelf);
    return true;
}

}  // namespace

bool MissionSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    if (!MissionLine(speaker, info)) return false;
    if (info->event == kSpeechDunkTank || info->event == kSpeechNarration) {
        // These two events must not be cut short by a grapple or damage, nor be muffled by
        // occlusion. Starting from the defaults, the play flags 0xE8 drop to 0.
        info->playFlags = static_cast<uint8_t>(info->playFlags &
                                               ~(kSpeechPlayCancelGrappledQueued | kSpeechPlayCancelDamaged |
                                                 kSpeechPlayCancelDamagedQueued | kSpeechPlayOcclusion));
        info->queueFlags = static_cast<uint8_t>((info->queueFlags & ~kSpeechQueueCancelGrappled) |
                                                kSpeechQueueDefault | kSpeechQueueOnce);
    }
    // Has to come after the block above, which sets kSpeechQueueOnce for narration too. From the
    // default 0xA3 the queue flags go to 0xA2 and then to 0x82, so CanSpeakTwice holds, given that
    // MissionLine cleared kSpeechReqNotOverSelf. The wait grows from 12 seconds to a minute.
    if (info->event == kSpeechNarration) {
        info->queueTimeOut = 60000;
        info->queueFlags = static_cast<uint8_t>(info->queueFlags &
                                                ~(kSpeechQueueOnce | kSpeechQueueDropTalking | kSpeechQueueOnce2));
    }
    return true;
}

bool ClassSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    if (!MissionLine(speaker, info)) return false;
    // Maps a subject's request to the line spoken in class. Other events pass through unchanged
    // with the mission settings.
    switch (info->event) {
        case kSpeechArt: SetEvent(info, kSpeechClassArt); break;
        case kSpeechChem: SetEvent(info, kSpeechClassChem); break;
        case kSpeechEnglish: SetEvent(info, kSpeechClassEnglish); break;
        case kSpeechPhotography: SetEvent(info, kSpeechClassPhoto); break;
        case kSpeechShopClass: SetEvent(info, kSpeechClassShop); break;
        case kSpeechWrestling: SetEvent(info, kSpeechWrestling1); break;
        default: break;
    }
    return true;
}

bool MakingOutSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    Model(info, ped.model);
    info->queueTimeOut = kLongTimeOut;
    ClearRequest(info, kSpeechReqNotOverSelf);
    // The closing line gets its own priority and keeps kSpeechQueueOnce without kSpeechQueueOnce2,
    // while the lines during the kiss add kSpeechQueueOnce2 and the interrupt bit. From the
    // default 0xA3 the queue flags end as 0xA2 for the finish and 0xA6 otherwise.
    if (info->event == kSpeechMakingOutFinished) {
        Fixed(info, SpeechManager::Priority_HumiliatedByPlayer);
        info->queueFlags = static_cast<uint8_t>((info->queueFlags & ~kSpeechQueueOnce2) | kSpeechQueueDefault |
                                                kSpeechQueueOnce);
        info->playFlags = static_cast<uint8_t>(info->playFlags | kSpeechPlayKeepOwn);
    } else {
        Fixed(info, SpeechManager::Priority_PlayerSpeech);
        info->queueFlags = static_cast<uint8_t>(info->queueFlags | kSpeechQueueOnce2 | kSpeechQueueInterrupt);
    }
    // Applies to both branches: a grapple does not cancel these lines, while the damage bits keep
    // their value.
    info->queueFlags = static_cast<uint8_t>(info->queueFlags & ~kSpeechQueueCancelGrappled);
    info->playFlags = static_cast<uint8_t>(info->playFlags & ~kSpeechPlayCancelGrappledQueued);
    return true;
}

bool PlayerSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    // With the camera in hand, a taunt becomes the bad camera line and an event in the greeting
    // range becomes the good one. Other events stay.
    if (SpeechManager::PlayerHoldingCamera()) {
        if (info->event == kSpeechPlayerTaunt) {
            SetEvent(info, kSpeechPlayerCameraBad);
        } else if (info->event >= kSpeechPlayerGreetFirst && info->event <= kSpeechPlayerGreetLast) {
            SetEvent(info, kSpeechPlayerCameraGood);
        }
    }
    info->queueTimeOut = kLongTimeOut;
    Fixed(info, SpeechManager::Priority_PlayerSpeech);
    return true;
}

bool PlayerLockedSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    // Exactly 5000 ms is still refused; the line returns from 5001 ms on.
    if (sState.locked && Now() - sState.lockedTime <= 5000) return false;
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    info->queueTimeOut = kShortTimeOut;
    Fixed(info, SpeechManager::Priority_PlayerSpeech);
    sState.locked = true;
    sState.lockedTime = Now();
    return true;
}

// Needs no speaker lookup, so it accepts even when the speaker has no speech record.
bool ResurrectSpeechHandler(CEntity*, CPedGroup*, SpeechEventPlayInfo* info) {
    Fixed(info, SpeechManager::Priority_PlayerSpeech);
    info->queueTimeOut = kLongTimeOut;
    return true;
}

bool ChatterSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    // Half a second is shared by all chattering peds. The time is stored at the end, so a ped
    // refused for distance does not silence a nearer one.
    if (sState.chatter && Now() - sState.chatterTime < 500) return false;
    const SpeechManager::RequestScope scope;
    const SpeechPed* ped = SpeechManager::LookUpPed(speaker);
    if (ped == nullptr) return false;
    // Chatter is for the player's ears: none farther than 9 m from him.
    const SpeechPed* player = SpeechManager::LookUpPed(SpeechServices().Player());
    if (player == nullptr) return false;
    const CVector d = ped->position - player->position;
    // Compares squares, 81 being 9 times 9; a ped at exactly 9 m still passes.
    if (d.x * d.x + d.y * d.y + d.z * d.z > 81.0f) return false;
    info->queueTimeOut = kDefaultTimeOut;
    Adjusted(info, SpeechManager::Priority_ChatterNear, speaker, ped->target);
    info->line = 0;
    sState.chatter = true;
    sState.chatterTime = Now();
    return true;
}

bool AllyChatterHandler(CEntity*, CPedGroup*, SpeechEventPlayInfo* info) {
    SetEvent(info, kSpeechChatter);
    // Draws 0 and 1 keep plain chatter; 2, 3 and 4 each try one kind of conversation line. A voice
    // without that line falls back to chatter as well.
    switch (RandomK(5)) {
        case 2: Try(info, kSpeechConversationGossip); break;
        case 3: Try(info, kSpeechConversationPositivePersonal); break;
        case 4: Try(info, kSpeechConversationQuestion); break;
        default: break;
    }
    info->queueTimeOut = kShortTimeOut;
    Fixed(info, SpeechManager::Priority_PlayerSpokenTo);
    return true;
}

bool CarnieSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    // The extra value selects one of three fixed voices. With another value the speaker uses its
    // own, and a speaker without a record leaves the voice as it was.
    switch (info->extra) {
        case 1: Model(info, 114); break;
        case 2: Model(info, 113); break;
        case 3: Model(info, 140); break;
        default:
            if (AsPed(speaker, ped)) Model(info, ped.model);
            break;
    }
    info->queueTimeOut = kShortTimeOut;
    Fixed(info, SpeechManager::Priority_TauntPlayer);
    return true;
}

bool MPTauntHandler(CEntity*, CPedGroup*, SpeechEventPlayInfo* info) {
    // The lead taunt has a voice of its own; other events use model 0. Both play without position.
    Model(info, info->event == kSpeechMpTauntLead ? 130 : 0);
    info->queueTimeOut = kShortTimeOut;
    Fixed(info, SpeechManager::Priority_TauntPlayer);
    Make2d(info);
    return true;
}

bool Mission_209_SpeechHandler(CEntity*, CPedGroup*, SpeechEventPlayInfo* info) {
    Model(info, 5);
    info->queueTimeOut = kShortTimeOut;
    Fixed(info, SpeechManager::Priority_Mission);
    Make2d(info);
    return true;
}

bool Mission_2D_SpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info) {
    return Mission_209_SpeechHandler(speaker, group, info);
}

bool Mission_4_03_2D_Handler(CEntity*, CPedGroup*, SpeechEventPlayInfo* info) {
    // An unset story voice leaves the record's voice in place.
    if (SpeechStoryVoices::ms_nMission403 >= 0) Model(info, SpeechStoryVoices::ms_nMission403);
    info->queueTimeOut = kShortTimeOut;
    Fixed(info, SpeechManager::Priority_Mission);
    Make2d(info);
    return true;
}

namespace {

// Announcements share one fixed voice and need no speaker, hence the 2D flag. The wrappers differ
// only in time-out and priority.
bool Announcement(SpeechEventPlayInfo* info, uint32_t timeOut, int priority) {
    Model(info, 59);
    info->queueTimeOut = timeOut;
    Fixed(info, priority);
    Make2d(info);
    return true;
}

}  // namespace

bool PAOfficeSpeechHandler(CEntity*, CPedGroup*, SpeechEventPlayInfo* info) {
    return Announcement(info, kLongTimeOut, SpeechManager::Priority_PlayerSpokenTo);
}

bool PAChristmasSpeechHandler(CEntity*, CPedGroup*, SpeechEventPlayInfo* info) {
    return Announcement(info, kShortTimeOut, SpeechManager::Priority_PlayerSpokenTo);
}

bool PAFireSpeechHandler(CEntity*, CPedGroup*, SpeechEventPlayInfo* info) {
    return Announcement(info, kShortTimeOut, SpeechManager::Priority_PA);
}

bool PASpeechHandler(CEntity*, CPedGroup*, SpeechEventPlayInfo* info) {
    // Sets voice 59 and the defaults first; the branches below then replace event or voice.
    // Reversing the order would lose the area's own voice.
    Announcement(info, kShortTimeOut, SpeechManager::Priority_PA);
    if (CGameState::currArea == 38) {
        SetEvent(info, kSpeechAsylumPa);
        Model(info, 5);
    } else if (RandomK(5) == 0) {
        const int chapter = SpeechServices().Chapter();
        int event = kSpeechPaChapter1 + 1;
        if (chapter >= 4) {
            event = kSpeechPaChapter56;
        } else if (chapter >= 0) {
            event = kSpeechPaChapter1 + chapter;
        }
        SetEvent(info, event);
    }
    return true;
}

bool Foot_Stomp_Handler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    // A stomper without a speech record or story voice keeps the voice already set and is still
    // accepted.
    if (AsPed(speaker, ped)) {
        const int voice = ped.female ? SpeechStoryVoices::ms_nAdultWoman : SpeechStoryVoices::ms_nStompBoy;
        if (voice >= 0) Model(info, voice);
    }
    NoCancel(info);
    return true;
}

// Greetings, taunts and clothes.

bool GreetSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    // Peds do not greet while the player is fighting. This test comes first, so the record is left
    // untouched.
    if (SpeechServices().PlayerInFight()) return false;
    const SpeechManager::RequestScope scope;
    const SpeechPed* ped = SpeechManager::LookUpPed(speaker);
    if (ped == nullptr) return false;
    info->queueTimeOut = kDefaultTimeOut;
    Adjusted(info, SpeechManager::Priority_SocialPlayer, speaker, ped->target);
    const SpeechPed* target = SpeechManager::LookUpPed(ped->target);
    if (target == nullptr) return true;
    // For a male speaker, these four female models take precedence over the ped type switch below.
    // The plain greeting stands in when the voice lacks the special line.
    if (!ped->female && target->female &&
        (target->model == 14 || target->model == 25 || target->model == 38 || target->model == 39)) {
        if (!Try(info, kSpeechGreetHotGirl)) SetEvent(info, kSpeechGreet);
        return true;
    }
    switch (target->pedType) {
        case 0:
        // If Try fails here, the event the request came with remains.
        case 7: Try(info, kSpeechGreetAuthorityMale); break;
        case 8: Try(info, target->female ? kSpeechGreetAuthorityFemale : kSpeechGreetAuthorityMale); break;
        case 13:
            // About a quarter of greetings to this type comment on clothes. The helper itself
            // returns the plain greeting when there is nothing to like.
            SetEvent(info, OneInFour() ? GetClothingSpeechLine(speaker, true) : kSpeechGreet);
            break;
        default: SetEvent(info, kSpeechGreet); break;
    }
    return true;
}

bool TauntSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    const SpeechManager::RequestScope scope;
    const SpeechPed* ped = SpeechManager::LookUpPed(speaker);
    if (ped == nullptr) return false;
    info->queueTimeOut = kLongTimeOut;
    if (ped->reacting) NoCancel(info);
    Adjusted(info, SpeechManager::Priority_TauntNear, speaker, ped->target);
    if (ped->onTurf) {
        // On its own turf a ped tries its faction's neighbourhood line two times in three. Other
        // types, failed tries and the remaining third keep the requested event, and the target is
        // not considered.
        if (RandomK(3) < 2) {
            switch (ped->pedType) {
                case 4: Try(info, kSpeechTauntNeighbourhoodGreaser); break;
                case 3: Try(info, kSpeechTauntNeighbourhoodDropout); break;
                case 5: Try(info, kSpeechTauntNeighbourhoodPrep); break;
                default: break;
            }
        }
        return true;
    }
    const SpeechPed* target = SpeechManager::LookUpPed(ped->target);
    if (target != nullptr && IsPlayerType(target->pedType)) {
        // The new kid line is limited to chapter 0, one time in nine. With a voice that lacks it
        // the plain taunt is used, not a clothing line.
        if (SpeechServices().Chapter() == 0 && RandomK(9) == 3) {
            if (!Try(info, kSpeechTauntNewKid)) SetEvent(info, kSpeechTaunt);
            return true;
        }
        SetEvent(info, OneInFour() ? GetClothingSpeechLine(speaker, false) : kSpeechTaunt);
        return true;
    }
    // A target other than the player gets the plain taunt; without a target the event is not
    // changed.
    if (ped->target != nullptr) SetEvent(info, kSpeechTaunt);
    return true;
}

bool ClothesSpeechHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    info->queueTimeOut = kShortTimeOut;
    if (ped.reacting) NoCancel(info);
    // Remarks on clothes concern only the player. The time-out, and perhaps the cancel bits, have
    // been changed by this point.
    if (!TargetIsPlayer(ped)) return false;
    Fixed(info, SpeechManager::Priority_TauntPlayer);
    const bool greeting = info->event == kSpeechGreetPlayerClothesLike;
    const int line = GetClothingSpeechLine(speaker, greeting);
    SetEvent(info, line);
    // A plain greeting or taunt means that no clothing line was found, so the request is refused,
    // although the event has been overwritten.
    return line != (greeting ? kSpeechGreet : kSpeechTaunt);
}

int GetClothingSpeechLine(CEntity* ped, bool greeting) {
    const int plain = greeting ? kSpeechGreet : kSpeechTaunt;
    const int opinion = greeting ? 0 : 2;
    const ISpeechServices& s = SpeechServices();
    SpeechPed info;
    // Opinion 0 stands for liking and 2 for disliking. Unless the majority of the outfit meets
    // that opinion, no single item is looked at.
    if (!AsPed(ped, info) || !s.ClothingMajority(ped, opinion)) return plain;
    const SpeechLib& lib = GetSpeechLib();
    const auto model = static_cast<unsigned>(info.model & 0xFF);
    const auto can = [&](int event) { return lib.CanSpeak(static_cast<unsigned>(event), model); };
    int candidates[5];
    int n = 0;
    // Picks the like or dislike version by the kind of request and adds it only if the speaker's
    // voice has it, so the later draw cannot choose a line that cannot be said.
    const auto offer = [&](int like, int dislike) {
        const int event = greeting ? like : dislike;
        if (can(event)) candidates[n++] = event;
    };
    if (s.ClothingSlotOpinion(ped, 0, opinion)) {
        // The head slot covers hair and hats, so the service decides which of the two is remarked
        // on.
        if (s.PlayerHeadIsHaircut()) {
            offer(kSpeechGreetPlayerHaircutLike, kSpeechTauntPlayerDislikeHair);
        } else {
            offer(kSpeechGreetPlayerHatLike, kSpeechTauntPlayerDislikeHat);
        }
    }
    if (s.ClothingSlotOpinion(ped, 1, opinion)) offer(kSpeechGreetPlayerShirtLike, kSpeechTauntPlayerDislikeShirt);
    if (s.ClothingSlotOpinion(ped, 2, opinion)) offer(kSpeechGreetPlayerPantsLike, kSpeechTauntPlayerDislikePants);
    if (s.ClothingSlotOpinion(ped, 3, opinion)) offer(kSpeechGreetPlayerShoesLike, kSpeechTauntPlayerDislikeShoes);
    // A visible tattoo is considered half the time and, unlike the slots above, without asking for
    // the ped's opinion of it.
    if (s.PlayerTattooShown() && Percent() < 50)
        offer(kSpeechGreetPlayerTattooLike, kSpeechTauntPlayerDislikeTattoo);
    // A taunting ped may grudgingly like something: 60% of the time when no disliked item was
    // found, 30% otherwise. The inner call passes true and so skips this block, which limits the
    // recursion to one level. A general or plain answer does not count as liking a particular
    // item.
    if (!greeting && Percent() < (n == 0 ? 60 : 30)) {
        const int greetingLine = GetClothingSpeechLine(ped, true);
        if (greetingLine != kSpeechGreetPlayerClothesLike && greetingLine != kSpeechGreet &&
            can(kSpeechTauntPlayerLikesClothes))
            return kSpeechTauntPlayerLikesClothes;
    }
    const int general = greeting ? kSpeechGreetPlayerClothesLike : kSpeechTauntPlayerDislikeClothes;
    if (n > 0) {
        if (can(general)) candidates[n++] = general;
        return candidates[RandomK(n)];
    }
    return can(general) ? general : plain;
}

// Bumps.

bool BumpSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info) {
    // The second argument of a bump is the bumped ped.
    CEntity* bumped = reinterpret_cast<CEntity*>(group);
    // Sets the rude line and flags before any check, so they hold even when the bumped entity is
    // null or no ped.
    SetEvent(info, kSpeechBumpRude);
    info->queueFlags = static_cast<uint8_t>(info->queueFlags | kSpeechQueueDropSameEvent);
    NoCancel(info);
    FindMissions();
    // True after 5_09 has succeeded at least once and until 6_B has.
    const bool fallen = Successes(sState.mission509) != 0 && Successes(sState.mission6B) == 0;
    const SpeechManager::RequestScope scope;
    const SpeechPed* speakerPed = SpeechManager::LookUpPed(speaker);
    if (speakerPed == nullptr) return false;
    const SpeechPed& ped = *speakerPed;
    if (bumped == nullptr) return true;
    info->queueTimeOut = kShortTimeOut;
    Adjusted(info, SpeechManager::Priority_BumpNear, speaker, bumped);
    const SpeechPed* bumpedPed = SpeechManager::LookUpPed(bumped);
    if (bumpedPed == nullptr) return true;
    const SpeechPed& other = *bumpedPed;
    const bool playerInvolved = IsPlayerType(other.pedType) || IsPlayerType(ped.pedType);
    // Percent() is at most 99, so a chance of 100 passes each time the player is involved.
    // Otherwise sex decides: a woman reacts to a woman 25% and to a man 35% of the time, a man to
    // a woman 5% and to a man 50%.
    int chance = 100;
    if (!playerInvolved) {
        if (!SpeechManager::PedCanSpeak(speaker, *info)) return false;
        chance = ped.female ? (other.female ? 25 : 35) : (other.female ? 5 : 50);
    }
    if (Percent() >= chance) return false;
    const auto record = [&] {
        sState.bump = true;
        sState.bumpTime = Now();
        sState.bumpSpeaker = speaker;
    };
    if (ped.inFight || other.inFight || FightStream::WatcherCount() > 0) {
        // The bump is recorded though nothing is said, so the pause for this speaker begins during
        // the fight.
        record();
        return false;
    }
    // The same ped stays quiet for 8 seconds unless the player is involved. Only the latest
    // speaker is remembered, so a bump by someone else ends the pause early.
    if (sState.bump && sState.bumpSpeaker == speaker && !playerInvolved && Now() - sState.bumpTime < 8000)
        return false;
    record();
    Model(info, ped.model);
    // The dot product of the two headings: near −1 face to face and near 1 when moving the same
    // way, for unit vectors. The limits of 0.8 below are about 37 degrees.
    const float facing =
        ped.forward.x * other.forward.x + ped.forward.y * other.forward.y + ped.forward.z * other.forward.z;
    if (other.vehicle == 1) return true;
    if (other.vehicle == 2) {
        if (OneInFour()) {
            Try(info, kSpeechBumpRudeInCar);
        } else {
            Try(info, kSpeechBumpRudeOutOfCar);
        }
        return true;
    }
    if (other.vehicle != 0 || ped.vehicle == 1) return true;
    // Attitude and direction pick the tone. At 1, a friendly line needs a head-on meeting and a
    // 40% draw; at 3, a rude one needs the same heading and the same draw. At 2, the same heading
    // is rude and others are friendly a quarter of the time.
    switch (SpeechServices().AttitudeTo(speaker, bumped)) {
        case 0: SetEvent(info, kSpeechBumpRude); break;
        case 1:
            SetEvent(info, facing < -0.8f && Percent() < 40 ? kSpeechBumpFriendly : kSpeechBumpRude);
            break;
        case 2:
            if (facing > 0.8f) {
                SetEvent(info, kSpeechBumpRude);
            } else {
                SetEvent(info, OneInFour() ? kSpeechBumpFriendly : kSpeechBumpRude);
            }
            break;
        case 3:
            SetEvent(info, facing > 0.8f && Percent() < 40 ? kSpeechBumpRude : kSpeechBumpFriendly);
            break;
        default: SetEvent(info, kSpeechBumpFriendly); break;
    }
    if (info->event == kSpeechBumpRude && playerInvolved) {
        // The player's clothing style can replace the general rude line if the voice has one for
        // it.
        switch (SpeechServices().PlayerClothingStyle()) {
            case 3: Try(info, kSpeechBumpRudeNerd); break;
            case 4: Try(info, kSpeechBumpRudePrep); break;
            case 5: Try(info, kSpeechBumpRudeGreaser); break;
            case 6: Try(info, kSpeechBumpRudeJock); break;
            case 7: Try(info, kSpeechBumpRudeDropout); break;
            default: break;
        }
        // Tried last, so it overrides the clothing line when the voice has both.
        if (fallen) Try(info, kSpeechBumpRudeFallen);
    }
    return true;
}

// Conversations.

bool ChooseConversationStartEvent(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info) {
    // The caller must have set speakerModel, as both Try and the final check read it.
    SetEvent(info, 0);
    SpeechPed ped;
    if (!AsPed(speaker, ped)) return false;
    // Private versions need exactly two in the group; a null group counts as no pair.
    const bool pair = group != nullptr && SpeechServices().GroupCount(group) == 2;
    switch (RandomK(5) + 1) {
        case 1: {
            const int chapter = SpeechServices().Chapter();
            const int gossip = kSpeechConversationGossipChapter1 + chapter;
            // One gossip in five tries the chapter's own line. The two bounds reject a chapter
            // outside the consecutive events, and the general gossip stands in, or its private
            // version for a pair.
            if (!(Percent() < 20 && gossip >= kSpeechConversationGossipChapter1 &&
                  gossip <= kSpeechConversationGossipChapter6 && Try(info, gossip))) {
                SetEvent(info, kSpeechConversationGossip);
                if (pair) Try(info, kSpeechConversationGossipPrivate);
            }
            break;
        }
        case 2: SetEvent(info, kSpeechConversationNegativeStatement); break;
        case 3:
            SetEvent(info, kSpeechConversationQuestion);
            if (pair) Try(info, kSpeechConversationQuestionPrivate);
            break;
        case 4: SetEvent(info, kSpeechConversationNegativePersonal); break;
        default:
            SetEvent(info, kSpeechConversationPositivePersonal);
            if (pair) Try(info, kSpeechConversationQuestionPrivate);
            break;
    }
    // Chapter 4 gossip has a further condition; when it fails, general gossip replaces it and is
    // then tested like the rest.
    if (info->event == kSpeechConversationGossipChapter4 && !SpeechManager::GossipChapter4Check())
        SetEvent(info, kSpeechConversationGossip);
    // The general topics were set without a test, so a voice lacking the chosen one is refused
    // here and no other topic is tried.
    return GetSpeechLib().CanSpeak(info->event, info->speakerModel);
}

bool ConversationStartHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped) || SpeechServices().PlayerInFight()) return false;
    if (!ChooseConversationStartEvent(speaker, group, info)) return false;
    info->queueTimeOut = kLongTimeOut;
    Adjusted(info, SpeechManager::Priority_ConversationNear, speaker, ped.target);
    return true;
}

bool ConversationContinueHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped) || SpeechServices().PlayerInFight()) return false;
    if (group == nullptr || SpeechManager::ConversationInProgress(group)) {
        // Refuses while a line is still in progress, and leaves the continue event in the record
        // as the mark of a conversation that waits.
        SetEvent(info, kSpeechConversationContinue);
        return false;
    }
    const int last = SpeechServices().GroupLastLine(group);
    int reply;
    // The group's last line selects the answer. Gossip leads to a gossip reply, that to a
    // continuation, and after the continuation the last branch opens a new topic. A question's
    // reply leads straight to a new topic.
    if ((last >= kSpeechConversationGossip && last <= kSpeechConversationGossipChapter6) ||
        last == kSpeechConversationGossipPrivate) {
        reply = kSpeechConversationGossipReply;
    } else if (last == kSpeechConversationNegativePersonal || last == kSpeechConversationNegativeStatement) {
        reply = kSpeechConversationNegativeReply;
    } else if (last == kSpeechConversationPositivePersonal) {
        reply = kSpeechConversationPositiveReply;
    } else if (last == kSpeechConversationQuestion || last == kSpeechConversationQuestionPrivate) {
        reply = kSpeechConversationQuestionReply;
    } else if (last == kSpeechConversationGossipReply || last == kSpeechConversationNegativeReply ||
               last == kSpeechConversationPositiveReply) {
        reply = kSpeechConversationContinuation;
    } else {
        if (!ChooseConversationStartEvent(speaker, group, info)) return false;
        reply = info->event;
    }
    SetEvent(info, reply);
    // Also covers replies the voice lacks: the event goes back to the waiting mark and the request
    // is refused.
    if (!GetSpeechLib().CanSpeak(info->event, info->speakerModel)) {
        SetEvent(info, kSpeechConversationContinue);
        return false;
    }
    info->queueTimeOut = kLongTimeOut;
    Adjusted(info, SpeechManager::Priority_ConversationReplyNear, speaker, ped.target);
    return true;
}

bool ConversationEndHandler(CEntity* speaker, CPedGroup*, SpeechEventPlayInfo* info) {
    SpeechPed ped;
    if (!AsPed(speaker, ped) || SpeechServices().PlayerInFight()) return false;
    SetEvent(info, kSpeechConversationParting);
    info->queueTimeOut = kLongTimeOut;
    // The parting is addressed to nobody in particular, so the priority is worked out without a
    // target.
    Adjusted(info, SpeechManager::Priority_ConversationReplyNear, speaker, nullptr);
    return true;
}
