#pragma once
// The scripts' music and speech: streams on the music and ambience players,
// the interactive music, mission-end stingers, scripted and ambient speech
// by event name, the speech filters, and the one line a script can preload
// and start when it is ready.
#include <cstdint>

#include "game/core/RefPtr.h"

struct lua_State;
class CPed;

// The one preloaded line.
struct SpeechPreloadInfoType {
    // How long an unplayed preload is held (game ms).
    static constexpr uint32_t kHoldMs = 30000;

    bool active = false;   // a preload is pending
    uint32_t expiry = 0;   // game ms after which it is dropped
    bool play = false;     // the script asked to play it
    bool ready = false;    // the speech system has it ready
    CPedPtr ped;           // reads null once the ped is deleted
    bool forPed = false;   // preloaded for a ped (so a null ped means deleted)
};
extern SpeechPreloadInfoType SpeechPreloadInfo;

// Asked by the speech system whenever the preloaded line could start;
// true starts it now.
bool ScriptSpeechStartedCallback(CPed* ped, void* record);

// The stinger a mission end plays; null for a kind outside 0 to 10.
const char* MissionEndStinger(bool success, int kind);

int cmdSoundPlayStream(lua_State* L);
int cmdSoundPlayAmbience(lua_State* L);
int cmdSoundPlayStreamNoLoop(lua_State* L);
int cmdSoundStopStream(lua_State* L);
int cmdSoundFadeoutStream(lua_State* L);
int cmdSoundFadeoutAmbience(lua_State* L);
int cmdSoundPreloadStream(lua_State* L);
int cmdSoundIsPreloadReady(lua_State* L);
int cmdSoundPreloadStreamNoLoop(lua_State* L);
int cmdSoundPlayPreloadedStream(lua_State* L);
int cmdSoundPlayScriptedSpeechEvent(lua_State* L);
int cmdSoundPlayScriptedSpeechEvent_2D(lua_State* L);
int cmdSoundPreloadSpeech(lua_State* L);
int cmdSoundPlayPreloadedSpeech(lua_State* L);
int cmdSoundIsSpeechPreloaded(lua_State* L);
int cmdSoundSpeechPlaying(lua_State* L);
int cmdSoundRemoveAllQueuedSpeech(lua_State* L);
int cmdSoundStopCurrentSpeechEvent(lua_State* L);
int cmdSoundDisableSpeech(lua_State* L);
int cmdSoundEnableSpeech(lua_State* L);
int cmdSoundDisableSpeech_ActionTree(lua_State* L);
int cmdSoundEnableSpeech_ActionTree(lua_State* L);
int cmdSoundClearSpeechFilter(lua_State* L);
int cmdSoundSetSpeechPriorityFilter(lua_State* L);
int cmdSoundAddSpeechPriorityFilter(lua_State* L);
int cmdSoundRemoveSpeechPriorityFilter(lua_State* L);
int cmdSoundSetSpeechConversation(lua_State* L);
int cmdSoundPlayAmbientSpeechEvent(lua_State* L);
int cmdSoundSetCurrentGoKartRace(lua_State* L);
int cmdSoundEnableInteractiveMusic(lua_State* L);
int cmdSoundPlayInteractiveStream(lua_State* L);
int cmdSoundPlayInteractiveStreamLocked(lua_State* L);
int cmdSoundStopInteractiveStream(lua_State* L);
int cmdSoundSetMidIntensityStream(lua_State* L);
int cmdSoundSetHighIntensityStream(lua_State* L);
int cmdSoundPlayMissionEndMusic(lua_State* L);
int cmdMusicAllowPlayDuringCutscenes(lua_State* L);
int cmdSoundCancelConversation(lua_State* L);
