#pragma once
// The trail primitive: a trail following a point of its effect (sampled at
// an interval), or, in key-shape mode, rebuilt every update from the keys
// of its position curve.
#include "game/effects/EffectFX.h"
#include "game/effects/EffectTimer.h"
#include "game/effects/ValueOverTime.h"

class CVector;
class DefinitionBase;
class MotionBlurPrimitiveDefinition;

class MotionBlurPrimitive : public EffectPrimitive {
public:
    bool BuildFromDefinition(const DefinitionBase* definition);
    void Update(CMatrix* effectMatrix);
    void Release();
    // A point of the effect's frame added to the trail.
    void AddMotionBlurPoint(const CVector& localPoint, float halfWidth);
    // Fades the trail with distance at the lowest detail.
    void SetIntensityMultiply(CMatrix* effectMatrix);
    int GetTrailId() const { return m_nTrail; }
    const MotionBlurPrimitiveDefinition& Definition() const;

    ValueOverTime m_Position, m_Width, m_SlideSpeed, m_Colour, m_Alpha;
    EffectTimer m_SampleTimer;
    float m_fSlidePhase = 0.0f;
    int m_nTrail = -1;
};
