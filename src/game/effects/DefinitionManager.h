#pragma once
// interim(game/effects): effect definition counts.

class DefinitionManager {
public:
    static void LoadDefinitionCountFile(const char* file);
};
