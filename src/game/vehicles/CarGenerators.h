#pragma once
// interim(game/vehicles): car generators.
#include <cstdint>

class CTheCarGenerators {
public:
    static void Init();
    static void Update();
    // A generator of the model at the place; its number, -1 when the table is
    // full. Every call switches the bike generators back on.
    // interim(game/vehicles): no generator table yet: none is made (-1).
    static int CreateCarGenerator(float x, float y, float z, float heading, int model, int16_t colour1,
                                  int16_t colour2, bool flag1, bool flag2, bool flag3, uint16_t minDelay,
                                  uint16_t maxDelay, bool flag4);
    static void BikeGenEnable(bool on);
    static bool AreBikeGeneratorsOn() { return ms_bBikeGensOn; }

private:
    static inline bool ms_bBikeGensOn = true;
};
