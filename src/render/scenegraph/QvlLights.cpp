/*
 * Starts the shared time-of-day light colour at full white.
 */
#include "render/scenegraph/QvlLights.h"

float CQvlLights::ms_afTimeOfDayColour[3] = {1.0f, 1.0f, 1.0f};
