#pragma once
// The first screen of a two-player tournament: each player confirms with A
// on his own remote; once both have, the tournament length follows. B on
// player 1's remote leaves for the title menu, player 2's B withdraws his
// confirmation. The confirmations live in the cursors' ready flags.
#include "game/frontend/FEItem.h"
#include "game/frontend/FELayout.h"
#include "game/frontend/FEText.h"
#include "game/frontend/FETournament.h"
#include "game/frontend/FrontEndScreen.h"

class FEConfirmPlayers : public FrontEndScreen {
public:
    FEConfirmPlayers() : FrontEndScreen(FrontEndScreenEnum::CONFIRM_PLAYERS) {}
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override;
    void OnInput() override;
    void OnUpdateActive() override { Draw(); }
    void LoadTextures();
    void UnloadTextures();
    void Draw();

    const FEText& Prompt(int player) const { return player == 0 ? m_P1Prompt : m_P2Prompt; }
    const FEItem& Background() const { return m_Background; }
    float LabelScale() const { return m_fScale; }
    float PromptScale() const { return m_fInputScale; }

private:
    FEText m_P1Label, m_P2Label, m_P1Prompt, m_P2Prompt;
    FEItem m_Background;
    CTextStyle m_TextStyle;
    FETournament::ScreenDictionary m_Dictionary;
    float m_fScale = 1.0f, m_fInputScale = 0.6f;
};
