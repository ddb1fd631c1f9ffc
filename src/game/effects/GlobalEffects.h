#pragma once
// The global effects: eighteen effect ids that engine code starts directly,
// resolved by name once the effects are read (0xFFFF until then, and when
// not loaded).
#include <cstdint>

void GlobalEffectsInit();

namespace GlobalEffects {
inline uint16_t BikeBrake = 0xFFFF;
inline uint16_t CarLightSmash = 0xFFFF;
inline uint16_t GlassShatter = 0xFFFF;
inline uint16_t BreakageSmall = 0xFFFF;
inline uint16_t CarDamage = 0xFFFF;
inline uint16_t ThrusterSmall = 0xFFFF;
inline uint16_t Thruster = 0xFFFF;
inline uint16_t LightShatter = 0xFFFF;
inline uint16_t LawnmowerGrass = 0xFFFF;
inline uint16_t RainCircles = 0xFFFF;
inline uint16_t Snow = 0xFFFF;
inline uint16_t rain = 0xFFFF;
inline uint16_t rain_Hurricane = 0xFFFF;
inline uint16_t Snow_Blizzard = 0xFFFF;
inline uint16_t leaves = 0xFFFF;
inline uint16_t MissileTrail = 0xFFFF;
inline uint16_t BikeOnBigWet = 0xFFFF;
inline uint16_t PropEffect = 0xFFFF;
}  // namespace GlobalEffects
