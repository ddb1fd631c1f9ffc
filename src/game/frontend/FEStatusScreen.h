#pragma once
// After each tournament game: both players' wins, the pictures of the
// games each has won and the tournament's trophy. A on either remote goes
// to the next pick or, once a player has the wins needed, to the winner
// screen, which shows the winner's victory pictures and ends the
// tournament. The multiplayer status screen does nothing.
#include <cstdint>

#include "game/frontend/FEItem.h"
#include "game/frontend/FEText.h"
#include "game/frontend/FETournament.h"
#include "game/frontend/FrontEndScreen.h"

class FEStatusScreen : public FrontEndScreen {
public:
    static constexpr int kItems = 2 + FETournament::kGameTypes;

    FEStatusScreen() : FrontEndScreen(FrontEndScreenEnum::FE_STATUS_SCREEN) {}
    void ReadFromArchive(Archive& archive) override { ReadNecessaryData(archive); }
    void OnEnter() override;
    void OnExit() override;
    void OnInput() override;
    void OnUpdateActive() override;
    void LoadTextures();
    void UnloadTextures();

    // Where the frame drew a player's won games: the game type and the
    // centre of each picture, in order.
    struct Placed {
        int32_t game;
        float x, y;
    };
    static constexpr int kMaxPlaced = 18;
    int PlacedCount() const { return m_nPlaced; }
    // 0 the background, 1 the trophy, 2 + a game type its picture.
    const FEItem& Item(int i) const { return m_aItems[i]; }
    const Placed& PlacedAt(int i) const { return m_aPlaced[i]; }

private:
    void DrawWonGames(int player, float x0);

    FEItem m_aItems[kItems];  // background, trophy, one picture a game type
    FEText m_P1Label, m_P2Label, m_P1Wins, m_P2Wins, m_Prompt;
    FETournament::ScreenDictionary m_Dictionary;
    float m_fStep = 70.0f;
    Placed m_aPlaced[kMaxPlaced] = {};
    int m_nPlaced = 0;
};

class FEMPWinner : public FrontEndScreen {
public:
    FEMPWinner() : FrontEndScreen(FrontEndScreenEnum::FE_MP_WINNER) {}
    void ReadFromArchive(Archive& archive) override { ReadNecessaryData(archive); }
    void OnEnter() override;
    void OnExit() override;
    void OnInput() override;
    void OnUpdateActive() override;
    void LoadTextures();
    void UnloadTextures();

    int FrameShown() const { return m_uFrame; }
    const FEItem& Frame(int i) const { return m_aFrames[i]; }
    bool InputReady() const { return m_bInputReady != 0; }
    // The winner's character name ("Tobin" player 1, "Ossie" player 2).
    static const char* WinnerName();

private:
    FEItem m_aFrames[2];
    FEText m_Prompt;
    uint32_t m_uFlipInterval = 200;
    uint32_t m_uLastFlip = 0, m_uEntered = 0;
    uint8_t m_uFrame = 0;
    uint8_t m_bInputReady = 0;
    FETournament::ScreenDictionary m_Dictionary;
};

class FEMultiStatus : public FrontEndScreen {
public:
    FEMultiStatus() : FrontEndScreen(FrontEndScreenEnum::MULTI_STATUS) {}
    void ReadFromArchive(Archive& archive) override { ReadNecessaryData(archive); }
    void OnEnter() override {}
    void OnExit() override {}
    void OnInput() override {}
    void OnUpdateActive() override {}
};
