#include "game/visuals/Clouds.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

std::vector<std::string> Clouds::ms_layers;

void Clouds::LoadSkyDomeLayer(const char* name) { ms_layers.emplace_back(name != nullptr ? name : ""); }

void Clouds::Init() { MARROWFEN_TRACE("Clouds::Init"); }
void Clouds::RenderBackground(short, short, short, short, short, short, short) {}
void Clouds::RenderHorizon() {}
void Clouds::RenderSkyDome() {}
void Clouds::RenderMoonAndStars() {}
