#pragma once
// The title menu's story entry: entering it hands control to the game.
// interim(game/frontend): the save check and the restart into a loaded or
// fresh game are not built; entering goes straight on with the game the
// start-up made.
#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"

class FEStoryMode : public FrontEndScreen {
public:
    FEStoryMode() : FrontEndScreen(FrontEndScreenEnum::STORY) {}
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override {}
    void OnInput() override {}
    void OnUpdateActive() override {}

private:
    CTextStyle m_Style;  // read, not drawn with
};
