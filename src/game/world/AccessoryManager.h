#pragma once
// interim(game/world): accessories.

class AccessoryManager {
public:
    static void LoadAccessoryFile(const char* file);
    static void Initialize();
    static void Update();
};
