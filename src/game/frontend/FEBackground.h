#pragma once
// Screen 9, entered with every menu: each frame it begins the picture with
// a black clear, which wipes the game behind the menu.
#include "game/frontend/FrontEndScreen.h"

class FEBackground : public FrontEndScreen {
public:
    FEBackground() : FrontEndScreen(FrontEndScreenEnum::BACKGROUND) {}
    void ReadFromArchive(Archive& archive) override { ReadNecessaryData(archive); }
    void OnEnter() override {}
    void OnExit() override {}
    void OnInput() override {}
    void OnUpdateActive() override;

    // The frame's black clear; the game flow installs it. Null: no clear.
    static inline void (*ms_pfnClearFrame)() = nullptr;
};
