#pragma once
// interim: the minigame system.

class CMiniGameSystem {
public:
    static void Update();
    static void Term();
};
