#pragma once
// interim: the scene light set ahead of its own module; only the
// time-of-day light colour that the pre-lit shader tints with.
class CQvlLights {
public:
    // Red, green, blue, 0.0 to 1.0.
    static float ms_afTimeOfDayColour[3];
};
