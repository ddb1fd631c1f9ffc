#pragma once
// The night sky's and the lights' pictures and models, drawn by code: the
// corona, flare, streak, star and moon textures and the light fog's sprite
// (added to the particle dictionary), and the three sky-dome layers
// "MODELS/SKYDOME/<name>.DFF" with their dictionaries.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ModelInfoFile.h"
#include "formats/TexDictionary.h"

namespace tools {
class DiscBuild;
}

namespace formats {

// The layers the level file names, in order: two cloud layers the sky turns
// and a thin drifting haze.
inline const std::vector<std::string>& SampleSkyDomeLayers() {
    static const std::vector<std::string> layers = {"SkyDome", "SkyCloud", "SkyHaze"};
    return layers;
}

// "coronastar", "corona", "coronamoon", "coronaheadlightline", "coronahex",
// "coronacircle", "coronaringa", "streek", "pointlight" and "MoonMask".
void AppendSampleLightTextures(std::vector<TexDictEntry>& textures);

// The street lamps' light: a warm corona at the lamp's glass by night, a
// point light that reaches the passing peds and a pool of light on the
// pavement; as a light-description record for the lamp model's index.
void AppendTownLampLights(ModelInfoMember& member, int32_t lampModel);

}  // namespace formats

namespace tools {
bool GenerateSampleSky(DiscBuild& build);
}  // namespace tools
