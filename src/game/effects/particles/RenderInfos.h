#pragma once
// Render infos: values the renderer reads when it draws a particle system's
// (or one batch's) particles: colour and size, the sprite rectangle, a
// rotation, and texture coordinates (fixed corners or sprite-sheet frames).
// They never touch particles.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/effects/EffectResourceFactory.h"
#include "game/effects/ValueOverTime.h"

class DefinitionBase;
class UVRenderInfoDefinition;

class RenderInfo : public EffectResource {
public:
    virtual ~RenderInfo() = default;
    virtual void Update(float t) = 0;
    virtual bool BuildFromDefinition(const DefinitionBase* definition) = 0;
    virtual void Release() = 0;
};

class ColorAndSizeRenderInfo final : public RenderInfo {
public:
    void Update(float t) override;
    bool BuildFromDefinition(const DefinitionBase* definition) override;
    void Release() override;

    CRGBA m_Colour;
    float m_fSize = 0.0f;
    float m_fBrightness = 1.0f;
    ValueOverTime m_Color, m_Alpha, m_Size;
};

class Rectangle2dRenderInfo final : public RenderInfo {
public:
    void Update(float t) override;
    bool BuildFromDefinition(const DefinitionBase* definition) override;
    void Release() override;

    float m_fLeft = 1.0f, m_fTop = -1.0f, m_fRight = -1.0f, m_fBottom = 1.0f;
    float m_fScale = 1.0f;
    ValueOverTime m_TopLeft, m_BottomRight;
};

class RotationRenderInfo final : public RenderInfo {
public:
    void Update(float t) override;
    bool BuildFromDefinition(const DefinitionBase* definition) override;
    void Release() override;

    float m_fAngle = 0.0f;
    float m_fUnused = 0.0f;
    float m_fSin = 0.0f;
    float m_fCos = 1.0f;
    ValueOverTime m_AngleDelta;
};

class UVRenderInfo final : public RenderInfo {
public:
    void Update(float t) override;
    bool BuildFromDefinition(const DefinitionBase* definition) override;
    void Release() override;
    void PickRandomFrame();
    void SetUVsToFrame(int frame);

    // Top left, bottom left, bottom right, top right.
    CVector2D m_Corners[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    ValueOverTime m_CornerCurves[4];
    const UVRenderInfoDefinition* m_pDefinition = nullptr;
    uint8_t m_nFrame = 0;
};
