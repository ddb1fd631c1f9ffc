/*
 * Sets the scene lights in a fixed order: ambient first, then the sky colours, then point lights
 * where a position is at hand.
 */
#include "game/world/EntityLighting.h"

#include "engine/render/scenegraph/QvlLights.h"
#include "game/core/GameEffects.h"

namespace EntityLighting {

void AsPed(const CVector& position) {
    CQvlLights::SetPedsAmbientColors(1.0f);
    CQvlLights::SetSkyColors();
    GameEffects().LightsAffectingObject(position);
}

void AsProp(const CVector* position) {
    CQvlLights::SetPropsAmbientColors(1.0f);
    CQvlLights::SetSkyColors();
    // A null position skips only the point lights; ambient and sky are already set.
    if (position != nullptr) GameEffects().LightsAffectingObject(*position);
}

void Coloured(const RGBAReal& colour) {
    CQvlLights::Colored(&colour);
    CQvlLights::SetSkyColors();
}

}  // namespace EntityLighting
