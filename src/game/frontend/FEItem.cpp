/*
 * Steps the widget's animation by one state change at most per call, then draws it centred on its
 * position. The offset is subtracted from the original scale, so it rises while growing and
 * returns to 0 while shrinking. Speeds are per call, not per second.
 */
#include "game/frontend/FEItem.h"

#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"

void FEItem::DestroyTexture() {
    if (m_pTexture != nullptr) m_pTexture->Destroy();
    // Cleared so that a second call does nothing and later draws do not use the destroyed texture.
    m_pTexture = nullptr;
}

void FEItem::UpdateAndDraw() {
    switch (m_eStatus) {
        case IDLE:
            if (m_bActive) m_eStatus = GROWING;
            break;
        case GROWING:
            if (!m_bActive) {
                m_eStatus = SHRINKING;
            } else if (m_fOriginalScale - m_fOffset <= m_fMaxRange) {
                m_eStatus = HELD;
            }
            m_fOffset += m_fOffsetSpeed;
            // Clamps at the range: with original scale 1, range 0.5 and speed 0.25, the scale goes
            // 0.75, 0.5, and the next call turns to HELD.
            if (m_fOriginalScale - m_fOffset < m_fMaxRange) m_fOffset = m_fOriginalScale - m_fMaxRange;
            break;
        case HELD:
            if (!m_bActive) m_eStatus = SHRINKING;
            m_fOffset = m_fOriginalScale - m_fMaxRange;
            break;
        case SHRINKING:
            if (m_bActive) {
                m_eStatus = GROWING;
            } else if (m_fOriginalScale - m_fOffset >= m_fOriginalScale) {
                m_eStatus = SETTLED;
            }
            m_fOffset -= m_fOffsetSpeed;
            if (m_fOriginalScale - m_fOffset > m_fOriginalScale) m_fOffset = 0.0f;
            break;
        case SETTLED:
            m_fOffset = 0.0f;
            // Pulsing only repeats a cycle already begun; IDLE is left by activation alone.
            m_eStatus = m_bPulse || m_bActive ? GROWING : IDLE;
            break;
    }

    const float scale = m_eStatus == IDLE ? m_fOriginalScale : GetScaleFactor();
    const CVector2D centre = CSprite2d::CreatePointBasedOnAlignment(m_fX, m_fY * CSprite2d::s_gPAR_y,
                                                                    HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    float w = 1.0f, h = 1.0f;
    // An explicit size is drawn as it is, without the animated scale.
    if (m_fWidth > 1.0f && m_fHeight > 1.0f) {
        w = float(int(m_fWidth));
        h = float(int(m_fHeight));
    } else if (m_pTexture != nullptr && scale > 0.0f) {
        w = float(int(float(m_pTexture->GetWidth()) / scale));
        h = float(int(float(m_pTexture->GetHeight()) / scale));
    }
    const float halfW = w * 0.5f * CSprite2d::s_gPAR_x, halfH = h * 0.5f * CSprite2d::s_gPAR_y;
    CSprite2d::DrawRect(centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH, m_pTexture, m_Colour,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}
