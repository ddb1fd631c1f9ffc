#include "game/hud/HUDText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "game/anim/CutsceneMgr.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

void HUDText::SetString(int style, const char* text) {
    if (style < 0 || style >= kStyles) return;
    MARROWFEN_TRACE("HUDText::SetString", style, text != nullptr ? text : "");
    std::string& kept = m_text[style];
    if (text == nullptr || text[0] == '\0') {
        kept.clear();
        return;
    }
    if (kept.empty()) kept.assign(text, strnlen(text, kMaxText));
}

const std::string& HUDText::GetString(int style) const {
    static const std::string kNone;
    return style >= 0 && style < kStyles ? m_text[style] : kNone;
}

void HUDText::Clear() {
    for (std::string& text : m_text) text.clear();
}

void HUDText::Reset() {
    HUDComponent::Reset();
    Clear();
    SetVisibility(true);
}

void HUDText::Draw() {
    for (int style = 0; style < kStyles; ++style) {
        if (m_text[style].empty()) continue;
        CFont::Reset();
        char16_t text[512];
        CFont::FormatText(text, TextManager::Get(m_text[style].c_str()), int(sizeof text / sizeof text[0]));
        const auto display = static_cast<TextDisplayStyleEnum::Enum>(style);
        if (style == TextDisplayStyleEnum::SUBTITLE_SMALL) {
            // Under a user pause only a cutscene's subtitle stays up.
            if (!CTimer::m_UserPause || CCutsceneMgr::ms_running) {
                const CFontSetup& setup = CFont::DisplayStyle(display);
                setup.SetupFont();
                const float x = setup.GetStartX();
                const float height = float(CFont::GetNumberLines(x, setup.GetStartY(), text)) * CFont::GetFontHeight();
                const float screen = float(SCREEN_HEIGHT);
                CFont::PrintString(x, screen - std::max(0.1f * screen, 50.0f) - height, text);
            }
        } else {
            CFont::PrintString(display, text);
        }
        CFont::DrawFonts();
        m_text[style].clear();
    }
}

void HUDText::AddParameter(int style, const char* key) {
    if (style < 0 || style >= kStyles || key == nullptr) return;
    if (m_nParameters == kMaxParameters) {
        for (size_t i = 1; i < kMaxParameters; ++i) m_parameters[i - 1] = m_parameters[i];
        --m_nParameters;
    }
    m_parameters[m_nParameters++].assign(key, strnlen(key, kMaxText));
}

void HUDText::AddParameter(int style, float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    AddParameter(style, text);
}

void HUDText::AddParameter(int style, const char16_t* text) {
    if (text == nullptr) return;
    // Kept as narrow text like the others: units past one byte become '?'.
    std::string narrow;
    for (size_t i = 0; text[i] != 0 && i < kMaxText; ++i) narrow += text[i] < 0x80 ? char(text[i]) : '?';
    AddParameter(style, narrow.c_str());
}

std::string HUDText::TakeInterimParameter() {
    if (m_nParameters == 0) return {};
    std::string first = m_parameters[0];
    for (size_t i = 1; i < m_nParameters; ++i) m_parameters[i - 1] = m_parameters[i];
    m_parameters[--m_nParameters].clear();
    return first;
}

HUDText& CutsceneSubtitleText() {
    static HUDText text;
    return text;
}
