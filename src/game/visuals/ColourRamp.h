/*
 * Static entry points for a colour ramp, called without creating an object.
 */
#pragma once
// interim(engine/render): the colour ramp.

class ColourRamp {
public:
    static void init();
    static void setRamp(const char* name, int index, float amount);
    static void setGamma(float gamma);
    static void update();
    static void Apply();
};
