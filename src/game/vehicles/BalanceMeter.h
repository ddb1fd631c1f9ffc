#pragma once
// The player's balance meter on a bike: a lean that tips further the more
// it leans, against which the rider steers.
// interim(game/vehicles): the bike does not feed the meter yet; only the
// tracks that drive it from a node use it.

class BalanceMeter {
public:
    // Lean and its speed back to 0, then a random push of up to
    // +-startPush times the tipping angle.
    void Reset();
    // One step of the game clock with the rider's input (-1 .. 1).
    void Update(float input);
    // The lean within half the tipping angle either way.
    bool GetIsBalanced() const;
    // The lean as a share of half the tipping angle (0 for no angle).
    float GetBalance() const;

    bool m_bActive = false;
    float m_fTippingAngle = 0.0f;  // radians
    float m_fInitialInstability = 0.0f;
    float m_fStartPush = 0.0f;
    float m_fKept = 0.0f;
    float m_fMaxInstability = 0.0f;
    float m_fInstabilityGrowth = 0.0f;
    float m_fInstability = 0.0f;
    float m_fAngle = 0.0f;
    float m_fAngularSpeed = 0.0f;
};
