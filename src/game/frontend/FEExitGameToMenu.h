#pragma once
// The pause menu's question to quit to the title menu: "NO" first; "YES"
// asks for a restart that goes back to the title instead of into the game.
#include "game/frontend/FERestart.h"

class FEExitGameToMenu : public FERestart {
public:
    FEExitGameToMenu() : FERestart(FrontEndScreenEnum::EXIT_GAME_TO_MENU, "FEM_EXIT_HEADER", "MEM_EXIT", true) {}
    void OnInput() override;

    // What the game loop above does once "YES" is taken: back to the
    // title on the restart, the player's gravity on again, no loaded game.
    // game/flow installs it.
    static inline void (*ms_pfnQuitToTitle)() = nullptr;
};
