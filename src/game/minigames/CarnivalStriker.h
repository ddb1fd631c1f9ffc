#pragma once
// The strength tester: shakes of the first remote drive a level from 0 up
// to the bell at 1, the level sinks back when the shaking stops, and
// reaching the top wins. The script shows the hammer and the puck in the
// world and reads the level when it chooses.
#include "game/minigames/Minigame.h"

class CarnivalStriker : public Minigame {
public:
    CarnivalStriker();
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    // The meter runs from the bottom.
    void MeterStart();
    float MeterIsRunning() const { return !m_bMeterStopped && m_bRunning ? 1.0f : 0.0f; }
    // Stops the meter; the level 0 to 100.
    float MeterGetLevel();
    void SetParams(float fall, float gain, float topHold);

    bool m_bMeterStopped = true;
    float m_fLevel = 0.0f;
    float m_fFallSpeed = 1.8f;
    float m_fRiseGain = 9.0f;
    float m_fShakeWindowMin = 0.01f;
    float m_fShakeWindowMax = 2.0f;
    float m_fTopHold = 0.08f;
    float m_fLastShake = 0.0f;
    float m_fHoldTimer = 0.0f;
};
