#pragma once
// interim(game/peds): clothing; nothing is worn yet.

class CClothingManager {
public:
    static void Init();
    static void Update();
    static void UnloadClothingOverlay();
};
