#pragma once
// interim: the sky dome; only the layer names asked for are kept.
#include <string>
#include <vector>

class Clouds {
public:
    static void LoadSkyDomeLayer(const char* name);
    static std::vector<std::string> ms_layers;
};
