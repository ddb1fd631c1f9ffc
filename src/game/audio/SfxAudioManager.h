#pragma once
// interim(game/audio): the audio manager (the façade): it starts the kit,
// loads the static banks, runs the bank manager, the sound scripts and the
// kit each frame, and plays one-shot sounds by starting their cues at their
// points; the sound items, queues, streams, music and speech it owns come
// later.
#include <cstdint>
#include <string>

#include "base/Vector.h"
#include "game/core/ZipHashFile.h"

class SFXItem;
class ScreamScriptInstance;

class cSfxAudioManager {
public:
    static constexpr int kMaxEmitters = 256;
    // Positional sounds beyond this distance from the focus are not started.
    static constexpr float kMaxSoundDistance = 90.0f;

    // The sound id of a name; 0 for null.
    static uint32_t GetSfxID(const char* name) { return name != nullptr ? zipHashFile::Hash(name, false) : 0; }
    // A one-shot sound at a point (null: in the listener's head) on a
    // distance curve: its cue starts there. interim(game/audio): no sound
    // item follows it, so the call returns none.
    SFXItem* PlaySound(uint64_t sound, const CVector* position, int volumeTable, bool byPlayer);
    // interim(game/audio): the front end's sounds (a FrontEndSFXEnum value)
    // are not heard; the call names itself.
    void PlayFrontEndSound(int sound, int flag);
    // The sound id of a name, as sound tables store it; 0 for null.
    static uint32_t ConvertFromString(const char* name) { return GetSfxID(name); }
    // The index of hash in the emitter table, added at the end when new; -1
    // when the table is full.
    static int GetEmitterID(uint32_t hash) {
        for (int i = 0; i < ms_nEmitters; ++i) {
            if (ms_aEmitters[i] == hash) return i;
        }
        if (ms_nEmitters >= kMaxEmitters) return -1;
        ms_aEmitters[ms_nEmitters] = hash;
        return ms_nEmitters++;
    }
    // interim(game/audio): the audio's trigger list comes with the audio
    // system; no trigger name is listed, so nothing is recorded.
    static void SetTriggerIndex(uint32_t nameHash, int index) { (void)nameHash; (void)index; }
    // The kit, once, at platform start-up (no manager needed).
    static void InitHardware();
    // Sound scripts and streams paused (a menu or message covers the game)
    // and resumed.
    void PauseSound();
    void ContinueSound();
    // Creates the audio manager (gpScreamer).
    static void InitScreamer();
    // The distance curves and the bank table.
    void InitialiseBankManager();
    // The static banks.
    void Initialise();
    // The frame: the listener, the bank manager, the kit, the sound scripts.
    void Service();
    void PrepareForRestart();
    // interim(game/audio): no speech, queues or streams to prepare for an
    // area change.
    void PrepareForAreaTransition() {}
    // The point distances are measured from: the player (the camera without
    // one, or while the focus is on the camera).
    static CVector GetAudioFocusVector();

    bool m_bSoundPaused = false;
    bool m_bHardwareStarted = false;
    // The manager's own pause (the front end's).
    bool m_bPaused = false;
    // Sound scripts paused because a menu covers the game.
    bool m_bMenuPaused = false;
    // Sound paused by the scripts' command.
    bool m_bScriptPaused = false;
    bool m_bFocusOnPlayer = true;
    bool m_bInitialised = false;
    // Its sound runs.
    bool m_bSoundRunning = false;
    // The player was revived: when (game time, ms) and where the camera was
    // put. interim(game/audio): nothing reads the note yet.
    void NotePlayerRevived(uint32_t gameTime, const CVector& camera) {
        m_bPlayerRevived = true;
        m_nRevivedTime = gameTime;
        m_vecRevivedCamera = camera;
    }
    bool m_bPlayerRevived = false;
    uint32_t m_nRevivedTime = 0;
    CVector m_vecRevivedCamera;

    // A one-shot sound by id at a point, on a distance curve (the generic
    // one by default).
    static void PlaySound(uint32_t sound, const CVector& at, int volumeTable = 0);
    // A breaking light's glass: the pop in the head, then the shatter where
    // it broke.
    static void PlayLightBreak(const CVector& at);
    static inline int ms_nInterimLightBreaks = 0;
    static inline CVector ms_vecInterimLastLightBreak;
    // Starts a sound's cue at a point (null: in the head) on a curve, at
    // the effects' volume; null when it is out of reach (beyond 90 m or its
    // curve's range) or no bank holds it.
    static ScreamScriptInstance* StartCue(uint32_t sound, const CVector* at, int volumeTable);
    // interim(game/audio): the cutscene's sound is prepared and started but
    // not heard; its play time follows the fixed-time rule (the cutscene
    // manager's own clock), so runs without sound are exact
    // (CutsceneAudio.cpp).
    static void PrepareForCutScene(const char* file, float volume);
    static void PlayCutSceneAudio();
    static uint32_t GetCutscenePlayTime();
    static void CleanupAfterCutScene();
    static inline std::string ms_interimCutsceneFile;
    static inline bool ms_bInterimInCutscene = false;
    static inline bool ms_bInterimCutscenePlaying = false;
    static inline uint32_t ms_aEmitters[kMaxEmitters] = {};
    static inline int ms_nEmitters = 0;
};

// May be null.
inline cSfxAudioManager* gpScreamer = nullptr;
