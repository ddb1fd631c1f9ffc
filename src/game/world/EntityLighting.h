#pragma once
// The scene-light choices the entity classes make before they are drawn
// (their SetupLighting). Each ambient colour is taken at full strength.
#include "base/RGBAReal.h"
#include "base/Vector.h"

namespace EntityLighting {

// Peds' ambient colours, the sky, and the point lights reaching position:
// peds, vehicles, cutscene objects, accessories.
void AsPed(const CVector& position);
// Props' ambient colours and the sky, with the point lights reaching
// *position when it is given: weapons (with), projectiles (without).
void AsProp(const CVector* position);
// One colour for the ambient and both sky lights, then the sky's colours:
// objects and props with their own colour.
void Coloured(const RGBAReal& colour);

}  // namespace EntityLighting
