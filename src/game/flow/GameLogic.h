#pragma once
// interim(game/flow): game logic (death, arrest, knock-out, restart points) is
// still to come.

class GameLogic {
public:
    static void Init();
    static void Update();
    static void Render();
};
