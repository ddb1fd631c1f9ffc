#pragma once
// interim(game/visuals): the sky dome; only the layer names asked for are kept.
#include <string>
#include <vector>

class Clouds {
public:
    static void LoadSkyDomeLayer(const char* name);
    static std::vector<std::string> ms_layers;

    // The sky is not drawn yet: these only record themselves.
    static void Init();
    static void RenderBackground(short topRed, short topGreen, short topBlue, short bottomRed, short bottomGreen,
                                 short bottomBlue, short alpha);
    static void RenderHorizon();
    static void RenderSkyDome();
    static void RenderMoonAndStars();
};
