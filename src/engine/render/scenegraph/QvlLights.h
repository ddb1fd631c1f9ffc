#pragma once
// interim(engine/render): the scene light set ahead of its own module; only the
// time-of-day light colour that the pre-lit shader tints with.
class NrWorld;

class CQvlLights {
public:
    // Red, green, blue, 0.0 to 1.0.
    static float ms_afTimeOfDayColour[3];

    // interim(engine/render): the scene lights are not set up yet; the calls
    // the frame makes do nothing.
    static void Create(NrWorld* world);
    static void SetLightsWithTimeOfDayColor();
    static void DeActivateDirectional();
    static void SetWorldAmbientColors();
};

inline CQvlLights g_qvlLights;
