#include "game/visuals/ColourRamp.h"

#include "base/CallLog.h"

void ColourRamp::init() {
    calllog::Call("ColourRamp::init");
}

void ColourRamp::setRamp(const char* name, int index, float amount) {
    calllog::Call("ColourRamp::setRamp", name, index, amount);
}

void ColourRamp::setGamma(float gamma) {
    calllog::Call("ColourRamp::setGamma", gamma);
}

void ColourRamp::update() {
    calllog::Call("ColourRamp::update");
}

void ColourRamp::Apply() {
    calllog::Call("ColourRamp::Apply");
}
