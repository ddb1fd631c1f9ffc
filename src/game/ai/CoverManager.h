#pragma once
// interim(game/ai): cover points.

class CoverManager {
public:
    static void Init();
    static void Update();
};
