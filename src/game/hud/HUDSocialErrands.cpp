/*
 * Draws a text line and an icon on separate conditions: the icon follows m_bErrandMode alone,
 * while the text needs a key and a high enough fade. SetIconText stores the content and restarts
 * the fade, Step turns the flags into alpha and colour, and Draw calls Step once and paints the
 * result. Fade and flash thus advance per Step, not by elapsed time.
 */
#include "game/hud/HUDSocialErrands.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/render/Sprite2d.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMeterStyle.h"
#include "game/hud/LayoutRecord.h"
#include "game/hud/TextManager.h"

HUDSocialErrands::HUDSocialErrands() { HUDSocialErrands::Reset(); }

void HUDSocialErrands::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const CRGBA text = ReadLayoutColour(r), second = ReadLayoutColour(r);
    int16_t v[6];
    for (int16_t& s : v) s = r.S16();
    // The alignment is read after the points but is needed to place them, so the values wait in
    // locals; on failure the earlier colours, points and size stay.
    if (!ReadLayoutAlignment(*this, r)) return;
    const auto h = HorizontalEnum::Enum(m_HorizontalAlignment);
    const auto vert = VerticalEnum::Enum(m_VerticalAlignment);
    m_TextColour = text;
    m_SecondColour = second;
    m_TextPosition = CSprite2d::CreatePointBasedOnAlignment(float(v[0]), float(v[1]), h, vert);
    m_IconPosition = CSprite2d::CreatePointBasedOnAlignment(float(v[2]), float(v[3]), h, vert);
    m_IconSize = CVector2D(float(v[4]) * CSprite2d::s_gPAR_x, float(v[5]) * CSprite2d::s_gPAR_y);
    m_bHasLayout = true;
}

// The layout and m_fNumber survive, and the emptied key makes the next non-empty key flash.
void HUDSocialErrands::Reset() {
    HUDComponent::Reset();
    m_bExtraFlag = m_bErrandMode = m_bErrandPed = false;
    m_acTextKey[0] = '\0';
    m_fFade = m_fSpare = m_fFlash = m_fFlashTarget = 0.0f;
    SetVisibility(true);
}

void HUDSocialErrands::SetIconText(bool errandMode, const char* key, bool extraFlag, float number) {
    m_bErrandMode = errandMode;
    m_bExtraFlag = extraFlag;
    // Only the 31 characters the buffer can hold are compared, so repeating a longer key with the
    // same number does not flash again.
    if (key == nullptr || key[0] == '\0') {
        m_acTextKey[0] = '\0';
    } else if (std::strncmp(key, m_acTextKey, kKeySize - 1) != 0 || number != m_fNumber) {
        std::snprintf(m_acTextKey, sizeof m_acTextKey, "%s", key);
        m_fFlashTarget = 1.0f;
    }
    m_fNumber = number;
    m_bErrandPed = false;
    m_fFade = 0.0f;
}

HUDSocialErrands::Frame HUDSocialErrands::Step() {
    Frame f;
    if (m_bErrandPed) {
        // Each step closes 30% of the gap: 0, 0.3, 0.51, which gives text alphas of 76 and 130.
        m_fFade += (1.0f - m_fFade) * 0.3f;
        if (m_fFade > 1.0f) m_fFade = 1.0f;
    } else if (!m_bErrandMode) {
        m_fFade -= m_fFade * 0.3f;
        if (m_fFade < 0.0f) m_fFade = 0.0f;
    } else {
        m_fFade = 1.0f;
    }
    f.drawIcon = m_bErrandMode;
    if (m_acTextKey[0] == '\0') return f;
    f.alpha = int(255.0f * m_fFade);
    if (f.alpha < 2) return f;
    f.drawText = true;
    const CRGBA white{255, 255, 255, m_TextColour.alpha};
    f.text = hudmeter::Blend(m_TextColour, white, m_fFlash);
    f.text.alpha = uint8_t(f.alpha);
    // A rising flash goes 0.4, 0.64, 0.784, 0.870, 0.922, 0.953; the sixth is within 0.05 of 1, so
    // the target drops to 0. The returns above hold a pending flash until the text shows.
    m_fFlash += (m_fFlashTarget - m_fFlash) * 0.4f;
    if (std::fabs(1.0f - m_fFlash) <= 0.05f) m_fFlashTarget = 0.0f;
    return f;
}

void HUDSocialErrands::Draw() {
    if (!m_bHasLayout) return;
    const Frame f = Step();
    if (f.drawText) {
        CFont::Reset();
        CFont::SetJustification(JustificationEnum::LEFT);
        CFont::SetScale(TextSizeEnum::SMALL);
        CFont::SetColor(f.text);
        CFont::Details.shadowColour = CRGBA{16, 16, 16, uint8_t(f.alpha)};
        CFont::SetWrapX(float(SCREEN_WIDTH) - 32.0f * CSprite2d::s_gPAR_x);
        CFont::AddFormatParamNum(m_fNumber);
        char16_t text[128];
        CFont::FormatText(text, TextManager::Get(m_acTextKey), 128);
        CFont::PrintString(m_TextPosition.x, m_TextPosition.y * CSprite2d::s_gPAR_y, text);
    }
    CTexture* icon = CHud::m_HUDTexturePtrs[kIconTexture];
    if (f.drawIcon && icon != nullptr)
        CSprite2d::DrawRect(m_IconPosition.x, m_IconPosition.y, m_IconPosition.x + m_IconSize.x,
                            m_IconPosition.y + m_IconSize.y, icon, CRGBA{255, 255, 255, 255}, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
}
