/*
 * Keeps a script's message, its duration and up to three parameters.
 */
#include "game/hud/HUDScriptText.h"


void HUDScriptTextPlace::AddParameter(const HUDTextParameter& parameter) {
    if (m_Parameters.size() < kMaxParameters) m_Parameters.push_back(parameter);
}

void HUDScriptTextPlace::SetMessage(const char* key, float seconds) {
    // Parameters are left alone, so they may be added before or after the message; a null key
    // becomes an empty one.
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

void HUDScriptText::Reset() { *this = HUDScriptText(); }
