#pragma once
// A small animated widget of the screens: a textured rectangle that swells
// while it is active and settles back when it is not, or pulses. The scale
// divides the picture's size, so a smaller scale draws it bigger.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"

class CTexture;

class FEItem {
public:
    enum ItemStatus : int32_t { IDLE = 0, GROWING = 1, HELD = 2, SHRINKING = 3, SETTLED = 4 };

    FEItem() = default;
    virtual ~FEItem() = default;
    FEItem(const FEItem&) = delete;
    FEItem& operator=(const FEItem&) = delete;

    // One frame of the animation, then the drawing.
    virtual void UpdateAndDraw();
    virtual ItemStatus GetStatus() const { return m_eStatus; }
    virtual bool IsActive() const { return m_bActive; }
    virtual CVector2D GetPosition() const { return CVector2D(m_fX, m_fY); }
    virtual float GetPosX() const { return m_fX; }
    virtual float GetPosY() const { return m_fY; }
    virtual CTexture* GetTexture() const { return m_pTexture; }
    virtual void SetActive(bool active) { m_bActive = active; }
    virtual void SetPosition(const CVector2D& p) { m_fX = p.x, m_fY = p.y; }
    virtual void SetPosition(float x, float y) { m_fX = x, m_fY = y; }
    virtual void SetStatus(ItemStatus status) { m_eStatus = status; }
    virtual void SetOriginalScale(float scale) { m_fOriginalScale = scale; }
    virtual void SetOffsetSpeed(float speed) { m_fOffsetSpeed = speed; }
    virtual void SetMaxRange(float range) { m_fMaxRange = range; }
    virtual void SetWidth(float width) { m_fWidth = width; }
    virtual void SetHeight(float height) { m_fHeight = height; }
    virtual void SetColor(const CRGBA& colour) { m_Colour = colour; }
    virtual void SetTexture(CTexture* texture) { m_pTexture = texture; }
    virtual void SetPulse(bool pulse) { m_bPulse = pulse; }
    virtual void DestroyTexture();
    virtual float GetOriginalScale() const { return m_fOriginalScale; }
    virtual float GetOffsetSpeed() const { return m_fOffsetSpeed; }
    virtual float GetScaleFactor() const { return m_fOriginalScale - m_fOffset; }

    float GetOffset() const { return m_fOffset; }

protected:
    ItemStatus m_eStatus = IDLE;
    float m_fX = 0.0f, m_fY = 0.0f;
    bool m_bActive = false;
    float m_fOffset = 0.0f;
    float m_fOffsetSpeed = 0.0f;
    float m_fOriginalScale = 1.0f;
    float m_fMaxRange = 0.0f;
    float m_fWidth = 0.0f, m_fHeight = 0.0f;
    CRGBA m_Colour{255, 255, 255, 255};
    CTexture* m_pTexture = nullptr;
    bool m_bPulse = false;
};
