#pragma once
// interim(game/world): the surface table is not read yet.

class CSurfaceTable {
public:
    static void Initialise(const char* file);
};
