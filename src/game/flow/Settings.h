#pragma once
// The console settings record: rumble, brightness, subtitles, picture,
// volumes, language and screen position. Initialize gives every field its
// default from the console's own settings; the save game overwrites them
// later.
#include <cstdint>

// The game's language numbers.
enum : int32_t { LANGUAGE_ENGLISH = 0, LANGUAGE_FRENCH, LANGUAGE_GERMAN, LANGUAGE_ITALIAN, LANGUAGE_SPANISH };

class Settings {
public:
    Settings() { Initialize(); }
    ~Settings() = default;
    void Initialize();

    uint8_t m_Vibration = 1;  // rumble on
    uint8_t m_OptionByte1 = 1;
    int32_t m_OptionWord1 = 0;
    // 256 or more: no darkening.
    int32_t m_Brightness = 215;
    uint8_t m_Subtitles = 1;
    uint8_t m_OptionByte2 = 1;
    uint8_t m_WideScreen = 0;
    uint8_t m_OptionBytes3[5] = {0, 1, 1, 0, 2};
    int32_t m_OptionWord2 = 0;
    int32_t m_FirstVolume = 8;   // master volumes 3, 4 and 5
    int32_t m_SecondVolume = 6;  // master volume 1
    uint8_t m_SpeechVolume = 7;  // master volumes 0 and 2
    uint8_t m_OptionByte4 = 1;
    int32_t m_Language = LANGUAGE_ENGLISH;
    int32_t m_ConsoleLanguage = LANGUAGE_ENGLISH;
    float m_ScreenOffsetX = 0.0f;
    float m_ScreenOffsetY = 0.0f;
    // The third is the camera inversion.
    uint8_t m_OptionBytes5[3] = {255, 1, 0};
    float m_OriginX = 0.0f;
    float m_OriginY = 0.0f;
    // The HUD drawn at all.
    uint8_t m_ShowHud = 1;
};

extern Settings g_Settings;

// The game's language for a console language (SCGetLanguage); sets
// *english when the console language is not one of the four others.
int32_t LanguageFromConsole(uint8_t consoleLanguage, bool* english);
