#pragma once
// The title menu's story entry: entering it hands control to the game. After
// a game has been played since the start (the player quit to the title) and
// with a game saved, the story restarts from the slot saved last, the save
// check run again; otherwise it goes straight on with the game the start-up
// or the quit made (which loaded the save there was at start-up).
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
