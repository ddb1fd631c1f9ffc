#include "game/vehicles/BalanceMeter.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "game/tuning/PedButes.h"

void BalanceMeter::Reset() {
    m_fAngle = 0.0f;
    m_fAngularSpeed = 0.0f;
    m_fInstability = m_fInitialInstability;
    m_fAngularSpeed += m_fTippingAngle * CGeneral::GetRandomNumberInRange(-m_fStartPush, m_fStartPush);
}

void BalanceMeter::Update(float input) {
    // The game's time step counts 20 ms units.
    const float step = CTimer::ms_fTimeStep / 50.0f;
    if (!(step > 0.0f)) return;
    m_fAngularSpeed += m_fInstability * std::tan(m_fAngle);
    m_fInstability = std::min(m_fInstability + m_fInstabilityGrowth * step, m_fMaxInstability);
    const float before = m_fAngle;
    m_fAngle += input * PlayerButes::Current().m_fBalanceInputGain * m_fInstability * step;
    m_fAngle += m_fAngularSpeed * step;
    m_fAngularSpeed = (m_fAngle - before) / step;
}

float BalanceMeter::GetBalance() const {
    return m_fTippingAngle != 0.0f ? m_fAngle / (0.5f * m_fTippingAngle) : 0.0f;
}

bool BalanceMeter::GetIsBalanced() const {
    const float balance = GetBalance();
    return balance > -1.0f && balance < 1.0f;
}
