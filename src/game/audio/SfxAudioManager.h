#pragma once
// interim(game/audio): the audio manager's pause and the calls the game stages
// make, ahead of the audio system.
#include <cstdint>
#include <string>

#include "base/Vector.h"
#include "game/core/ZipHashFile.h"

class SFXItem;

class cSfxAudioManager {
public:
    static constexpr int kMaxEmitters = 256;
    // The sound id of a name; 0 for null.
    static uint32_t GetSfxID(const char* name) { return name != nullptr ? zipHashFile::Hash(name, false) : 0; }
    // interim(game/audio): nothing is heard; the call names itself (sound,
    // volume table, whether the player caused it) and no item plays.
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
    void InitHardware() { m_bHardwareStarted = true; }
    void PauseSound();
    void ContinueSound();
    // Creates the audio manager (gpScreamer).
    static void InitScreamer();
    void InitialiseBankManager();
    void Initialise();
    void Service();
    void PrepareForRestart();
    // interim(game/audio): no speech, queues or streams to prepare for an
    // area change.
    void PrepareForAreaTransition() {}

    bool m_bSoundPaused = false;
    bool m_bHardwareStarted = false;
    // The manager's own pause (the front end's).
    bool m_bPaused = false;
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

    // interim(game/audio): nothing plays; playing records the sound and place.
    static void PlaySound(uint32_t sound, const CVector& at);
    static void PlayLightBreak(const CVector& at);
    static inline int ms_nInterimLightBreaks = 0;
    static inline CVector ms_vecInterimLastLightBreak;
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
