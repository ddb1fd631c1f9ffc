#pragma once
// The two-player display (slot 45): both players' portraits and scores at
// the top of the screen and a framed clock. It draws nothing by itself: the
// two-player games call DrawScores and DrawTimer from their own drawing and
// set the scores and the clock's colour each frame; scripts set the places
// and values directly. Showing it streams in its pictures ("HudTwoP"), its
// fonts and its texts; hiding it lets them go.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class CTexture;

class HUD2Player : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::TWO_PLAYER;
    static constexpr const char* kDictionary = "HudTwoP";
    static constexpr int kTextures = 3;  // the timer's frame, player 1's and player 2's portraits
    static constexpr int kTextMax = 64;
    static constexpr CRGBA kColNormal{215, 215, 215, 255}, kColBlack{0, 0, 0, 255}, kColTime{235, 235, 235, 255},
                           kColTimeLow{115, 32, 32, 255}, kColP1{235, 200, 16, 255}, kColP2{80, 175, 255, 255};
    enum ScoreMode : int { kPlain = 0, kPercent = 1, kOutOf = 2 };

    // A texture to read: its place in the array, its name and its mask's
    // (or null).
    struct TexDef {
        int32_t index;
        const char* name;
        const char* mask;
    };

    HUD2Player() { ResetState(); }
    // Copies are the scripts' tests' fresh elements: they hold no textures.
    HUD2Player(const HUD2Player& other) : HUDComponent(other) { CopyState(other); }
    HUD2Player& operator=(const HUD2Player& other);
    ~HUD2Player() override;

    void Reset() override;
    // Draws nothing: the two-player games draw through DrawScores and
    // DrawTimer.
    void Draw() override {}
    void OnOpen() override;
    void OnClose() override;

    void SetScore(int player, float score);
    void SetTimerColor(const CRGBA& colour) { m_TimerColour = colour; }
    CVector2D GetScorePosition(int player) const;
    // Mode kPercent shows percentages, kOutOf the score out of the maximum,
    // any other the plain score.
    void DrawScores(int mode);
    void DrawTimer();

    // The table's textures from the named dictionary, streamed in at once;
    // false when the dictionary or any texture is missing, and then
    // nothing is drawn until the next successful load.
    bool LoadTextures(int count, const TexDef* table, const char* dictionary);
    void UnloadTextures();

    // The score line of a player (0 or 1) in a mode, formatted.
    void ScoreText(int player, int mode, char16_t* out) const;
    // The clock's minutes and seconds part of a time in seconds.
    static void SplitTimer(float seconds, int& minutes, int& secondsPart);
    int TextureSlot() const { return m_nTxdSlot; }
    bool TexturesReady() const { return m_bTexturesReady; }

    // What scripts and the two-player games set.
    bool m_bScores = false;
    bool m_bTimer = false;
    float m_afScore[2] = {};
    float m_afMaxScore[2] = {};
    // Each portrait's centre and each score's anchor, from the screen's
    // centre.
    float m_afScoreTitlePos[2][2] = {};
    float m_afScorePos[2][2] = {};
    float m_fPortraitScale = 0.75f;
    float m_fTimer = 0.0f;
    CRGBA m_TimerColour = kColTime;
    float m_afTimerPos[2] = {};

private:
    void ResetState();
    void CopyState(const HUD2Player& other);
    void DrawCentred(CTexture* texture, const CVector2D& centre, float scale) const;

    int32_t m_nTextureCount = 0;
    int32_t m_nTxdSlot = -1;
    CTexture* m_apTextures[kTextures] = {};
    bool m_bTexturesReady = false;
};
