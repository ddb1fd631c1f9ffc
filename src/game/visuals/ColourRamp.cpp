/*
 * Every call here is an empty body, so arguments are ignored and nothing changes.
 */
#include "game/visuals/ColourRamp.h"

void ColourRamp::init() {}

void ColourRamp::setRamp(const char* name, int index, float amount) {}

void ColourRamp::setGamma(float gamma) {}

void ColourRamp::update() {}

void ColourRamp::Apply() {}
