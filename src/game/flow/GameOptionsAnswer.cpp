/*
 * Answers the options screen from the global settings record, and from the audio object too when
 * there is one. The flag, brightness, language and screen offset setters only store a value.
 * ShapeChanged, LanguageChanged and SetVideoOffset are the calls that pass a change on to the
 * layouts, the texts and the video. Volume and output mode go to the audio and the record
 * together, so either can answer later.
 */
#include "game/flow/GameOptionsAnswer.h"

#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/Gu.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SfxAudioManager.h"
#include "game/flow/Settings.h"
#include "game/frontend/FELayoutFile.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "host/Video.h"

namespace {

class SettingsOptions : public IGameOptions {
public:
    bool GetFlag(Flag flag) const override {
        switch (flag) {
            case SUBTITLES: return g_Settings.m_Subtitles != 0;
            case VIBRATION: return g_Settings.m_Vibration != 0;
            case CAMERA_INVERT: return g_Settings.m_OptionBytes5[2] != 0;
            case WIDE_SCREEN: return g_Settings.m_WideScreen != 0;
            // An unlisted flag reads as off and SetFlag drops a write to it, so a new flag needs a
            // case in both switches.
            default: return false;
        }
    }
    void SetFlag(Flag flag, bool on) override {
        const uint8_t v = on ? 1 : 0;
        switch (flag) {
            case SUBTITLES: g_Settings.m_Subtitles = v; break;
            case VIBRATION: g_Settings.m_Vibration = v; break;
            case CAMERA_INVERT: g_Settings.m_OptionBytes5[2] = v; break;
            case WIDE_SCREEN: g_Settings.m_WideScreen = v; break;
            default: break;
        }
    }
    int32_t Brightness() const override { return g_Settings.m_Brightness; }
    void SetBrightness(int32_t value) override { g_Settings.m_Brightness = value; }
    int32_t Language() const override { return g_Settings.m_Language; }
    void SetLanguage(int32_t language) override { g_Settings.m_Language = language; }
    void ScreenOffset(float& x, float& y) const override {
        x = g_Settings.m_ScreenOffsetX;
        y = g_Settings.m_ScreenOffsetY;
    }
    void SetScreenOffset(float x, float y) override {
        g_Settings.m_ScreenOffsetX = x;
        g_Settings.m_ScreenOffsetY = y;
    }
    void BaseOrigin(float& x, float& y) const override {
        x = g_Settings.m_OriginX;
        y = g_Settings.m_OriginY;
    }
    void ResetSettings() override { g_Settings.Initialize(); }

    int GetVolume(Volume type) const override {
        // The audio's level counts while the audio object exists; without it the recorded level
        // answers.
        return gpScreamer != nullptr ? gpScreamer->FrontEnd_GetVolume(type) : RecordedVolume(type);
    }
    void SetVolume(Volume type, int level) override {
        level = level < 0 ? 0 : level > 10 ? 10 : level;  // a saved level may be anything
        // Both the audio and the record get the clamped level: -3 becomes 0 and 14 becomes 10. The
        // clamp also keeps the speech level within its byte.
        if (gpScreamer != nullptr) gpScreamer->FrontEnd_SetVolume(type, level);
        switch (type) {
            case EFFECTS: g_Settings.m_FirstVolume = level; break;
            case MUSIC: g_Settings.m_SecondVolume = level; break;
            case SPEECH: g_Settings.m_SpeechVolume = static_cast<uint8_t>(level); break;
        }
    }
    int OutputMode() const override {
        return gpScreamer != nullptr ? gpScreamer->FrontEnd_GetOutputMode() : g_Settings.m_OptionBytes3[4];
    }
    void SetOutputMode(int mode) override {
        if (gpScreamer != nullptr) gpScreamer->FrontEnd_SetOutputMode(mode);
        g_Settings.m_OptionBytes3[4] = static_cast<uint8_t>(mode);
    }

    void PlayMusicPreview() override {
        // StopMusicPreview stops the same player at the same priority, so change the two together.
        MusicPlayer::Player(0).PlayMusic("MS_RunningLow.vkx", 1.0f, 1, MUSIC_PRIORITY_SCRIPT);
    }
    void StopMusicPreview() override { MusicPlayer::Player(0).StopMusicWithFade(MUSIC_PRIORITY_SCRIPT, 500); }
    void SetVideoOffset(uint16_t x, uint16_t y) override { cGu::SetVideoOffset(x, y); }
    void StopAllVibration() override { Platform_PadStopAllVibration(); }
    // Storing WIDE_SCREEN reloads nothing; this brings the sprite ratio, the HUD data and the
    // front-end screens up to date, the ratio first.
    void ShapeChanged() override {
        CSprite2d::UpdatePixelAspectRatio();
        CHud::LoadHUDData();
        FELoadFrontEndData(nullptr, FrontEnd::m_aFrontEndScreens, FrontEndScreenEnum::COUNT);
    }
    // SetLanguage only stores the number, so this belongs after it.
    void LanguageChanged() override { TextManager::Reload(); }

private:
    static int RecordedVolume(Volume type) {
        switch (type) {
            case EFFECTS: return g_Settings.m_FirstVolume;
            case MUSIC: return g_Settings.m_SecondVolume;
            default: return g_Settings.m_SpeechVolume;
        }
    }
};

}  // namespace

// Built on the first call and kept until the program ends, so its address can be installed as a
// service.
IGameOptions& GameOptionsAnswer() {
    static SettingsOptions answer;
    return answer;
}
