#include "engine/render/scenegraph/QvlLights.h"

#include "base/CallLog.h"

float CQvlLights::ms_afTimeOfDayColour[3] = {1.0f, 1.0f, 1.0f};

void CQvlLights::Create(NrWorld*) { calllog::Call("CQvlLights::Create"); }
void CQvlLights::SetLightsWithTimeOfDayColor() { calllog::Call("CQvlLights::SetLightsWithTimeOfDayColor"); }
void CQvlLights::DeActivateDirectional() { calllog::Call("CQvlLights::DeActivateDirectional"); }
void CQvlLights::SetWorldAmbientColors() { calllog::Call("CQvlLights::SetWorldAmbientColors"); }
