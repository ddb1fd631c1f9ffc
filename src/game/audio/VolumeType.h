#pragma once
// The volume categories (0 to 5) with their master volumes and the
// camera-fade coupling, and the fader of sound items and streams.
#include <cstdint>

// A linear fade from one value to another over a duration, on the
// pause-mode clock.
class FaderType {
public:
    void SetFade(float from, float to, int32_t start, int32_t duration);
    // The value now; true once the fade has finished.
    bool GetCurValue(float& value);
    // On from the value now towards a new target, at the speed of the fade
    // asked for.
    void RedirectFade(float from, float to, int32_t start, int32_t duration);

    float m_fFrom = 0.0f;
    float m_fTo = 0.0f;
    int32_t m_nStart = 0;  // 0 once finished
    int32_t m_nDuration = 0;
};

class VolumeType {
public:
    // The options screen sets 0 and 2 together (speech), 1 (music) and 3,
    // 4 and 5 together (effects). Sound items treat 6 apart.
    enum VolumeTypeEnum : int {
        VOLUME_SPEECH_AMBIENT = 0,
        VOLUME_MUSIC = 1,
        VOLUME_SPEECH = 2,
        VOLUME_EFFECTS_AMBIENT = 3,
        VOLUME_EFFECTS = 4,
        VOLUME_EFFECTS_UI = 5,
        VOLUME_TYPE_COUNT = 6,
    };

    // volume × the category's camera factor × its master volume; 0 outside
    // 0 to 5 or while all volume is off.
    static float GetTotalVolume(float volume, int category);
    // The same for several volumes of one category, the camera's fade
    // asked once.
    static void GetTotalVolumes(float* volumes, int count, int category);
    // How far the camera's screen fade lets a category through, 0 to 1.
    static float GetCameraFade(int category);
    static void SetMasterVolume(int category, float value);
    static float GetMasterVolume(int category);
    static void SetFadeWithCamera(int category, bool on);
    // Puts the category masters and couplings back to their start.
    static void ResetMasters();

    static float FrontEnd[VOLUME_TYPE_COUNT];
    static bool FadeWithCamera[VOLUME_TYPE_COUNT];
    static inline bool AllVolumeOff = false;

    // A stream's own fade: its value and the fader driving it (null idle).
    void SetFader(FaderType* fader, float from, float to, int32_t start, int32_t duration);
    void UpdateFade();

    float m_fFade = 1.0f;
    FaderType* m_pFader = nullptr;
};
