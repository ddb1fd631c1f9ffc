#pragma once
// interim: surface effects table.

class WorldSurfaceTableManager {
public:
    static void LoadFromFile();
};
