/*
 * Steers a pencil over the deck: input becomes a virtual position, the deck turns that into moves
 * from corner to corner, and the drawn position glides after the corner reached. The virtual
 * position holds the fractions of a cell that the deck's corner cannot, so slow movement still
 * adds up over several updates. An update runs the common bookkeeping first, then the power-up
 * timer, the two-player check for captured surroundings, and the steering. The snapshot of
 * neighbouring cells is retaken after steering, so the next update compares against the state this
 * pencil left behind.
 */
#include "game/minigames/classes/art/ArtPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/Pads.h"

namespace art {

namespace {
constexpr float kPencilPulseStep = 0.0698132f;
constexpr float kStickWish = 0.01f;
}  // namespace

// The index is forced to 0 in a one-player game and masked to 0 or 1 otherwise, before
// ResetPosition uses it to ask the deck for the start corner.
Player::Player(CTexture* pencil, CTexture* glow, CTexture* reversal, Deck& deck, float speed, float pathFactor,
               float boostFactor, float freezeFactor, float newEdgeSlowFactor, unsigned short index)
    : GameObject(OBJ_PLAYER, pencil, deck),
      m_pAlternativeTexture(reversal),
      m_pPowerUpOverlay(glow),
      m_Deck(deck),
      m_fSpeed(speed),
      m_fPathSpeedUpFactor(pathFactor),
      m_fSpeedBoostFactor(boostFactor),
      m_fFreezeFactor(freezeFactor),
      m_fNewEdgeSlowFactor(newEdgeSlowFactor),
      m_uIndex(static_cast<unsigned short>(deck.IsTwoPlayer() ? (index & 1) : 0)) {
    // Until the first update sets the common radius.
    m_fRadius = 0.49f / float(deck.Resolution());
    ResetPosition();
    // A one-player pencil starts frozen, and Update returns early for it until the phase is
    // switched to active. In a two-player game the frozen phase means slowed, not halted.
    m_nPhase = deck.IsTwoPlayer() ? PHASE_ACTIVE : PHASE_FROZEN;
}

// Setting the glide count to its limit makes the pencil appear at the corner instead of sliding
// there from its old place. In two-player the snapshot is renewed too, or Trapped would compare
// the new corner's cells with those of the old one.
void Player::ResetPosition() {
    m_vPosition = m_vVirtualPosition = m_Deck.GetPlayerPosition(m_uIndex);
    m_uGlideCount = m_uGlideSteps;
    m_uAge = 0;
    m_nFirstDpadDirection = -1;
    ReleasePowerUp();
    if (m_Deck.IsTwoPlayer()) UpdateSurroundingCells();
}

CVector2D Player::GetPadInput() {
    CVector2D input(0.0f, 0.0f);
    bool held = false;
    // Reading order: right, left, up, down; a later one of an axis wins.
    for (UserInput::Type type : {UserInput::INPUT_RIGHT, UserInput::INPUT_LEFT, UserInput::INPUT_UP,
                                 UserInput::INPUT_DOWN}) {
        if (ReadInput(type) == 0.0f) continue;
        held = true;
        if (m_nFirstDpadDirection < 0) m_nFirstDpadDirection = type;
        // The direction pressed first outweighs a later one, which decides the axis Steer tries
        // first. Holding right and then adding up gives x = 1.0 and y = -0.99, so horizontal leads
        // and up is the fallback. The first direction is remembered until every direction is
        // released.
        const float magnitude = m_nFirstDpadDirection == type ? 1.0f : 0.99f;
        switch (type) {
        case UserInput::INPUT_RIGHT: input.x = magnitude; break;
        case UserInput::INPUT_LEFT: input.x = -magnitude; break;
        case UserInput::INPUT_UP: input.y = -magnitude; break;
        default: input.y = magnitude; break;
        }
    }
    if (!held) {
        m_nFirstDpadDirection = -1;
        input = {-ReadInput(UserInput::INPUT_STICK_X), -ReadInput(UserInput::INPUT_STICK_Y)};
    }
    // Moving ends a fresh life's blinking and protection at once.
    if (input.Magnitude() > kStickWish && m_uAge < kSpawnGraceTicks) m_uAge = kSpawnGraceTicks;
    return input;
}

float Player::ReadInput(UserInput::Type type) const { return Platform_GetUserInputState(type, m_uIndex); }

// Compares the cells with the snapshot from the end of the last update. A change of owner bits to
// the left or above, or of the own cell's filled state, counts as trapped. On the far border the
// neighbour tests are skipped.
bool Player::Trapped() const {
    const Deck::Pencil& s = m_Deck.GetPencil(m_uIndex);
    const unsigned n = m_Deck.Resolution();
    constexpr uint32_t kOwners = CELL_OWNER_1 | CELL_OWNER_2;
    const bool farBorder = (s.column == n - 1 && s.farColumn) || (s.row == n - 1 && s.farRow);
    if (!farBorder) {
        if (s.column > 0 && ((m_Deck.GetCell(s.column - 1, s.row) ^ m_uCellLeft) & kOwners)) return true;
        if (s.row > 0 && ((m_Deck.GetCell(s.column, s.row - 1) ^ m_uCellAbove) & kOwners)) return true;
    }
    const uint8_t own = (m_Deck.GetCell(s.column, s.row) & CELL_FILLED) ? 1 : 0;
    return own != m_uOwnCellFilled;
}

void Player::UpdateSurroundingCells() {
    const Deck::Pencil& s = m_Deck.GetPencil(m_uIndex);
    // GetCell reads 0 outside the deck (an index of −1 wraps past n).
    m_uOwnCellFilled = (m_Deck.GetCell(s.column, s.row) & CELL_FILLED) ? 1 : 0;
    m_uCellAbove = m_Deck.GetCell(s.column, s.row - 1);
    m_uCellRight = m_Deck.GetCell(s.column + 1, s.row);
    m_uCellBelow = m_Deck.GetCell(s.column, s.row + 1);
    m_uCellLeft = m_Deck.GetCell(s.column - 1, s.row);
}

int Player::Update(unsigned ticks) {
    const bool twoPlayer = m_Deck.IsTwoPlayer();
    m_nMoveResult = 1;
    m_bMoving = 0;
    const int common = GameObject::Update(ticks);
    // A frozen two-player pencil carries on to the steering below; in the other inactive phases
    // only the common update's result is passed on.
    if (m_nPhase != PHASE_ACTIVE && !(twoPlayer && m_nPhase == PHASE_FROZEN)) return common;
    if (twoPlayer && ReadInput(UserInput::INPUT_SPARE) != 0.0f)
        return PLAYER_SELF_DESTRUCT;
    if (m_bPowerUpActive) {
        const float t = float(ticks) / 60.0f;
        // Time left is in seconds while ticks are sixtieths: 6 ticks take off 0.1. With 0.05 left,
        // that update releases the power-up before steering, so its effect no longer applies to
        // the move.
        if (m_fPowerUpTimeLeft < t) {
            ReleasePowerUp();
        } else {
            // The pulse runs at double rate while a power-up is on.
            m_fAngle += kPencilPulseStep * float(ticks);
            m_fPowerUpTimeLeft -= t;
        }
    }
    // Must come before Steer, whose own moves may change the surrounding cells.
    if (twoPlayer && Trapped()) return PLAYER_TRAPPED;
    Steer(ticks);
    if (twoPlayer) UpdateSurroundingCells();
    return RESULT_NONE;
}

void Player::Steer(unsigned ticks) {
    const bool twoPlayer = m_Deck.IsTwoPlayer();
    float distance = float(ticks) * m_fSpeed / float(m_Deck.Resolution());
    if (!IsDrawing()) distance *= m_fPathSpeedUpFactor;
    if (m_bPowerUpActive && m_nPowerUpType == POWERUP_SPEED_BOOST) distance *= m_fSpeedBoostFactor;
    if (twoPlayer ? m_nPhase == PHASE_FROZEN : (m_bPowerUpActive && m_nPowerUpType == POWERUP_FREEZE))
        distance *= m_fFreezeFactor;

    CVector2D input = GetPadInput();
    if (m_bPowerUpActive && m_nPowerUpType == POWERUP_REVERSAL) input = input * -1.0f;
    bool wantX = std::fabs(input.x) >= kAxisThreshold, wantY = std::fabs(input.y) >= kAxisThreshold;
    CVector2D target = m_vVirtualPosition;
    bool stop = false;
    // Runs at most twice: the stronger axis first, with ties going to vertical, then the other one
    // if the deck refused the first. An accepted move clears both flags and so ends the search.
    while ((wantX || wantY) && !stop) {
        const bool vertical = wantX && wantY ? std::fabs(input.y) >= std::fabs(input.x) : wantY;
        (vertical ? wantY : wantX) = false;
        const float along = input.x * (vertical ? 0.0f : 1.0f) + input.y * (vertical ? 1.0f : 0.0f);
        // Only the sign of the input matters here; past the threshold, a half-tilted stick moves
        // as fast as a full one.
        const float signedStep = along < 0.0f ? -distance : distance;
        target = m_vVirtualPosition + (vertical ? CVector2D(0.0f, signedStep) : CVector2D(signedStep, 0.0f));
        target = {std::clamp(target.x, 0.0f, 1.0f), std::clamp(target.y, 0.0f, 1.0f)};
        int dx = 0, dy = 0;
        m_Deck.MapRealPlayerPositionDelta(target, dx, dy, m_uIndex);
        // No new corner is reached yet, but the target is kept, so the fraction accumulates. At
        // 0.4 of a cell per update, the deck is asked to move only once the sum maps to another
        // corner.
        if (dx == 0 && dy == 0) break;
        // One corner at a time, horizontal first.
        const struct {
            int count;
            AxisMoveDirection direction;
        } legs[2] = {{std::abs(dx), dx > 0 ? AXIS_RIGHT : AXIS_LEFT}, {std::abs(dy), dy > 0 ? AXIS_DOWN : AXIS_UP}};
        bool tryOther = false;
        for (const auto& leg : legs) {
            for (int i = 0; i < leg.count && !stop && !tryOther; ++i) {
                m_nMoveResult = m_Deck.MovePlayer(leg.direction, m_uIndex);
                if (m_nMoveResult == 4) {
                    target = m_vVirtualPosition;
                    stop = true;
                } else if (m_nMoveResult == 0) {
                    if (wantX || wantY) {
                        // The refused step is not kept.
                        target = m_vVirtualPosition;
                        tryOther = true;
                    } else {
                        // With no other axis left to try, the virtual position snaps to the corner
                        // the deck holds, so pushing against a refused move builds up no hidden
                        // distance.
                        target = m_Deck.GetPlayerPosition(m_uIndex);
                        stop = true;
                    }
                } else {
                    wantX = wantY = false;
                }
            }
            if (stop || tryOther) break;
        }
    }
    if (!(target == m_vVirtualPosition)) {
        m_vVirtualPosition = target;
        // Each change of target restarts the glide from where the pencil is drawn now, which
        // avoids a jump. While the target keeps changing, the count stays at 1: with 4 glide
        // steps, every update closes a quarter of the remaining gap. Once it settles, the steps
        // run out and the pencil lands exactly on the corner.
        m_uGlideCount = 0;
        m_vGlideStart = m_vPosition;
    }
    if (m_uGlideCount < m_uGlideSteps) {
        ++m_uGlideCount;
        const CVector2D corner = m_Deck.GetPlayerPosition(m_uIndex);
        m_vPosition = m_vGlideStart + (corner - m_vGlideStart) * (float(m_uGlideCount) / float(m_uGlideSteps));
        m_bMoving = 1;
    }
}

void Player::Render() {
    // The pencil's tip, at the bottom-left of its picture, sits on the corner.
    const DeckFrame frame = m_Deck.Frame();
    // The base class draws centred on m_vPosition, so the position is shifted for the call and
    // then put back; the glide and the collision tests need the unshifted one.
    const CVector2D at = m_vPosition;
    m_vPosition += CVector2D(12.0f * frame.PixelX(), -12.0f * frame.PixelY());
    GameObject::Render();
    m_vPosition = at;
}

void Player::SetPowerUp(PowerUpType type, const CRGBA& colour, float durationSeconds) {
    // Releasing first undoes a running reversal's texture swap. Without it, a second reversal
    // would swap the normal texture back in while the controls stay reversed.
    ReleasePowerUp();
    m_bPowerUpActive = true;
    m_fPowerUpTimeLeft = durationSeconds;
    m_nPowerUpType = type;
    if (type == POWERUP_REVERSAL) std::swap(m_pTexture, m_pAlternativeTexture);
    m_pOverlayTexture = m_pPowerUpOverlay;
    m_OverlayColour = colour;
}

void Player::ReleasePowerUp() {
    m_pOverlayTexture = nullptr;
    // The swap back depends on the active flag, so the flag is cleared afterwards; a repeated call
    // then leaves the textures alone.
    if (m_bPowerUpActive && m_nPowerUpType == POWERUP_REVERSAL) std::swap(m_pTexture, m_pAlternativeTexture);
    m_bPowerUpActive = false;
}

}  // namespace art
