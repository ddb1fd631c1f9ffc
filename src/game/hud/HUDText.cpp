#include "game/hud/HUDText.h"

#include <cstring>

#include "base/Trace.h"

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

void HUDText::AddParameter(int style, const char* key) {
    if (style < 0 || style >= kStyles || key == nullptr) return;
    if (m_nParameters == kMaxParameters) {
        for (size_t i = 1; i < kMaxParameters; ++i) m_parameters[i - 1] = m_parameters[i];
        --m_nParameters;
    }
    m_parameters[m_nParameters++].assign(key, strnlen(key, kMaxText));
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
