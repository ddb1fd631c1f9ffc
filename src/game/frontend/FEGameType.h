#pragma once
// The game choice of a two-player tournament: ten two-player games, picked
// with the active player's pointer (the last loser's) and A on his remote;
// the chosen game starts as a mission and the front end closes. The other
// player's A taunts; B on either remote asks whether to abandon.
#include <cstdint>

#include "game/frontend/FEItem.h"
#include "game/frontend/FELayout.h"
#include "game/frontend/FEText.h"
#include "game/frontend/FETournament.h"
#include "game/frontend/FrontEndScreen.h"

class GameTypeItem : public FEItem {
public:
    GameTypeItem();
    void UpdateAndDraw() override;
    void DrawText();

    const char* m_pNameKey = nullptr;
    // The variant of the game a script asks for; steps on each start.
    uint8_t m_uSubGame = 0;
    uint8_t m_bEnabled = 1;
    float m_fDescriptionWidth = 0.0f;
};

class FEGameType : public FrontEndScreen {
public:
    static constexpr int kItems = FETournament::kGameTypes;

    FEGameType();
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override { UnloadTextures(); }
    void OnInput() override;
    // The frame's texts go out together at its end.
    void OnUpdateActive() override;
    void LoadTextures();
    void UnloadTextures();
    void DrawText();
    void Draw();
    void SetSubType(int value);
    void PlayerOneTaunts();
    void PlayerTwoTaunts();

    int SelectedGame() const { return m_nSelected; }
    // The sub-game number of the game selected (the one started), 0 for
    // none.
    int RequestedSubGame() const;
    const GameTypeItem& Item(int i) const { return m_aItems[i]; }
    GameTypeItem& Item(int i) { return m_aItems[i]; }
    const FEText& HelpLine() const { return m_Help; }
    bool FirstPick() const { return m_bFirstPick != 0; }
    // The heading's key this frame.
    const char* HeadingKey() const { return m_bFirstPick ? "FE_SELECT_FE" : "FE_LOSER_FE"; }

private:
    void StartSelectedGame();

    GameTypeItem m_aItems[kItems];
    FEText m_Help;
    int32_t m_nItemCount = 0;
    int32_t m_nSelected = -1;
    uint8_t m_bFirstPick = 1;
    CTextStyle m_Unused, m_TextStyle;
    FETournament::ScreenDictionary m_Dictionary;
    // The games whose missing mission was said.
    uint16_t m_uMissingSaid = 0;
    bool m_bSubGamesDrawn = false;
};
