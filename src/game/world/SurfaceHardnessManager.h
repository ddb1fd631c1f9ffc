#pragma once
// interim: surface hardness.

class SurfaceHardnessManager {
public:
    static void LoadFromFile(const char* file);
};
