#include "game/hud/HUDGenericCounter.h"

#include <cstdio>

HUDGenericCounter& HUDGenericCounter::Get() {
    static HUDGenericCounter counter;
    return counter;
}

void HUDGenericCounter::SetIcon(const char* texture, const char* mask) {
    std::snprintf(m_IconTexture, sizeof(m_IconTexture), "%s", texture != nullptr ? texture : "");
    std::snprintf(m_IconMask, sizeof(m_IconMask), "%s", mask != nullptr ? mask : "");
}

void HUDGenericCounter::ClearIcon() {
    m_IconTexture[0] = '\0';
    m_IconMask[0] = '\0';
}

void HUDGenericCounter::SetTitle(const char* title) {
    std::snprintf(m_Title, sizeof(m_Title), "%s", title != nullptr ? title : "");
}

void HUDGenericCounter::SetRollNumbers(bool roll, const char16_t* text1, const char16_t* text2, float seconds) {
    m_bRollNumbers = roll;
    m_pRollText1 = text1;
    m_pRollText2 = text2;
    m_fRollTime = seconds;
}
