#include "game/hud/HUDScriptText.h"

#include "base/Trace.h"

void HUDScriptTextPlace::AddParameter(const HUDTextParameter& parameter) {
    if (m_Parameters.size() < kMaxParameters) m_Parameters.push_back(parameter);
}

void HUDScriptTextPlace::SetMessage(const char* key, float seconds) {
    m_Key = key != nullptr ? key : "";
    m_fSeconds = seconds;
}

void HUDScriptTextPlace::ClearMessage() {
    m_Key.clear();
    m_fSeconds = 0.0f;
    m_Parameters.clear();
}

HUDScriptText& HUDScriptText::Get() {
    static HUDScriptText s_Text;
    return s_Text;
}

void HUDScriptText::DisplayString(const std::u16string& text, float seconds, int line) {
    MARROWFEN_TRACE("HUDGenericText::DisplayString", line, seconds);
    if (line == -1) {
        for (int i = 0; i < kGenericLines && line == -1; ++i)
            if (m_GenericLines[i].empty()) line = i;
    }
    if (line < 0 || line >= kGenericLines) return;
    m_GenericLines[line] = text;
    m_aGenericSeconds[line] = seconds;
}

void HUDScriptText::RemoveString(int line) {
    if (line < 0 || line >= kGenericLines) return;
    m_GenericLines[line].clear();
    m_aGenericSeconds[line] = 0.0f;
}

void HUDScriptText::Reset() { *this = HUDScriptText(); }
