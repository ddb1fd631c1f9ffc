#pragma once
// interim(game/audio): the audio manager's pause and the calls the game stages
// make, ahead of the audio system.
#include <cstdint>

#include "base/Vector.h"
#include "game/audio/ZipHashFile.h"

class SFXItem;

class cSfxAudioManager {
public:
    // The sound id of a name; 0 for null.
    static uint32_t GetSfxID(const char* name) { return name != nullptr ? zipHashFile::Hash(name, false) : 0; }
    // interim(game/audio): nothing is heard; the call names itself (sound,
    // volume table, whether the player caused it) and no item plays.
    SFXItem* PlaySound(uint64_t sound, const CVector* position, int volumeTable, bool byPlayer);
    void InitHardware() { m_bHardwareStarted = true; }
    void PauseSound();
    void ContinueSound();
    // Creates the audio manager (gpScreamer).
    static void InitScreamer();
    void InitialiseBankManager();
    void Initialise();
    void Service();
    void PrepareForRestart();

    bool m_bSoundPaused = false;
    bool m_bHardwareStarted = false;
    // The manager's own pause (the front end's).
    bool m_bPaused = false;
    // Its sound runs.
    bool m_bSoundRunning = false;

    // interim(game/audio): sound names are not looked up and nothing plays;
    // playing records the sound's name and place.
    static const char* ConvertFromString(const char* name) { return name; }
    static void PlaySound(const char* sound, const CVector& at);
    static void PlayLightBreak(const CVector& at);
};

// May be null.
inline cSfxAudioManager* gpScreamer = nullptr;
