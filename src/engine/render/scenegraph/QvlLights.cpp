#include "engine/render/scenegraph/QvlLights.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

float CQvlLights::ms_afTimeOfDayColour[3] = {1.0f, 1.0f, 1.0f};

void CQvlLights::Create(NrWorld*) { MARROWFEN_TRACE("CQvlLights::Create"); }
void CQvlLights::SetLightsWithTimeOfDayColor() {}
void CQvlLights::DeActivateDirectional() {}
void CQvlLights::SetWorldAmbientColors() {}
