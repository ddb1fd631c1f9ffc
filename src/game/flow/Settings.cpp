/*
 * Fills the settings record with defaults, most of them fixed, the rest read from the console's
 * language and aspect ratio and from the render mode. The constructor of g_Settings calls
 * Initialize, so the first fill happens during static initialisation.
 */
#include "game/flow/Settings.h"

#include "host/Settings.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/Gu.h"

Settings g_Settings;

int32_t LanguageFromConsole(uint8_t consoleLanguage, bool* english) {
    *english = false;
    switch (consoleLanguage) {
        case SC_LANG_GERMAN: return LANGUAGE_GERMAN;
        case SC_LANG_FRENCH: return LANGUAGE_FRENCH;
        case SC_LANG_SPANISH: return LANGUAGE_SPANISH;
        case SC_LANG_ITALIAN: return LANGUAGE_ITALIAN;
        default: *english = true; return LANGUAGE_ENGLISH;
    }
}

void Settings::Initialize() {
    m_Vibration = 1;
    m_OptionByte1 = 1;
    m_OptionWord1 = 0;
    m_Brightness = 215;
    m_Subtitles = 1;
    m_OptionByte2 = 1;
    m_WideScreen = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 ? 1 : 0;
    const uint8_t options3[5] = {0, 1, 1, 0, 2};
    for (int i = 0; i < 5; ++i) m_OptionBytes3[i] = options3[i];
    m_OptionWord2 = 0;
    m_FirstVolume = 8;
    m_SecondVolume = 6;
    m_SpeechVolume = 7;
    m_OptionByte4 = 1;
    m_ScreenOffsetX = 0.0f;
    m_ScreenOffsetY = 0.0f;
    m_OptionBytes5[0] = 255;
    m_OptionBytes5[1] = 1;
    m_OptionBytes5[2] = 0;
    m_ShowHud = 1;

    bool english = false;
    m_Language = LanguageFromConsole(SCGetLanguage(), &english);
    m_ConsoleLanguage = m_Language;
    // Has to come after the 1 set above. A console language without a case of its own also counts
    // as English here, so it starts without subtitles too.
    if (english) m_Subtitles = 0;
    if (m_Language == LANGUAGE_GERMAN || m_Language == LANGUAGE_FRENCH) m_OptionBytes5[1] = 0;

    // Copied as the render mode stands at this call; a later change of mode does not reach these
    // two.
    m_OriginX = float(cGu::sm_oRenderMode.viXOrigin);
    m_OriginY = float(cGu::sm_oRenderMode.viYOrigin);
    CSprite2d::UpdatePixelAspectRatio();
}
