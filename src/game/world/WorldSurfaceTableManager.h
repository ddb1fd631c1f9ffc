#pragma once
// interim(game/world): surface effects table.

class WorldSurfaceTableManager {
public:
    static void LoadFromFile();
};
