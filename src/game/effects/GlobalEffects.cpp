/*
 * Fills the GlobalEffects ids by looking each one up by name in the effect definitions. It has to
 * run after the definitions are read, and again if they are read anew, because the ids are plain
 * copies that do not follow later changes.
 */
#include "game/effects/GlobalEffects.h"

#include "base/Trace.h"
#include "game/effects/EffectDefinitionManager.h"

void GlobalEffectsInit() {
    MARROWFEN_TRACE("GlobalEffectsInit");
    struct Global {
        uint16_t* id;
        const char* name;
    };
    // Pairs the address of each id with its name, so the loop below can write straight into the
    // globals. A new global effect needs a row here, or it keeps its initial 0xFFFF.
    const Global globals[] = {
        {&GlobalEffects::BikeBrake, "BikeBrake"},         {&GlobalEffects::CarLightSmash, "CarLightSmash"},
        {&GlobalEffects::GlassShatter, "GlassShatter"},   {&GlobalEffects::BreakageSmall, "BreakageSmall"},
        {&GlobalEffects::CarDamage, "CarDamage"},         {&GlobalEffects::ThrusterSmall, "ThrusterSmall"},
        {&GlobalEffects::Thruster, "Thruster"},           {&GlobalEffects::LightShatter, "LightShatter"},
        {&GlobalEffects::LawnmowerGrass, "LawnmowerGrass"}, {&GlobalEffects::RainCircles, "RainCircles"},
        {&GlobalEffects::Snow, "Snow"},                   {&GlobalEffects::rain, "rain"},
        {&GlobalEffects::rain_Hurricane, "rain_Hurricane"}, {&GlobalEffects::Snow_Blizzard, "Snow_Blizzard"},
        {&GlobalEffects::leaves, "leaves"},               {&GlobalEffects::MissileTrail, "MissileTrail"},
        {&GlobalEffects::BikeOnBigWet, "BikeOnBigWet"},   {&GlobalEffects::PropEffect, "PropEffect"},
    };
    for (const Global& g : globals) *g.id = EffectDefinitionManager::GetEffectIdentifierFromCharString(g.name);
}
