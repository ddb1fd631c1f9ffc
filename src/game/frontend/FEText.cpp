/*
 * Draws a centred text whose font scale is driven by a small state machine, stepped once per
 * UpdateAndDraw call while visible. An active text grows to its maximum and holds; one that pulses
 * goes on through shrinking and settled and grows again. The object owns its text buffer.
 */
#include "game/frontend/FEText.h"

#include <cstdlib>
#include <cstring>

#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

FEText::~FEText() { delete[] m_pText; }

void FEText::SetText(char* text) {
    // Setting the buffer already held must do nothing, or it would be freed and then kept.
    if (text == m_pText) return;
    delete[] m_pText;
    m_pText = text;
}

char* FEText::CopyText(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

void FEText::UpdateAndDraw() {
    if (!m_bVisible) return;
    switch (m_eStatus) {
        case IDLE:
            if (m_bActive) m_eStatus = GROWING;
            m_fOffset = 0.0f;
            break;
        case GROWING:
            if (!m_bActive) m_eStatus = SHRINKING;
            m_fOffset += m_fOffsetSpeed;
            // The offset is cut back to land exactly on the maximum. With scale 20, maximum 24 and
            // speed 1.5 it runs 1.5, 3, then 4 instead of 4.5, and the text is held.
            if (m_fOriginalScale + m_fOffset > m_fMaxRange) m_fOffset = m_fMaxRange - m_fOriginalScale;
            if (m_eStatus == GROWING && m_fOriginalScale + m_fOffset >= m_fMaxRange) m_eStatus = HELD;
            break;
        case HELD:
            if (m_bPulse || !m_bActive) m_eStatus = SHRINKING;
            m_fOffset = m_fMaxRange - m_fOriginalScale;
            break;
        case SHRINKING:
            if (m_bActive && !m_bPulse) {
                m_eStatus = GROWING;
            } else if (!m_bActive && m_bPulse) {
                // A pulsing text that goes inactive skips the rest of the shrink; the idle state
                // clears what is left of the offset on the next call.
                m_eStatus = IDLE;
            } else if (m_fOffset <= 0.0f) {
                m_eStatus = SETTLED;
            }
            m_fOffset -= m_fOffsetSpeed;
            if (m_fOffset < 0.0f) m_fOffset = 0.0f;
            break;
        case SETTLED:
            m_fOffset = 0.0f;
            m_eStatus = m_bActive ? GROWING : IDLE;
            break;
    }

    const float scale = m_fOriginalScale + m_fOffset;
    CFont::ActuallySetScale(scale);
    CVector2D centre = CSprite2d::CreatePointBasedOnAlignment(m_fX * CSprite2d::s_gPAR_x, m_fY * CSprite2d::s_gPAR_y,
                                                              HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    CFont::SetFontStyle(m_nFont);
    CFont::SetColor(m_Colour);
    const char* key = "%s";
    if (m_bTextIsInt) {
        // The number is queued as a parameter before FormatText runs below; a null text counts as
        // 0.
        CFont::AddFormatParamNum(float(std::atof(m_pText != nullptr ? m_pText : "0")));
        key = "STAT_INT";
    } else if (m_pText != nullptr) {
        key = m_pText;
    }
    if (m_bOutline) {
        CFont::Details.flags |= CFontDetails::kOutline;
    } else {
        CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
    }
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetDropShadow(2, CFont::Details.shadowColour);
    centre.y -= scale;
    const char16_t* format = TextManager::Get(key);
    m_fTextWidth = CFont::GetStringWidth(format, true);
    m_fTextHeight = CFont::GetFontHeight() * scale;
    constexpr int kChars = 64;
    char16_t text[kChars];
    CFont::FormatText(text, format, kChars);
    CFont::PrintString(centre.x, centre.y, text);
    CFont::DrawFonts();
}
