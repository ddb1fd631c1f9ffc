/*
 * Tells a hinge's closed angle from its open one by magnitude alone, so Init takes them in either
 * order, and turns an opening ratio into an angle.
 */
#include "game/vehicles/Door.h"

#include <cmath>

void CDoor::Init(float angleA, float angleB, bool hingeFlag, unsigned char axis) {
    m_angleA = angleA;
    m_angleB = angleB;
    m_hingeFlag = hingeFlag;
    m_axis = axis;
}

float CDoor::RetAngleWhenClosed() const { return std::fabs(m_angleA) < std::fabs(m_angleB) ? m_angleA : m_angleB; }

float CDoor::RetAngleWhenOpen() const { return std::fabs(m_angleA) < std::fabs(m_angleB) ? m_angleB : m_angleA; }

void CDoor::Open(float ratio) {
    m_prevAngle = m_angle;
    const float open = RetAngleWhenOpen();
    // With an open angle of -1.2, ratio 0.5 gives -0.6.
    if (ratio < 1.0f) {
        m_angle = open * ratio;
        if (m_angle == 0.0f) m_angularSpeed = 0.0f;
    } else {
        m_angle = open;
        m_state = 1;
    }
}
