#pragma once
// The title menu's story entry: entering it hands control to the game.
// interim(game/frontend): the save check and the restart into a loaded or
// fresh game are not built; entering goes straight on with the game the
// start-up made.
#include "game/frontend/FEScreenInterim.h"

class FEStoryMode : public FrontEndScreen {
public:
    FEStoryMode() : FrontEndScreen(FrontEndScreenEnum::STORY) {}
    void OnEnter() override;
};
