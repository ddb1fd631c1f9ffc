#include "game/vehicles/CarGenerators.h"

#include "base/SayOnce.h"
#include "base/Trace.h"

#include <atomic>

void CTheCarGenerators::Init() {
    MARROWFEN_TRACE("CTheCarGenerators::Init");
}

void CTheCarGenerators::Update() {
    MARROWFEN_TRACE("CTheCarGenerators::Update");
}

int CTheCarGenerators::CreateCarGenerator(float, float, float, float, int, int16_t, int16_t, bool, bool, bool,
                                          uint16_t, uint16_t, bool) {
    MARROWFEN_TRACE("CTheCarGenerators::CreateCarGenerator");
    ms_bBikeGensOn = true;
    static std::atomic<bool> s_Said{false};
    SayOnce(s_Said, "car generators: the generator table is not built yet; no generator is made");
    return -1;
}

void CTheCarGenerators::BikeGenEnable(bool on) {
    MARROWFEN_TRACE("CTheCarGenerators::BikeGenEnable", on);
    ms_bBikeGensOn = on;
}
