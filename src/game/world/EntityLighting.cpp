#include "game/world/EntityLighting.h"

#include "engine/render/scenegraph/QvlLights.h"
#include "game/visuals/PointLights.h"

namespace EntityLighting {

void AsPed(const CVector& position) {
    CQvlLights::SetPedsAmbientColors(1.0f);
    CQvlLights::SetSkyColors();
    CPointLights::GenerateLightsAffectingObject(&position);
}

void AsProp(const CVector* position) {
    CQvlLights::SetPropsAmbientColors(1.0f);
    CQvlLights::SetSkyColors();
    if (position != nullptr) CPointLights::GenerateLightsAffectingObject(position);
}

void Coloured(const RGBAReal& colour) {
    CQvlLights::Colored(&colour);
    CQvlLights::SetSkyColors();
}

}  // namespace EntityLighting
