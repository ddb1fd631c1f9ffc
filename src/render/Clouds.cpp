/*
 * Appends layer names in call order, duplicates included; null becomes an empty string.
 */
#include "render/Clouds.h"

std::vector<std::string> Clouds::ms_layers;

void Clouds::LoadSkyDomeLayer(const char* name) { ms_layers.emplace_back(name != nullptr ? name : ""); }
