#pragma once
// What the game lends the render layer, installed once at start-up. The
// render layer sits below the game, so it reaches the game's reset and
// disc-error handling and its camera only through these.
#include <cstdint>

class CCamera;
class CTexture;
struct SceneLightInputs;

struct RenderHooks {
    // Carries out reset and power requests (the loading-screen thread asks
    // while the main thread is busy).
    void (*handleResets)() = nullptr;
    // Runs the disc-error screen while the disc cannot be read.
    void (*handleDiscErrors)() = nullptr;
    // The camera whose view window scales the projection.
    CCamera* (*projectionCamera)() = nullptr;
    // The pre-lit shaders' inputs: the time of day from 0 to 1 (midnight
    // without a hook) and whether the season shows bleached vertex colours.
    float (*normalizedTime)() = nullptr;
    bool (*bleachedSeason)() = nullptr;
    // The time cycle's fog colour (red, green, blue) for the default render
    // states; black without a hook.
    void (*fogColour)(uint8_t rgb[3]) = nullptr;
    // The scene lights' inputs for this frame (time-of-day colours, the sun,
    // the brightness setting); without a hook they keep their defaults.
    void (*sceneLightInputs)(SceneLightInputs& inputs) = nullptr;
    // The front end's texture of that name (the colour ramps), or null;
    // without a hook there is none.
    CTexture* (*frontEndTexture)(const char* name) = nullptr;
    // The game's wide-screen setting, which lays out 2D drawing for 16:9;
    // without a hook, the console's aspect setting.
    bool (*wideScreen)() = nullptr;
};

void SetRenderHooks(const RenderHooks& hooks);
const RenderHooks& GetRenderHooks();
