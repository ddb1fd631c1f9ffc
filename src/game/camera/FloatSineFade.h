#pragma once
// A float that moves to a target over a time, on a straight line or an eased
// sine curve.
#include <cstdint>

class FloatSineFade {
public:
    void FadeTo(float to, int ms, bool eased);
    // Stops any fade and sets the value.
    void Set(float value) {
        m_Start = 0;
        m_fValue = value;
    }
    float Get() const { return m_fValue; }
    bool IsFading() const { return m_fValue != m_fTo; }
    bool IsFadingIn() const { return m_Start != 0 && m_fValue < m_fTo; }
    void Update();

    float m_fFrom = 0.0f;
    float m_fValue = 0.0f;
    float m_fTo = 0.0f;
    int32_t m_Start = 0;  // game ms; 0: no fade runs
    int32_t m_Duration = 200;
    bool m_bEased = true;
};
