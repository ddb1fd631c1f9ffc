#include "game/visuals/Clouds.h"

#include "base/CallLog.h"

std::vector<std::string> Clouds::ms_layers;

void Clouds::LoadSkyDomeLayer(const char* name) { ms_layers.emplace_back(name != nullptr ? name : ""); }

void Clouds::Init() { calllog::Call("Clouds::Init"); }
void Clouds::RenderBackground(short, short, short, short, short, short, short) {
    calllog::Call("Clouds::RenderBackground");
}
void Clouds::RenderHorizon() { calllog::Call("Clouds::RenderHorizon"); }
void Clouds::RenderSkyDome() { calllog::Call("Clouds::RenderSkyDome"); }
void Clouds::RenderMoonAndStars() { calllog::Call("Clouds::RenderMoonAndStars"); }
