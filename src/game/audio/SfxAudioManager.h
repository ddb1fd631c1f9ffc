#pragma once
// The audio manager (the façade): the one object through which the game
// drives sound. It is made while the level loads, serviced once a frame,
// told of every state change that touches sound (menus and pauses,
// cutscenes, area changes, restarts, mission ends, the bug-report tool) and
// owns the sound-effect queue, the managed loops, the fire alarm and the
// special sounds. Streams, music, reverb, ambience, speech, the fight
// watch, the world emitters, the loop, bike, car and rat queues and the
// crowd are their own modules it services; the streams are the stream
// manager's (StreamManager.h).
#include <cstdint>
#include <string>

#include "base/Vector.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SpecialSounds.h"
#include "game/core/GameAudio.h"
#include "game/core/ZipHashFile.h"

class SFXQueue;
class CBikeQueue;
class CarQueue;
class CEntity;
class ReverbManager;
class cSfxAmbienceManager;
class ScreamScriptInstance;

class cSfxAudioManager {
public:
    static constexpr int kMaxEmitters = 256;
    static constexpr int kMaxTriggerHashes = 250;
    // Positional sounds beyond this distance from the focus are not started.
    static constexpr float kMaxSoundDistance = 90.0f;

    // The sound id of a name; 0 for null.
    static uint32_t GetSfxID(const char* name) { return name != nullptr ? zipHashFile::Hash(name, false) : 0; }
    static uint32_t ConvertFromString(const char* name) { return GetSfxID(name); }
    static void DumpSoundID(uint32_t) {}

    // Start-up, in this order: the kit (platform start-up), the façade,
    // the bank manager and its configuration, then Initialise (once).
    static void InitHardware();
    static void InitScreamer();
    void InitialiseBankManager();
    void Initialise();
    // The frame.
    void Service();
    // The reverb and the ambience the façade keeps.
    static ReverbManager& Reverb();
    static cSfxAmbienceManager& Ambience();

    // Streams and sound scripts paused (a menu or message covers the game)
    // and resumed.
    void PauseSound();
    void ContinueSound();
    void PauseSoundForSnaglog();
    void ResumeSoundForSnaglog();
    void PrepareForAreaTransition();
    void PrepareForRestart();
    void CleanupAfterMission();

    // The options screens' volumes 0 to 10 by category (1 music, 2 speech,
    // 4 effects) and the output mode.
    int FrontEnd_GetVolume(int category) const;
    void FrontEnd_SetVolume(int category, int value);
    void FrontEnd_IncVolume(int category);
    void FrontEnd_DecVolume(int category);
    int FrontEnd_GetOutputMode() const { return m_nOutputMode; }
    void FrontEnd_SetOutputMode(int mode) { m_nOutputMode = mode; }

    // The point distances are measured from: the player (the camera without
    // one, or while the focus is on the camera).
    static CVector GetAudioFocusVector();
    // Squared distance from the focus, heights counting a fifth.
    static float GetDistanceSquared(const CVector& p);
    // Degrees from the camera's forward axis, growing to the left; 0 for
    // null. The second form with the listener's axes given.
    static int GetAzimuth(const CVector* target, const CVector* from);
    static int GetAzimuth(const CVector* target, const CVector* from, const CVector* forward, const CVector* side);
    // While held (the frame's item updates and queues' service), the focus and the
    // camera-relative azimuth read the focus and the camera's place and
    // axes taken when the hold began.
    static void HoldListenerAxes(bool hold);

    // The index of an id in the emitter table, added at the end when new;
    // -1 when the table is full.
    static int GetEmitterID(uint32_t id);
    static uint32_t GetEmitterSFXFromID(int index);
    // The trigger names the configuration files need, sorted by hash, with
    // the trigger each names while it is loaded (-1 none).
    int AddTriggerHash(uint32_t hash);
    static void SetTriggerIndex(uint32_t hash, int index);
    int GetTriggerIndex(uint32_t hash) const;
    int GetTriggerListIndex(uint32_t hash) const;
    int TriggerHashCount() const { return m_nTriggerHashes; }

    // Whether this frame's service runs the vehicle check: not while a
    // script has stopped the ambiences, unless an arcade race runs.
    bool VehicleCheckWanted() const;
    void DoVehicleCheck();
    void DoRatCheck();
    // The bike and car queues (null before Initialise).
    CBikeQueue* BikeQueueOf() const { return m_pBikeQueue; }
    CarQueue* CarQueueOf() const { return m_pCarQueue; }
    // A skidding wheel of an automobile (the scooter's tyre skid), and a
    // collision or hard wheel bump of a go-kart, scooter, mower or arcade
    // car (SmallVehicleSounds.cpp).
    void HandleSkid(CEntity* vehicle, long kind);
    void HandleBump(CEntity* vehicle, float impulse, CEntity* other, bool wheelBump);

    // Playing sounds. A positional or 2D sound with full control; null when
    // refused (beyond 90 m, a rejected id) or nothing plays.
    SFXItem* PlaySound(uint64_t id, const CVector* position, int curve, const CVector* follow = nullptr,
                       uint8_t reg0 = 0, uint8_t reg1 = 120, uint8_t reg2 = 0, uint8_t reg3 = 0,
                       SFXUpdateCallback callback = nullptr, CEntity* host = nullptr, int category = 6,
                       bool occlusion = true, float scale = 1.0f, int pitch = 0, uint8_t remote = 0);
    // The lower folders' form: a sound at a point (null: in the head) on a
    // curve; byPlayer is not used.
    SFXItem* PlaySound(uint64_t id, const CVector* position, int curve, bool byPlayer) {
        (void)byPlayer;
        return PlaySound(id, position, curve, static_cast<const CVector*>(nullptr));
    }
    // A one-shot by id at a point through the façade (nothing before it
    // exists).
    static void PlaySound(uint32_t sound, const CVector& at, int volumeTable = 0);
    SFXItem* PlaySoundManual(uint32_t id, int volume, int azimuth, int pitch, uint8_t remote);
    SFXItem* PlaySoundWii(uint64_t id, uint8_t remote, int azimuth) {
        return PlaySoundManual(static_cast<uint32_t>(id), 1024, azimuth, 0, remote);
    }
    SFXItem* PlayFrontEndSound(int sound, uint8_t remote);
    SFXItem* PlayFrontEndSoundWithWiiMote(uint32_t id, uint8_t remote);
    SFXItem* PlayPropHitSound(uint32_t id, void* prop, const CVector* position, int curve);
    SFXItem* PlayProjectileImpactSound(uint32_t id, const CVector* position, int surface, int curve, int count);
    static void PlayLightBreak(const CVector& at);
    void PlayScriptedLoop2d(uint32_t id);
    void StopScriptedLoop2d();
    void PlayDodgeballBounce(CVector*, float, uint8_t, int) {}

    // Footsteps: whether an id is a ground-dependent sound, and one played
    // at a walker.
    static bool TextureMapSFX(uint32_t id);
    void PlayFootStep(const FootstepWalker& walker, uint32_t id, int curve);

    // Starts a sound's cue without an item at a point (null: in the head)
    // on a curve at the effects' volume; null when out of reach or no bank
    // holds it. Used before the façade exists.
    static ScreamScriptInstance* StartCue(uint32_t sound, const CVector* at, int volumeTable);

    // The cutscene's sound on stream 4: prepared (the other slots
    // settled, the sound preloaded), started once loaded (the wait bounded
    // and named), and its clock, which drives the cutscene: the audio's
    // milliseconds since the start, standing still while game time is
    // frozen; a headless run, or a cutscene without sound, takes the
    // cutscene manager's own clock (the fixed-time rule), so runs are
    // exact (CutsceneAudio.cpp).
    static void PrepareForCutScene(const char* file, float volume);
    static void PlayCutSceneAudio();
    static uint32_t GetCutscenePlayTime();
    static void CleanupAfterCutScene();
    // The most the start waits for the cutscene's sound to load (ms).
    static constexpr uint32_t kCutsceneSoundWaitMs = 2000;
    // 1 from PrepareForCutScene to CleanupAfterCutScene; the sound's name,
    // whether it started, and its clock (start and elapsed, ms).
    static inline int ms_nCutsceneAudioActive = 0;
    static inline std::string ms_cutsceneSound;
    static inline bool ms_bCutsceneSoundStarted = false;
    static inline uint32_t ms_nCutsceneStart = 0;
    static inline uint32_t ms_nCutsceneElapsed = 0;

    // The player was revived: when (game time, ms) and where he was put
    // back; the speech manager's wake-up remark follows from it.
    void NotePlayerRevived(uint32_t gameTime, const CVector& position);

    // Light breaks heard (a count and the last point).
    static inline int ms_nInterimLightBreaks = 0;
    static inline CVector ms_vecInterimLastLightBreak;

    bool m_bFocusOnPlayer = true;
    bool m_bFocusOnCamera = false;
    int m_nSpeechDisabled = 0;
    bool m_bMusicDuringCutscenes = false;
    ScreamFireAlarm m_FireAlarm;
    SpecialSounds m_SpecialSounds;
    // Streams and sound scripts paused because a menu or message covers the
    // game.
    bool m_bSoundPaused = false;
    // The scripts' pause command.
    bool m_bScriptPaused = false;
    // The front end's own pause.
    bool m_bPaused = false;
    bool m_bHardwareStarted = false;
    bool m_bSoundRunning = false;
    bool m_bInitialised = false;
    int m_nOutputMode = 2;
    // The frame factor (time step / 50) the items read, and the clock (ms)
    // taken at the start of every frame.
    float m_fFrameFactor = 1.0f;
    uint32_t m_nClock = 0;
    SFXItemPtr m_ScriptedLoop2d;
    SFXQueue* m_pSfxQueue = nullptr;
    CBikeQueue* m_pBikeQueue = nullptr;
    CarQueue* m_pCarQueue = nullptr;

    static inline uint32_t ms_aEmitters[kMaxEmitters] = {};
    static inline int ms_nEmitters = 0;

private:
    struct TriggerHash {
        uint32_t hash = 0;
        int index = -1;
    };
    TriggerHash m_aTriggerHashes[kMaxTriggerHashes];
    int m_nTriggerHashes = 0;
    bool m_bTriggerTableFullSaid = false;
};

// May be null.
inline cSfxAudioManager* gpScreamer = nullptr;
