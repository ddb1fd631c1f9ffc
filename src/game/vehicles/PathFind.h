#pragma once
// interim(game/vehicles): the path graphs are not read yet.

class CPathFind {
public:
    static void Init();
    static void LoadPathsFromTool(const char* file);
    static void ReInit();
};
