#pragma once
// interim(game/effects): effect textures.

class EffectTextureManager {
public:
    static void LoadTXD(const char* file);
};
