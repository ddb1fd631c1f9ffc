#pragma once
// The light and heat-haze primitives: an effect's coloured point light
// (registered with the effect light manager, which picks the lights that
// shine) and its localized heat haze (one entry of the shared table). Both
// are off while the effect's detail is below their definition's minimum.
#include "game/effects/EffectFX.h"
#include "game/effects/ValueOverTime.h"

class DefinitionBase;
class LightPrimitiveDefinition;
class HeatHazePrimitiveDefinition;

class LightPrimitive : public EffectPrimitive {
public:
    // Starts the primitive whatever happens; false when the colour curve
    // cannot be built.
    bool BuildFromDefinition(const DefinitionBase* definition);
    void Update(CMatrix* effectMatrix);
    // Adds the light to this frame's scene lights, in the curve's colour
    // at the primitive's time, at the effect.
    void ApplyLight();
    void Release();
    const LightPrimitiveDefinition& Definition() const;

    ValueOverTime m_Colour;
    bool m_bRegistered = false;
    int m_nLightSlot = -1;
};

class HeatHazePrimitive : public EffectPrimitive {
public:
    bool BuildFromDefinition(const DefinitionBase* definition);
    // Takes an entry at the first positive intensity (placed there and
    // then; the table full, it asks again next time), follows the
    // intensity, and gives the entry back at 0 or below its detail.
    void Update(CMatrix* effectMatrix);
    void Release();
    int GetEntry() const { return m_nEntry; }
    const HeatHazePrimitiveDefinition& Definition() const;

    ValueOverTime m_Intensity;
    int m_nEntry = -1;

private:
    void RemoveEntry();
};
