/*
 * Lua commands here steer the game's audio: single sounds go to gpScreamer, positioned and entity
 * loops to SoundLoopQueue, emitters to EmitterQueue, and the rest to the ambience, bank, volume
 * and crowd code. Sound names become ids through the soundargs helpers before they are passed on.
 * gpScreamer can be null and is tested before each use, while the others are reached through
 * static calls and members. Many commands come in pairs that set and clear the same shared flags,
 * so a state set by one lasts beyond the call.
 */
#include "game/script/commands/SoundCommands.h"

#include "base/Hash.h"
#include "engine/script/LuaParam.h"
#include "game/audio/CrowdModule.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/SoundCommandArgs.h"

namespace {

// The volume types scripts' one-shots play at: faded with the screen or not.
constexpr int kScriptSoundFaded = 6;
constexpr int kScriptSoundUnfaded = 5;

// The position takes arguments 0 to 2, which is why the sound's name is at index 3 in the commands
// that use this.
CVector PointArg(lua_State* L) {
    return CVector(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2));
}

void PlayOneShot(lua_State* L, bool fadeWithScreen) {
    if (gpScreamer == nullptr) return;
    const CVector at = PointArg(L);
    const uint32_t id = soundargs::SoundId(L, 3);
    // The curve at index 4 counts only with exactly five arguments; four or six give the default
    // curve. A fifth argument that is not a known name gives curve 0, not the default.
    const int curve = soundargs::CurveWhenCount(L, 4, 5);
    // Fading changes three values together: 120 or 0, the volume type, and the flag itself. They
    // must stay in step for a sound to be treated as one kind or the other.
    gpScreamer->PlaySound(id, &at, curve, nullptr, 0, fadeWithScreen ? 120 : 0, 0, 0, nullptr, nullptr,
                          fadeWithScreen ? kScriptSoundFaded : kScriptSoundUnfaded, fadeWithScreen, 1.0f, 0, 0);
}

// A loop on an entity switched on or off; the curve read only with exactly
// curveCount arguments.
void SwitchEntityLoop(lua_State* L, CEntity* entity, int soundArg, int curveCount) {
    // Without an entity a request to stop is ignored just like a request to start.
    if (entity == nullptr) return;
    const uint32_t id = soundargs::SoundId(L, soundArg);
    // The switch follows the sound and the curve follows the switch. For a prop the sound is at 2,
    // so these are 3 and 4 and the full count is 5; for a ped everything sits one lower. Stopping
    // passes the entity and the sound id, so the script must name the same sound it started.
    if (LuaParam::GetBool(L, soundArg + 1))
        SoundLoopQueue::AddSoundLoopItemPed(entity, id, soundargs::CurveWhenCount(L, soundArg + 2, curveCount),
                                            nullptr);
    else
        SoundLoopQueue::RemoveSoundLoopItem(entity, nullptr, id);
}

// Called without an argument, the fade commands turn fading on.
void SetFade(int category, lua_State* L) { VolumeType::SetFadeWithCamera(category, LuaParam::GetBool(L, 0, true)); }

}  // namespace

int cmdSoundPlay2DWii(lua_State* L) {
    // The second argument is cut to its low byte, so 256 becomes 0 and 300 becomes 44.
    if (gpScreamer != nullptr)
        gpScreamer->PlaySoundWii(soundargs::SoundId(L, 0), static_cast<uint8_t>(LuaParam::GetInt(L, 1) & 0xFF),
                                 LuaParam::GetInt(L, 2));
    return 0;
}

int cmdSoundPlay2D(lua_State* L) {
    // A null position marks the sound as having no place in the world; the remaining values match
    // those of a faded one-shot in PlayOneShot.
    if (gpScreamer != nullptr)
        gpScreamer->PlaySound(soundargs::SoundId(L, 0), nullptr, soundargs::kDefaultCurve, nullptr, 0, 120, 0, 0,
                              nullptr, nullptr, kScriptSoundFaded, true, 1.0f, 0, 0);
    return 0;
}

int cmdSoundPlay3D(lua_State* L) {
    PlayOneShot(L, true);
    return 0;
}

int cmdSoundPlay3DIgnoreFade(lua_State* L) {
    PlayOneShot(L, false);
    return 0;
}

int cmdSoundLoadBank(lua_State* L) {
    // A name that is missing or too long gives null and skips the load.
    if (const char* name = soundargs::LookupName(L, 0, "SoundLoadBank")) {
        const int bank = cSfxBankManager::GetBankIndex(name);
        // A negative index means the name matched no bank, and nothing is loaded.
        if (bank >= 0) cSfxBankManager::LoadManualBank(bank, true, true);
    }
    return 0;
}

int cmdSoundUnLoadBank(lua_State* L) {
    if (const char* name = soundargs::LookupName(L, 0, "SoundUnLoadBank")) {
        const int bank = cSfxBankManager::GetBankIndex(name);
        if (bank >= 0) cSfxBankManager::UnLoadManualBank(bank, true, true);
    }
    return 0;
}

int cmdSoundStartFireAlarm(lua_State* L) {
    (void)L;
    if (gpScreamer != nullptr) gpScreamer->m_FireAlarm.StartFireAlarm();
    return 0;
}

int cmdSoundStopFireAlarm(lua_State* L) {
    (void)L;
    if (gpScreamer != nullptr) gpScreamer->m_FireAlarm.StopFireAlarm();
    return 0;
}

int cmdSoundPause(lua_State* L) {
    (void)L;
    if (gpScreamer != nullptr) gpScreamer->m_bScriptPaused = true;
    // This flag is global and is set even when there is no screamer. cmdSoundContinue must clear
    // both flags, or sound would stay off in one of the two places.
    VolumeType::AllVolumeOff = true;
    return 0;
}

int cmdSoundContinue(lua_State* L) {
    (void)L;
    if (gpScreamer != nullptr) gpScreamer->m_bScriptPaused = false;
    VolumeType::AllVolumeOff = false;
    return 0;
}

int cmdSoundInitScreamer(lua_State* L) {
    (void)L;
    if (gpScreamer != nullptr) gpScreamer->Initialise();
    return 0;
}

int cmdSoundStopAmbiences(lua_State* L) {
    (void)L;
    // The ambience manager and the emitter queue each keep their own stop flag, so both are set
    // here and both are cleared by cmdSoundRestartAmbiences.
    cSfxAudioManager::Ambience().m_bStoppedByScript = true;
    EmitterQueue::ms_bStopped = true;
    return 0;
}

int cmdSoundRestartAmbiences(lua_State* L) {
    (void)L;
    cSfxAudioManager::Ambience().m_bStoppedByScript = false;
    EmitterQueue::ms_bStopped = false;
    return 0;
}

int cmdSoundStopPA(lua_State* L) {
    (void)L;
    // The PA has a flag of its own, so it can be stopped and restarted without touching the
    // ambiences' flags.
    cSfxAudioManager::Ambience().m_bPAStopped = true;
    return 0;
}

int cmdSoundRestartPA(lua_State* L) {
    (void)L;
    cSfxAudioManager::Ambience().m_bPAStopped = false;
    return 0;
}

int cmdSoundLoopPlay2D(lua_State* L) {
    if (gpScreamer == nullptr) return 0;
    // Stopping passes no sound id, so the name in argument 0 matters only when the loop is
    // switched on.
    if (LuaParam::GetBool(L, 1))
        gpScreamer->PlayScriptedLoop2d(soundargs::SoundId(L, 0));
    else
        gpScreamer->StopScriptedLoop2d();
    return 0;
}

int cmdSoundLoopPlay3D(lua_State* L) {
    const CVector at = PointArg(L);
    // Five or more arguments are enough for the curve to be read here, unlike the exact count the
    // one-shots require.
    const int curve = LuaParam::GetParamCount(L) >= 5 ? soundargs::Curve(L, 4) : soundargs::kDefaultCurve;
    SoundLoopQueue::AddSoundLoopItem(soundargs::SoundId(L, 3), &at, curve, nullptr);
    return 0;
}

int cmdSoundLoopStop3D(lua_State* L) {
    // Neither an entity nor a position is passed, so the sound id is all the queue has to go by.
    SoundLoopQueue::RemoveSoundLoopItem(nullptr, nullptr, soundargs::SoundId(L, 0));
    return 0;
}

int cmdSoundLoopPlayOnProp(lua_State* L) {
    // A prop is named by two arguments, which pushes its sound to index 2.
    SwitchEntityLoop(L, CPools::GetEntity(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1)), 2, 5);
    return 0;
}

int cmdSoundLoopPlayOnPed(lua_State* L) {
    // An argument that is not an integer becomes a null entity, which SwitchEntityLoop ignores.
    SwitchEntityLoop(L, LuaParam::IsInt(L, 0) ? GetPed(L, 0, nullptr) : nullptr, 1, 4);
    return 0;
}

int cmdSoundSetScriptedAmbience(lua_State* L) {
    // A missing name does not end the command; null is passed on with the other arguments.
    const char* name = LuaParam::IsString(L, 0) ? LuaParam::GetString(L, 0) : nullptr;
    cSfxAudioManager::Ambience().SetScriptedAmbience(name, LuaParam::GetFloat(L, 1), LuaParam::GetInt(L, 2),
                                                     LuaParam::GetInt(L, 3));
    return 0;
}

int cmdSoundClearScriptedAmbience(lua_State* L) {
    (void)L;
    cSfxAudioManager::Ambience().ClearScriptedAmbience();
    return 0;
}

int cmdSoundSetAudioFocusPlayer(lua_State* L) {
    (void)L;
    if (gpScreamer != nullptr) {
        // The two focus flags are always written as opposites, here and in
        // cmdSoundSetAudioFocusCamera, so these commands never leave both set.
        gpScreamer->m_bFocusOnPlayer = true;
        gpScreamer->m_bFocusOnCamera = false;
    }
    return 0;
}

int cmdSoundSetAudioFocusCamera(lua_State* L) {
    (void)L;
    if (gpScreamer != nullptr) {
        gpScreamer->m_bFocusOnPlayer = false;
        gpScreamer->m_bFocusOnCamera = true;
    }
    return 0;
}

int cmdSoundFadeWithCamera(lua_State* L) {
    // One argument drives all three categories. Ambient speech is left out, as
    // cmdCutsceneFadeWithCamera controls it.
    SetFade(VolumeType::VOLUME_EFFECTS, L);
    SetFade(VolumeType::VOLUME_EFFECTS_AMBIENT, L);
    SetFade(VolumeType::VOLUME_SPEECH, L);
    return 0;
}

int cmdMusicFadeWithCamera(lua_State* L) {
    SetFade(VolumeType::VOLUME_MUSIC, L);
    return 0;
}

int cmdCutsceneFadeWithCamera(lua_State* L) {
    SetFade(VolumeType::VOLUME_SPEECH_AMBIENT, L);
    return 0;
}

int cmdSoundMusicTobrinComeToTheOfficePA(lua_State* L) {
    cSfxAudioManager::Ambience().RequestOfficeCall(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdSoundEmitterStart(lua_State* L) {
    uint8_t weathers = 0;
    // The mask is filled by the call rather than by the script, which has no argument for choosing
    // weathers.
    cSfxAmbienceManager::SetWeatherMaskALL(&weathers);
    // The curve is read whatever the argument count, so leaving it out gives 0 and not
    // kDefaultCurve.
    EmitterQueue::AddScriptedEmitter(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2),
                                     soundargs::SoundId(L, 3), soundargs::Curve(L, 4), weathers);
    return 0;
}

int cmdSoundEmitterStop(lua_State* L) {
    // Starting an emitter hands no handle back to the script, so stopping it means giving the
    // position and sound again.
    EmitterQueue::ClearScriptedEmitter(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2),
                                       soundargs::SoundId(L, 3));
    return 0;
}

int cmdSoundEmitterEnable(lua_State* L) {
    // Emitters are addressed here by the hash of a name, not by position and sound; without a
    // string nothing happens.
    if (LuaParam::IsString(L, 0)) EmitterQueue::EnableEmitter(HashUCstring(LuaParam::GetString(L, 0)), LuaParam::GetBool(L, 1));
    return 0;
}

int cmdSoundBoxingCrowdSoundStart(lua_State* L) {
    (void)L;
    CrowdModule::InitCrowd();
    return 0;
}

int cmdSoundBoxingCrowdSoundKill(lua_State* L) {
    (void)L;
    CrowdModule::KillCrowd();
    return 0;
}

int cmdSoundBoxingCrowdSoundSetExcitementLevel(lua_State* L) {
    CrowdModule::SetController(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdSoundBoxingCrowdSoundPlayBoo(lua_State* L) {
    (void)L;
    CrowdModule::CrowdBoo();
    return 0;
}

int cmdSoundBoxingCrowdSoundPlayCheer(lua_State* L) {
    (void)L;
    // The cheer is played through CrowdOh, the counterpart of the CrowdBoo used by the command
    // above.
    CrowdModule::CrowdOh();
    return 0;
}

int cmdSoundMakeEverythingCloser(lua_State* L) {
    // The setting is global, and a call without an argument turns it off, whereas the fade
    // commands default to on.
    VolumeTable::ShortenAllDistances = LuaParam::GetBool(L, 0, false);
    return 0;
}
