#pragma once
// interim: the audio manager's pause, ahead of the audio system.
class cSfxAudioManager {
public:
    void InitHardware() { m_bHardwareStarted = true; }
    void PauseSound() { m_bSoundPaused = true; }
    void ContinueSound() { m_bSoundPaused = false; }

    bool m_bSoundPaused = false;
    bool m_bHardwareStarted = false;
};

// May be null.
inline cSfxAudioManager* gpScreamer = nullptr;
