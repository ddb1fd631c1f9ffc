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

HUDText& CutsceneSubtitleText() {
    static HUDText text;
    return text;
}
