#pragma once
// interim(game/visuals): mirrors; none exist yet.

class ReflectionManager {
public:
    static void Create();
    static void LoadData();
    static bool CheckForMirrors();
    static bool RenderReflectedScene();
};
