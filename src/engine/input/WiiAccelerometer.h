#pragma once
// Motion sensing of one remote or nunchuk: shaking with hysteresis, hard
// shaking, gravity while still, short jolt and hold flags, and the move the
// game waits for (a set of gestures, or shaking for long enough).
#include <cstdint>

#include "engine/input/WiiGesture.h"
#include "host/remote/Kpad.h"

class CWiiAccelerometer {
public:
    enum WII_ACCEL_MOVE {
        MOVE_NONE = 0,
        MOVE_LEFT = 1,
        MOVE_RIGHT = 2,
        MOVE_UP = 3,
        MOVE_DOWN = 4,
        MOVE_PUSH = 5,
        MOVE_STAB_RIGHT = 6,
        MOVE_STAB_LEFT = 7,
        MOVE_SHAKE = 8,
        MOVE_TWIST_CCW = 13,
        MOVE_TWIST_CW = 14,
    };

    static constexpr int kHistory = 40;
    static constexpr int kSpeedHistory = 15;
    static constexpr int kYWindow = 10;
    static constexpr float SHAKE_START_THRESHOLD = 0.6f;
    static constexpr float SHAKE_STOP_THRESHOLD = 0.5f;
    static constexpr float HEAVY_SHAKE_START_THRESHOLD = 1.8f;
    static constexpr float HEAVY_SHAKE_STOP_THRESHOLD = 1.8f;

    void Init(bool nunchuk);
    // The frame's samples, newest first.
    void Update(const KPADStatus* samples, long n);
    void WaitForMove(int move);
    void OnSuccessfulMove();
    void ResetGestures();
    void DeActivateGestures();

    // Steps of Update, one sample each.
    void AddAction(const WiiAccelSpot& spot);
    void UpdateShaking(const Vec& acc, float speed);

    bool IsNunchuk() const { return m_isNunchuk; }
    bool IsShaking() const { return m_shaking; }
    bool IsHeavyShaking() const { return m_heavyShaking; }
    float GetShakeLevel() const { return m_shakeLevel; }
    bool IsJolt() const { return m_jolt; }
    bool IsYHold() const { return m_yHold; }
    bool StoppedShaking() const { return m_stoppedShaking; }
    bool IsMoveDone() const { return m_moveDone; }
    bool IsMoveDoneThisFrame() const { return m_moveDoneThisFrame; }
    int GetMove() const { return m_move; }
    const Vec& GetGravity() const { return m_gravity; }
    const Vec& GetLastAcceleration() const { return m_lastAcc; }
    float GetYPeak() const { return m_yPeak; }
    int GetSampleCounter() const { return m_sampleCounter; }
    const WiiAccelSpot& GetHistory(int i) const { return m_history[i]; }
    CWiiGesture& GetGesture(int i) { return m_gestures[i]; }
    const CWiiGesture& GetGesture(int i) const { return m_gestures[i]; }
    // The timed shake move's duration; callers may change it before arming.
    void SetShakeTime(int ms) { m_shakeTime = ms; }
    int GetShakeTime() const { return m_shakeTime; }
    // The share of shaking samples the timed shake move needs.
    void SetShakeRatio(float ratio) { m_shakeRatio = ratio; }
    float GetShakeRatio() const { return m_shakeRatio; }

private:
    bool m_isNunchuk = false;
    bool m_shaking = false;
    bool m_heavyShaking = false;
    float m_shakeLevel = 0.0f;
    int m_waitStartTime = 0;
    bool m_jolt = false;
    int m_joltCountdown = 0;
    Vec m_prevAcc = {0, 0, 0};
    int m_sampleCounter = 0;
    int m_gestureCount = WII_GESTURE_COUNT;
    int m_move = 0;
    int m_sampleNumbers[kHistory] = {};
    float m_speedHistory[kSpeedHistory] = {};
    bool m_moveDone = false;
    bool m_moveDoneThisFrame = false;
    Vec m_gravity = {0, 0, 0};
    Vec m_lastAcc = {0, 0, 0};
    WiiAccelSpot m_history[kHistory];
    CWiiGesture m_gestures[WII_GESTURE_COUNT];
    int m_yHoldCounter = 0;
    bool m_yHold = false;
    bool m_stoppedShaking = false;
    int m_shakeTime = 400;
    float m_shakeRatio = 0.35f;
    int m_shakingSamples = 0;
    int m_stillSamples = 0;
    float m_yWindow[kYWindow] = {};
    float m_yPeak = 0.0f;
};
