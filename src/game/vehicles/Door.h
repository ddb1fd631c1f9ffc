#pragma once
// One opening part of a car (a side door, the bonnet or the boot): its two
// hinge angles, one closed and one open, and how far it stands open.
#include <cstdint>

class CDoor {
public:
    void Init(float angleA, float angleB, bool hingeFlag, unsigned char axis);
    // The angle of smaller magnitude (the second when both are as large).
    float RetAngleWhenClosed() const;
    // The angle of larger magnitude (the first when both are as large).
    float RetAngleWhenOpen() const;
    bool IsClosed() const { return m_angle == RetAngleWhenClosed(); }
    // Opens to the ratio of the open angle; at 1 and above fully open.
    void Open(float ratio);

    float m_angleA = 0.0f;
    float m_angleB = 0.0f;
    bool m_hingeFlag = false;
    uint8_t m_axis = 0;
    uint8_t m_state = 0;  // 1 when fully opened
    float m_angle = 0.0f;
    float m_prevAngle = 0.0f;
    float m_angularSpeed = 0.0f;
};
