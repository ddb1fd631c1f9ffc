#pragma once
// The tournament's length: three trophies, first to 3, 6 or 9 wins, chosen
// with player 1's pointer and A; B goes back to the player confirmation.
#include "game/frontend/FEItem.h"
#include "game/frontend/FELayout.h"
#include "game/frontend/FEText.h"
#include "game/frontend/FETournament.h"
#include "game/frontend/FrontEndScreen.h"

class FEMultiplayerItem : public FEItem {
public:
    void UpdateAndDraw() override;
    void DrawText();

    float m_fDescriptionWidth = 0.0f;
    const char* m_pTitleKey = nullptr;
    const char* m_pDescriptionKey = nullptr;
    // The description's place, from the screen centre.
    float m_fTextX = 0.0f, m_fTextY = 0.0f;
};

class FEMultiplayer : public FrontEndScreen {
public:
    static constexpr int kTrophies = 3;

    FEMultiplayer() : FrontEndScreen(FrontEndScreenEnum::MULTIPLAYER) {}
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override;
    void OnInput() override;
    void OnUpdateActive() override;
    void LoadTextures();
    void UnloadTextures();

    int SelectedTrophy() const { return m_nSelected; }
    const FEText& HelpLine() const { return m_Help; }
    const FEMultiplayerItem& Trophy(int i) const { return m_aTrophies[i]; }
    FEMultiplayerItem& Trophy(int i) { return m_aTrophies[i]; }

private:
    void PickWithPointer();

    FEMultiplayerItem m_aTrophies[kTrophies];
    FEText m_Title, m_Help;
    CTextStyle m_TextStyle;
    int32_t m_nSelected = -1;
    FETournament::ScreenDictionary m_Dictionary;
    float m_fTitleY = -203.0f;
};
