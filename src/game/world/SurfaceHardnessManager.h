#pragma once
// interim(game/world): surface hardness.

class SurfaceHardnessManager {
public:
    static void LoadFromFile(const char* file);
};
