/*
 * Integrates an unstable tilt frame by frame: Reset gives it a random starting speed, Update lets
 * it fall and adds the player's push, and the two getters measure the result against the balanced
 * range.
 */
#include "game/vehicles/BalanceMeter.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "game/tuning/PedButes.h"

void BalanceMeter::Reset() {
    m_tiltAngle = 0.0f;
    m_tiltSpeed = 0.0f;
    m_tiltSpeed += m_balancedRange * CGeneral::GetRandomNumberInRange(-m_startKick, m_startKick);
}

void BalanceMeter::Update(float input) {
    const float ts = CTimer::ms_fTimeStep;
    const float before = m_tiltAngle;
    m_tiltSpeed += m_fallStrength * std::tan(m_tiltAngle);
    m_fallStrength = std::min(m_fallStrength + m_fallStrengthRate * ts, m_maxFallStrength);
    m_tiltAngle += input * PlayerButes::Current().m_fBalanceInputGain * m_fallStrength * ts;
    m_tiltAngle += m_tiltSpeed * ts;
    if (std::fabs(m_tiltAngle) >= kTiltLimit) m_tiltAngle = std::copysign(kTiltLimit, m_tiltAngle);
    // Taken from the movement that really happened, so the push carries over as momentum and a
    // clamped tilt keeps no speed beyond the limit.
    m_tiltSpeed = ts != 0.0f ? (m_tiltAngle - before) / ts : 0.0f;
}

float BalanceMeter::GetBalance() const {
    // With a range of 1.0, a tilt of 0.25 gives 0.25 / 0.5 = 0.5.
    return m_balancedRange != 0.0f ? m_tiltAngle / (0.5f * m_balancedRange) : 0.0f;
}

bool BalanceMeter::GetIsBalanced() const {
    if (std::fabs(m_tiltAngle) >= kTiltLimit) return false;
    const float balance = GetBalance();
    return balance > -1.0f && balance < 1.0f;
}
