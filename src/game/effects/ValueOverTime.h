#pragma once
// Values over time at run time: a fixed value read from the element store,
// or a curve evaluated by a pooled Interpolator that caches its segment.
#include <cstdint>

#include "game/effects/EffectResourceFactory.h"

class DefinitionBase;
class InterpolatorDefinition;
class ValueOverTimeDefinition;

class Interpolator : public EffectResource {
public:
    bool BuildFromDefinition(const DefinitionBase* definition);
    void GetValueAtT(float* out, float t);
    float GetVirtualTForLooping(float t) const;

    const InterpolatorDefinition* m_pDefinition = nullptr;
    float m_fSegmentEnd = 0.0f;
    float m_fSlope = 0.0f;
    uint8_t m_nState = 0;  // bit 0 fast path allowed, bits 1-7 the key index

private:
    void Interpolate(float* out, int k, float t) const;
};

class ValueOverTime {
public:
    static constexpr uint16_t kNoInterpolator = 0x7FFF;
    // A fixed value copies the definition's word; a curve takes an
    // interpolator, and fails when none is free.
    bool BuildFromDefinition(const ValueOverTimeDefinition* definition);
    // Writes as many floats as the value has components.
    void GetValueAtT(float* out, float t);
    float Get1(float t) {
        float v[3] = {};
        GetValueAtT(v, t);
        return v[0];
    }
    void Release();
    Interpolator* GetInterpolator() const;
    const InterpolatorDefinition* GetInterpolatorDefinitionIfExists() const;

    uint16_t m_nWord = 0x8000 | kNoInterpolator;
    uint8_t m_nDims = 1;
};
