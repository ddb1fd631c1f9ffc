#include "game/hud/Hud.h"

#include <cstdio>
#include <cstring>

#include "base/Trace.h"
#include "game/hud/HUDStoreHosts.h"
#include "game/hud/HUDText.h"

void HUDComponent::ReadAlignment(const char* horizontal, const char* vertical) {
    static const char* const kHorizontal[] = {"Left", "Center", "Right"};
    static const char* const kVertical[] = {"Top", "Center", "Bottom"};
    m_HorizontalAlignment = m_VerticalAlignment = -1;
    for (int i = 0; i < 3; ++i) {
        if (horizontal != nullptr && std::strcmp(horizontal, kHorizontal[i]) == 0) m_HorizontalAlignment = i;
        if (vertical != nullptr && std::strcmp(vertical, kVertical[i]) == 0) m_VerticalAlignment = i;
    }
}

void CHud::Initialize() {
    MARROWFEN_TRACE("CHud::Initialize");
    // interim(game/hud): the layout file's factory is not built; only the
    // store screens' hosts take their entries, so that scripts open them by
    // number.
    m_HUDComponentPtrArray[kClothing] = &HUDClothing::Get();
    m_HUDComponentPtrArray[kBarber] = &HUDBarber::Get();
    m_HUDComponentPtrArray[kTattoo] = &HUDTattoo::Get();
}
void CHud::Reset() {}
void CHud::Draw() {
    MARROWFEN_TRACE("CHud::Draw");
    for (const int store : {kClothing, kBarber, kTattoo}) {
        if (HUDComponent* host = m_HUDComponentPtrArray[store]; host != nullptr) host->DrawIfVisible();
    }
    CutsceneSubtitleText().Draw();
}
void CHud::SetBigTextMessage(const char* key, float seconds) {
    MARROWFEN_TRACE("CHud::SetBigTextMessage", key, seconds);
    std::snprintf(ms_acInterimBigText, sizeof ms_acInterimBigText, "%s", key ? key : "");
}
void CHud::ClearBigTextMessage() {
    MARROWFEN_TRACE("CHud::ClearBigTextMessage");
    ms_acInterimBigText[0] = '\0';
}
void CHud::SetBigTextParam(float value) { ms_fInterimBigTextParam = value; }

HUDTutorial& HUDTutorial::Get() {
    static HUDTutorial s_Box;
    return s_Box;
}
void HUDTutorial::SetText(const char* key) {
    MARROWFEN_TRACE("HUDTutorial::SetText", key);
    // Keys longer than the field are cut.
    std::snprintf(m_Text, sizeof m_Text, "%s", key ? key : "");
}
void HUDTutorial::Reset() {
    MARROWFEN_TRACE("HUDTutorial::Reset");
    m_Text[0] = '\0';
    m_bVisible = false;
    m_bHide = false;
}
void HUDPhoto::HandleTakingPhoto() {}

namespace {
void KeepHudKey(char (&to)[32], const char* key) {
    size_t n = 0;
    if (key != nullptr)
        for (; n + 1 < sizeof(to) && key[n] != '\0'; ++n) to[n] = key[n];
    to[n] = '\0';
}
}  // namespace

void CHud::SetSmallTextMessage(const char* key, float seconds) {
    MARROWFEN_TRACE("CHud::SetSmallTextMessage", key, seconds);
    KeepHudKey(ms_acInterimSmallText, key);
}

bool CHud::DoesHudTextMatch(const char* text) {
    return text != nullptr && std::strcmp(text, ms_acInterimHelpText) == 0;
}

void DrawHelpText(const char* key, float scale) {
    MARROWFEN_TRACE("DrawHelpText", key, scale);
    KeepHudKey(CHud::ms_acInterimHelpText, key);
    ++CHud::ms_nInterimHelpTexts;
}
