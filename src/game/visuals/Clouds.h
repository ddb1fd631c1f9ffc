#pragma once
// interim(game/visuals): the sky dome; only the layer names asked for are kept.
#include <string>
#include <vector>

class Clouds {
public:
    static void LoadSkyDomeLayer(const char* name);
    static std::vector<std::string> ms_layers;

    static void Init();
    // interim(game/visuals): the background is a plain vertical gradient
    // over the whole screen, from the top colour at the upper edge to the
    // bottom colour at the lower edge; it does not follow the camera's
    // pitch and roll yet.
    static void RenderBackground(short topRed, short topGreen, short topBlue, short bottomRed, short bottomGreen,
                                 short bottomBlue, short alpha);
    // The horizon band, the sky dome and the moon and stars are not drawn
    // yet.
    static void RenderHorizon();
    static void RenderSkyDome();
    static void RenderMoonAndStars();
};
