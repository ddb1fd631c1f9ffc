#pragma once
// interim(game/audio): the audio manager's pause and the calls the game stages
// make, ahead of the audio system.
class CVector;

class cSfxAudioManager {
public:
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
