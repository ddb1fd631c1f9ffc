#pragma once
// The player's balance meter: a tilt that keeps falling away from upright,
// faster the further it leans and the longer the balancing lasts, against
// which the player pushes. A balancing track configures and drives it; the
// bike's power slide only asks whether it is active.

class BalanceMeter {
public:
    // The tilt stops at a right angle either side, where its tangent would
    // flip sign; reaching it ends the move unbalanced.
    static constexpr float kTiltLimit = 1.5707963f;

    BalanceMeter() = default;
    // Upright and still, then a random kick of up to +-m_startKick times
    // the balanced range. The fall strength is left as the track set it.
    void Reset();
    // One frame with the player's push (-1 .. 1, positive adds tilt).
    void Update(float input);
    // Strictly inside half the balanced range either side, and not at the
    // tilt limit.
    bool GetIsBalanced() const;
    // The tilt as a share of half the balanced range (0 for no range).
    float GetBalance() const;

    bool m_isActive = false;
    float m_fallStrength = 0.0f;
    float m_balancedRange = 0.0f;  // radians, full width
    float m_startKick = 0.0f;
    float m_maxFallStrength = 0.0f;
    float m_fallStrengthRate = 0.0f;  // per time-step unit
    float m_tiltAngle = 0.0f;         // radians, 0 upright
    float m_tiltSpeed = 0.0f;         // radians per time-step unit
};
