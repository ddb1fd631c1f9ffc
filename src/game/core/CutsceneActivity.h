#pragma once
// What the cutscene manager keeps that folders below it read: whether it is
// processing a cutscene (a pickup is not drawn meanwhile) and the
// cutscene's own clock (seconds from its start), which the sound's stand-in
// plays to. The manager above writes them, as
// CCutsceneMgr::ms_cutsceneProcessing and ms_cutsceneTimer, which name
// these.
#include <cstdint>

struct CutsceneActivity {
    static inline bool ms_bProcessing = false;
    static inline float ms_fTimer = 0.0f;
    // The cutscene's sound is loaded (CCutsceneMgr::ms_soundLoaded); the
    // stream manager then leaves the slots alone on an area change.
    static inline bool ms_bSoundLoaded = false;
    // The clock in milliseconds.
    static uint32_t TimerMs() { return static_cast<uint32_t>(ms_fTimer * 1000.0f); }
};
