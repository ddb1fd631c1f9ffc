#pragma once
// The pencil of the art lessons: turns stick or d-pad input into whole
// corner steps on the deck, draws itself gliding after the corner it stands
// on, and carries the active power-up with its timer, speed factors,
// reversed controls and look. On the two-player canvas each pencil reads
// its own pad, may ask to blow itself up, and dies when the opponent's
// capture closes round its corner.
#include <cstdint>

#include "engine/input/UserInput.h"
#include "game/minigames/classes/art/ArtObject.h"

namespace art {

enum PowerUpType : int { POWERUP_SPEED_BOOST = 0, POWERUP_REVERSAL = 1, POWERUP_FREEZE = 2, POWERUP_CLEAR = 3 };

// Results of Player::Update beyond the common ones.
enum PlayerResult : int {
    PLAYER_TRAPPED = 4,        // two-player: the opponent's capture closed round the corner
    PLAYER_SELF_DESTRUCT = 6,  // two-player: the self-destruct control is held
};

class Player : public GameObject {
public:
    static constexpr uint32_t kGlideSteps = 3;
    // Input below this on an axis is no wish to move along it.
    static constexpr float kAxisThreshold = 0.25f;

    // Created frozen in the one-player game (the lesson activates it when
    // play starts), active in the two-player game. index: the player and
    // the pad it reads.
    Player(CTexture* pencil, CTexture* glow, CTexture* reversal, Deck& deck, float speed, float pathFactor,
           float boostFactor, float freezeFactor, float newEdgeSlowFactor = 1.0f, unsigned short index = 0);
    ~Player() override = default;

    // Drawn and virtual position on the deck's pencil, nothing to glide,
    // age 0, no power-up.
    void ResetPosition();
    CVector2D GetPadInput();
    int Update(unsigned ticks) override;
    void Render() override;
    void SetPowerUp(PowerUpType type, const CRGBA& colour, float durationSeconds);
    void ReleasePowerUp();
    // Two-player: caches the words round the pencil's cell for the trapped test.
    void UpdateSurroundingCells();
    bool IsDrawing() const { return m_Deck.IsDrawing(m_uIndex); }

    CTexture* m_pAlternativeTexture;
    CTexture* m_pPowerUpOverlay;
    Deck& m_Deck;
    float m_fSpeed;
    float m_fPathSpeedUpFactor;
    float m_fSpeedBoostFactor;
    float m_fFreezeFactor;
    // Kept for the two-player tuning; no step uses it.
    float m_fNewEdgeSlowFactor;
    uint32_t m_uGlideSteps = kGlideSteps;
    CVector2D m_vVirtualPosition;
    uint32_t m_uGlideCount = kGlideSteps;
    CVector2D m_vGlideStart;
    int32_t m_nMoveResult = 1;
    bool m_bPowerUpActive = false;
    float m_fPowerUpTimeLeft = 0.0f;
    PowerUpType m_nPowerUpType = POWERUP_SPEED_BOOST;
    unsigned short m_uIndex;
    // The trapped test's cache (two-player).
    uint8_t m_uOwnCellFilled = 0;
    uint32_t m_uCellAbove = 0, m_uCellRight = 0, m_uCellBelow = 0, m_uCellLeft = 0;
    // UserInput type of the d-pad direction held first; -1 when none.
    int32_t m_nFirstDpadDirection = -1;

protected:
    // One control of the pencil's own pad (pad 0 in the one-player game).
    virtual float ReadInput(UserInput::Type type) const;

private:
    bool Trapped() const;
    void Steer(unsigned ticks);
};

}  // namespace art
