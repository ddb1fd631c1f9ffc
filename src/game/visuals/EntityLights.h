#pragma once
// How the lights of a model's 2D effects decide to shine this frame (the
// rest is CEntity::ProcessLightsForEntity).
#include <cstdint>

class CEntity;

namespace entity_lights {

struct LightState {
    bool on = false;
    // On, but dark for a moment (a flicker's drop-out): its corona and
    // shadow go black at once instead of fading.
    bool darkMoment = false;
    // A blinking hazard light that came on this frame.
    bool turnedOn = false;
};

// Light number n of its model by flash type; t and previousT the timer now
// and last frame (ms); start, on and off the timed lights' seconds.
LightState Decide(int flashType, int n, uint32_t seed, uint32_t t, uint32_t previousT, bool night, bool wetRoads,
                  float start, float on, float off);
// After the season's dusk hour less two, or before its dawn hour.
bool IsNight(int hour, int season);
// The corona, light and shadow identity of light n: the entity's pool and
// slot, never its address.
uint32_t LightIdentity(const CEntity* entity, int n);

}  // namespace entity_lights
