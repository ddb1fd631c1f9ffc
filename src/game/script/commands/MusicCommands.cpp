/*
 * Gives Lua scripts control of music, ambience, interactive music and ped speech. Stream commands
 * turn a name into a hash and send it to one of two music players at the scripts' priority. Speech
 * commands turn an event name into a number and queue it with SpeechManager. A preloaded line is
 * held back by a callback that works on one shared record: SoundPreloadSpeech fills the record,
 * SoundIsSpeechPreloaded reads it, and SoundPlayPreloadedSpeech releases the line.
 */
#include "game/script/commands/MusicCommands.h"

#include <algorithm>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/script/LuaParam.h"
#include "game/actiontree/tracks/CancelConversationTrack.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SpeechEventNames.h"
#include "game/audio/SpeechLib.h"
#include "game/audio/SpeechManager.h"
#include "game/core/ZipHashFile.h"
#include "game/peds/Ped.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/SoundCommandArgs.h"

// There is a single record for preloaded speech, so a second preload overwrites the first one's
// ped, expiry and flags.
SpeechPreloadInfoType SpeechPreloadInfo;

namespace {

// Stream and ambience use separate players, so starting or fading one leaves the other alone.
constexpr int kMusicPlayer = 0;
constexpr int kAmbiencePlayer = 1;
// Speech cancelled by these commands: anything up to the mission lines.
constexpr int kCancelUpToPriority = SpeechManager::Priority_Highest;

MusicPlayer& StreamPlayer() { return MusicPlayer::Player(kMusicPlayer); }

uint16_t FadeMs(lua_State* L, int i, int dflt) {
    // The value is clamped before it is narrowed. A fade of 70000 becomes 65535; the cast alone
    // would wrap it to 4464. Negative times become 0.
    return static_cast<uint16_t>(std::clamp(LuaParam::GetInt(L, i, dflt), 0, 0xFFFF));
}

uint32_t StreamHash(lua_State* L, int i) {
    // An argument that is not a string gives hash 0 rather than reaching the hash function.
    return LuaParam::IsString(L, i) ? zipHashFile::Hash(LuaParam::GetString(L, i), true) : 0;
}

// name, volume, [fadeIn], [fadeOut] on a player at the scripts' priority.
void PlayOn(MusicPlayer& player, lua_State* L, unsigned looping) {
    player.PlayMusic(StreamHash(L, 0), LuaParam::GetFloat(L, 1), looping, MUSIC_PRIORITY_SCRIPT, FadeMs(L, 2, 2500),
                     FadeMs(L, 3, 2000));
}

void PreloadOn(MusicPlayer& player, lua_State* L, unsigned looping) {
    // Takes the same arguments as PlayOn, but the fade-in defaults to 500 ms instead of 2500.
    player.PreloadMusic(StreamHash(L, 0), LuaParam::GetFloat(L, 1), looping, MUSIC_PRIORITY_SCRIPT,
                        FadeMs(L, 2, 500), FadeMs(L, 3, 2000));
}

// The event number of argument i, or -1 (unknown, over-long or no name).
int SpeechEventArg(lua_State* L, int i, const char* command) {
    const char* name = soundargs::LookupName(L, i, command);
    return name != nullptr ? SpeechEventNumber(name) : -1;
}

// A missing or non-integer argument gives null, which the speech commands pass on as a line
// without a speaker.
CPed* PedArg(lua_State* L, int i) { return LuaParam::IsInt(L, i) ? GetPed(L, i, nullptr) : nullptr; }

// The curve of a speech command: "speech" unless a fourth argument names one.
VolumeTableEnum SpeechCurve(lua_State* L) {
    // Arguments count from 0, so the fourth is index 3. Both flags that may follow it come later,
    // so a script that sets them must also give a curve.
    return static_cast<VolumeTableEnum>(LuaParam::GetParamCount(L) >= 4 ? soundargs::Curve(L, 3) : vt_speech);
}

void StartScripted(lua_State* L, bool locked) {
    // The fade times go through as plain integers here, without the 16-bit clamp that FadeMs
    // applies for the music players.
    InteractiveMusic::StartScriptedMusic(StreamHash(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetInt(L, 2, 2500),
                                         LuaParam::GetInt(L, 3, 2000), locked);
}

struct StingerPair {
    const char* success;
    const char* failure;
};

constexpr StingerPair kOnFoot{"MS_OnFootVictory.vkx", "MS_OnFootFailure.vkx"};
// The position in this table is the kind number that scripts pass, so entries must not be
// reordered. Kind 8 with success gives MS_BikeVictory.vkx, and kinds 0 to 3, 5 and 6 share the
// on-foot pair.
constexpr StingerPair kStingers[] = {
    kOnFoot,
    kOnFoot,
    kOnFoot,
    kOnFoot,
    {"MS_NerdPassStinger.vkx", "MS_NerdFailStinger.vkx"},
    kOnFoot,
    kOnFoot,
    {"MS_RomancePassStinger.vkx", "MS_RomanceFailStinger.vkx"},
    {"MS_BikeVictory.vkx", "MS_BikeFailure.vkx"},
    {"MS_ClassSuccessStinger.vkx", "MS_ClassFailureStinger.vkx"},
    {"MS_GenericStingSuccess.vkx", "MS_GenericStingFail.vkx"},
};

}  // namespace

// Decides whether a preloaded line may start: true lets it go, false keeps it from playing for now
// or for good. The ready flag tells the script that the line has reached this point, and play is
// the script's permission. Without a record there is nothing to hold, so the line starts.
bool ScriptSpeechStartedCallback(CPed* ped, void* record) {
    auto* info = static_cast<SpeechPreloadInfoType*>(record);
    if (info == nullptr) return true;
    // The ped it was preloaded for has been deleted: the line is dropped,
    // never played without its speaker.
    if (info->forPed && info->ped.Get() == nullptr) {
        // Both flags are cleared so that SoundIsSpeechPreloaded stops reporting a line whose
        // speaker is gone.
        info->active = false;
        info->ready = false;
        return false;
    }
    if (ped == nullptr) return true;
    info->ready = true;
    // A released line starts, and so does one whose hold has already ended. Clearing active
    // finishes the hold, so the record no longer keeps anything back.
    if (!info->active || info->play) {
        info->active = false;
        return true;
    }
    // Taking the difference as a signed number keeps the test right when the millisecond counter
    // wraps. At time 12000 with expiry 10000 it is 2000, so the line is given up and removed from
    // the ped; at exactly 10000 it is still held.
    if (static_cast<int32_t>(CTimer::m_snTimeInMilliseconds - info->expiry) > 0) {
        info->active = false;
        SpeechManager::RemoveAllSpeechForPed(ped, SpeechManager::kCancelReplaced, kCancelUpToPriority);
        return false;
    }
    return false;
}

const char* MissionEndStinger(bool success, int kind) {
    // A kind outside the table, negative ones included, gives null, and SoundPlayMissionEndMusic
    // then plays nothing.
    if (kind < 0 || kind >= static_cast<int>(std::size(kStingers))) return nullptr;
    return success ? kStingers[kind].success : kStingers[kind].failure;
}

int cmdSoundPlayStream(lua_State* L) {
    // The last argument is the looping switch: 1 here and for ambience, 0 in the NoLoop command.
    PlayOn(StreamPlayer(), L, 1);
    return 0;
}

int cmdSoundPlayAmbience(lua_State* L) {
    PlayOn(MusicPlayer::Player(kAmbiencePlayer), L, 1);
    return 0;
}

int cmdSoundPlayStreamNoLoop(lua_State* L) {
    PlayOn(StreamPlayer(), L, 0);
    return 0;
}

int cmdSoundStopStream(lua_State* L) {
    (void)L;
    StreamPlayer().StopMusic(MUSIC_PRIORITY_NONE);
    return 0;
}

int cmdSoundFadeoutStream(lua_State* L) {
    // Passes -1 as the fade time when the script names none.
    StreamPlayer().StopMusicWithFade(MUSIC_PRIORITY_NONE, LuaParam::GetInt(L, 0, -1));
    return 0;
}

int cmdSoundFadeoutAmbience(lua_State* L) {
    MusicPlayer::Player(kAmbiencePlayer).StopMusicWithFade(MUSIC_PRIORITY_NONE, LuaParam::GetInt(L, 0, -1));
    return 0;
}

int cmdSoundPreloadStream(lua_State* L) {
    PreloadOn(StreamPlayer(), L, 1);
    return 0;
}

int cmdSoundIsPreloadReady(lua_State* L) {
    // The priority is tested as well, so a preload that belongs to some other user of this player
    // is not reported to the script as its own.
    LuaParam::PushBool(L, StreamPlayer().GetCurPriority() == MUSIC_PRIORITY_SCRIPT && StreamPlayer().IsPreloadReady());
    return 1;
}

int cmdSoundPreloadStreamNoLoop(lua_State* L) {
    PreloadOn(StreamPlayer(), L, 0);
    return 0;
}

int cmdSoundPlayPreloadedStream(lua_State* L) {
    (void)L;
    StreamPlayer().PlayPreloadedMusic(MUSIC_PRIORITY_NONE);
    return 0;
}

int cmdSoundPlayScriptedSpeechEvent(lua_State* L) {
    CPed* ped = PedArg(L, 0);
    const int event = SpeechEventArg(L, 1, "SoundPlayScriptedSpeechEvent");
    // An unknown event pushes nothing, so a script that assigns the result gets nil instead of a
    // number.
    if (event < 0) return 0;
    SpeechManager::SelectSpecificSpeechItem(event, LuaParam::GetInt(L, 2), ped, SpeechCurve(L), nullptr, nullptr,
                                            false, LuaParam::GetBool(L, 4, false), LuaParam::GetBool(L, 5, false));
    // The result is read straight after the request, before another request can change it.
    LuaParam::PushInt(L, SpeechManager::LastResult());
    return 1;
}

int cmdSoundPlayScriptedSpeechEvent_2D(lua_State* L) {
    const int event = SpeechEventArg(L, 0, "SoundPlayScriptedSpeechEvent_2D");
    if (event < 0) return 0;
    // With no ped, the event and line arguments move down to 0 and 1. The line number is cut to
    // sixteen bits, and the curve is fixed to the speech one.
    SpeechManager::SelectSpecificSpeechItem(event, static_cast<uint16_t>(LuaParam::GetInt(L, 1)), nullptr, vt_speech,
                                            nullptr, nullptr, false, false, false);
    LuaParam::PushInt(L, SpeechManager::LastResult());
    return 1;
}

int cmdSoundPreloadSpeech(lua_State* L) {
    CPed* ped = PedArg(L, 0);
    const int event = SpeechEventArg(L, 1, "SoundPreloadSpeech");
    if (event < 0) return 0;
    SpeechPreloadInfoType& info = SpeechPreloadInfo;
    // The record is filled before the request is made, because the callback passed along with it
    // depends on these fields. The hold runs for kHoldMs from now.
    info.expiry = CTimer::m_snTimeInMilliseconds + SpeechPreloadInfoType::kHoldMs;
    info.ped = ped;
    // Remembers that a ped was given. Once the ped is deleted its reference reads null, and
    // without this flag that would look the same as a line preloaded for nobody.
    info.forPed = ped != nullptr;
    info.ready = false;
    info.active = true;
    info.play = false;
    SpeechManager::SelectSpecificSpeechItem(event, LuaParam::GetInt(L, 2), ped, SpeechCurve(L),
                                            ScriptSpeechStartedCallback, &info, false, LuaParam::GetBool(L, 4, false),
                                            LuaParam::GetBool(L, 5, false));
    LuaParam::PushInt(L, SpeechManager::LastResult());
    return 1;
}

int cmdSoundPlayPreloadedSpeech(lua_State* L) {
    (void)L;
    // Nothing is played from here; the flag lets the line through the next time the callback is
    // asked about it. Setting it before the line is ready also works, as the callback then never
    // holds it.
    SpeechPreloadInfo.play = true;
    return 0;
}

int cmdSoundIsSpeechPreloaded(lua_State* L) {
    LuaParam::PushBool(L, SpeechPreloadInfo.ready);
    return 1;
}

int cmdSoundSpeechPlaying(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    // All three arguments are optional, and a missing one becomes null or -1. An unknown event
    // name also becomes -1, so it is passed on just like one left out.
    CPed* ped = count >= 1 ? PedArg(L, 0) : nullptr;
    const int event = count >= 2 ? SpeechEventArg(L, 1, "SoundSpeechPlaying") : -1;
    const int line = count >= 3 ? LuaParam::GetInt(L, 2) : -1;
    LuaParam::PushBool(L, SpeechManager::IsBusyOrQueued(ped, event, line));
    return 1;
}

int cmdSoundRemoveAllQueuedSpeech(lua_State* L) {
    CPed* ped = PedArg(L, 0);
    if (ped == nullptr) return 0;
    // With true, speech is cancelled for this ped through SpeechManager, up to the highest
    // priority. Otherwise the speech library's events are removed, and those are looked up by the
    // ped's model index rather than by the ped itself.
    if (LuaParam::GetBool(L, 1, false))
        SpeechManager::RemoveAllSpeechForPed(ped, SpeechManager::kCancelAll, kCancelUpToPriority);
    else
        GetSpeechLib().RemoveAllEventsForPed(ped->m_nModelIndex, 0, -1);
    return 0;
}

int cmdSoundStopCurrentSpeechEvent(lua_State* L) {
    // The argument count decides, not its value: a call with no argument clears all speech, while
    // one whose argument gives no ped stops nothing. That keeps a bad handle from silencing
    // everyone.
    if (LuaParam::GetParamCount(L) >= 1) {
        if (CPed* ped = PedArg(L, 0))
            SpeechManager::RemoveAllSpeechForPed(ped, SpeechManager::kCancelAll, kCancelUpToPriority);
    } else {
        SpeechManager::ClearAllSpeech();
    }
    return 0;
}

int cmdSoundDisableSpeech(lua_State* L) {
    (void)L;
    GetSpeechLib().DisableSpeech();
    return 0;
}

int cmdSoundEnableSpeech(lua_State* L) {
    (void)L;
    GetSpeechLib().EnableSpeech();
    return 0;
}

int cmdSoundDisableSpeech_ActionTree(lua_State* L) {
    (void)L;
    // Unlike SoundDisableSpeech this sets the flag directly and stops the PA as well.
    // SoundEnableSpeech_ActionTree resets both, so the two should be used as a pair.
    if (gpScreamer != nullptr) gpScreamer->m_nSpeechDisabled = 1;
    cSfxAudioManager::Ambience().m_bPAStopped = true;
    return 0;
}

int cmdSoundEnableSpeech_ActionTree(lua_State* L) {
    (void)L;
    if (gpScreamer != nullptr) gpScreamer->m_nSpeechDisabled = 0;
    cSfxAudioManager::Ambience().m_bPAStopped = false;
    return 0;
}

int cmdSoundClearSpeechFilter(lua_State* L) {
    (void)L;
    SpeechManager::ClearSpeechFilter();
    return 0;
}

int cmdSoundSetSpeechPriorityFilter(lua_State* L) {
    SpeechManager::SetSpeechFilterRegular(static_cast<char>(LuaParam::GetInt(L, 0) & 0xFF));
    return 0;
}

int cmdSoundAddSpeechPriorityFilter(lua_State* L) {
    SpeechManager::AddSpeechPriorityFilter(static_cast<char>(LuaParam::GetInt(L, 0)));
    return 0;
}

int cmdSoundRemoveSpeechPriorityFilter(lua_State* L) {
    SpeechManager::RemoveSpeechPriorityFilter(static_cast<char>(LuaParam::GetInt(L, 0)));
    return 0;
}

int cmdSoundSetSpeechConversation(lua_State* L) {
    (void)L;
    return 0;
}

int cmdSoundPlayAmbientSpeechEvent(lua_State* L) {
    CPed* ped = PedArg(L, 0);
    // Ambient speech needs a speaker, so without a ped the call ends before the event name is
    // looked up.
    if (ped == nullptr) return 0;
    const int event = SpeechEventArg(L, 1, "SoundPlayAmbientSpeechEvent");
    MARROWFEN_TRACE("cmdSoundPlayAmbientSpeechEvent", GetPedID(ped), event);
    if (event >= 0)
        SpeechManager::AssembleEvent(ped, nullptr, nullptr, event, nullptr, nullptr, false, false, -1, nullptr);
    return 0;
}

int cmdSoundSetCurrentGoKartRace(lua_State* L) {
    // Without an argument the race becomes -1.
    InteractiveMusic::CurrentGoKartRace = LuaParam::GetInt(L, 0, -1);
    return 0;
}

int cmdSoundEnableInteractiveMusic(lua_State* L) {
    // The script says whether music is enabled while the setter takes disabled, hence the
    // negation. A call with no argument enables it.
    InteractiveMusic::SetDisabledByScript(!LuaParam::GetBool(L, 0, true));
    return 0;
}

int cmdSoundPlayInteractiveStream(lua_State* L) {
    // Shares its arguments and defaults with the Locked command; the two differ in the last flag
    // alone.
    StartScripted(L, false);
    return 0;
}

int cmdSoundPlayInteractiveStreamLocked(lua_State* L) {
    StartScripted(L, true);
    return 0;
}

int cmdSoundStopInteractiveStream(lua_State* L) {
    InteractiveMusic::StopScriptedMusic(LuaParam::GetInt(L, 0, -1));
    return 0;
}

int cmdSoundSetMidIntensityStream(lua_State* L) {
    // Sets the middle-intensity variant of the scripted music by name hash; the high one is set in
    // the same way by the next command.
    InteractiveMusic::SetScriptedMusicIntensity(InteractiveMusic::INTENSITY_MID, StreamHash(L, 0),
                                                LuaParam::GetFloat(L, 1));
    return 0;
}

int cmdSoundSetHighIntensityStream(lua_State* L) {
    InteractiveMusic::SetScriptedMusicIntensity(InteractiveMusic::INTENSITY_HIGH, StreamHash(L, 0),
                                                LuaParam::GetFloat(L, 1));
    return 0;
}

int cmdSoundPlayMissionEndMusic(lua_State* L) {
    // The stinger plays once at full volume and at the mission-end priority instead of the
    // scripts' own, so SoundIsPreloadReady answers false while it holds the player.
    if (const char* name = MissionEndStinger(LuaParam::GetBool(L, 0), LuaParam::GetInt(L, 1)))
        StreamPlayer().PlayMusic(name, 1.0f, 0, MUSIC_PRIORITY_MISSION_END);
    return 0;
}

int cmdMusicAllowPlayDuringCutscenes(lua_State* L) {
    // Leaving the argument out turns the permission off. Without a gpScreamer object the setting
    // is dropped, not remembered for later.
    if (gpScreamer != nullptr) gpScreamer->m_bMusicDuringCutscenes = LuaParam::GetBool(L, 0, false);
    return 0;
}

int cmdSoundCancelConversation(lua_State* L) {
    (void)L;
    CancelConversationTrack::DoCancel();
    return 0;
}
