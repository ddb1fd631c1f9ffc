#pragma once
// interim: effect definition counts.

class DefinitionManager {
public:
    static void LoadDefinitionCountFile(const char* file);
};
