#pragma once
// interim: effect textures.

class EffectTextureManager {
public:
    static void LoadTXD(const char* file);
};
