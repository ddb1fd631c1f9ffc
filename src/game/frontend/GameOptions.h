#pragma once
// What the options screen edits of the game: the settings record, the
// audio's front-end volumes and output mode, the music preview, the video
// offset and the pads' rumble. The settings live with the game's start-up
// above the front end, so game/flow installs the answer once at start-up;
// until then a record of the settings' defaults of its own answers, with
// no sound and no picture behind it.
#include <cstdint>

class IGameOptions {
public:
    enum Flag : int { SUBTITLES = 0, VIBRATION, CAMERA_INVERT, WIDE_SCREEN, kFlags };
    // The volume types of the audio's front-end interface.
    enum Volume : int { MUSIC = 1, SPEECH = 2, EFFECTS = 4 };

    virtual ~IGameOptions() = default;

    virtual bool GetFlag(Flag flag) const { return m_flags[flag]; }
    virtual void SetFlag(Flag flag, bool on) { m_flags[flag] = on; }
    virtual int32_t Brightness() const { return m_brightness; }
    virtual void SetBrightness(int32_t value) { m_brightness = value; }
    virtual int32_t Language() const { return m_language; }
    virtual void SetLanguage(int32_t language) { m_language = language; }
    virtual void ScreenOffset(float& x, float& y) const { x = m_offsetX, y = m_offsetY; }
    virtual void SetScreenOffset(float x, float y) { m_offsetX = x, m_offsetY = y; }
    // The video mode's own origin, taken at start-up.
    virtual void BaseOrigin(float& x, float& y) const { x = y = 0.0f; }
    // Every setting back to its default.
    virtual void ResetSettings();

    // 0 to 10.
    virtual int GetVolume(Volume type) const { return m_volumes[Slot(type)]; }
    virtual void SetVolume(Volume type, int level) { m_volumes[Slot(type)] = level < 0 ? 0 : level > 10 ? 10 : level; }
    virtual int OutputMode() const { return m_outputMode; }
    // The mode given to the audio and written into the settings.
    virtual void SetOutputMode(int mode) { m_outputMode = mode; }

    virtual void PlayMusicPreview() {}
    virtual void StopMusicPreview() {}
    // Whole pixels of the picture's shift from the window's origin.
    virtual void SetVideoOffset(uint16_t x, uint16_t y) { (void)x, (void)y; }
    virtual void StopAllVibration() {}
    // The picture's shape changed: the pixel aspect, the HUD's and the front
    // end's layouts again.
    virtual void ShapeChanged() {}
    // The language changed: the texts again.
    virtual void LanguageChanged() {}

private:
    static int Slot(Volume type) { return type == MUSIC ? 0 : type == SPEECH ? 1 : 2; }
    bool m_flags[kFlags] = {true, true, false, false};
    int32_t m_brightness = 215;
    int32_t m_language = 0;
    float m_offsetX = 0.0f, m_offsetY = 0.0f;
    int m_volumes[3] = {6, 7, 8};
    int m_outputMode = 2;
};

// Null puts the resting answer back.
void SetGameOptions(IGameOptions* options);
IGameOptions& GameOptions();
