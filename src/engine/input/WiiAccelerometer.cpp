/*
 * Turns raw acceleration samples from a remote or nunchuk into shake, jolt and gesture results.
 * WaitForMove arms the gestures that can complete a move; Update then feeds each sample to
 * AddAction, which tests for the move, and to UpdateShaking, which tracks the shake state. Because
 * AddAction runs first, it sees the shake state left by the previous sample. OnSuccessfulMove ends
 * the wait and records the success.
 */
#include "engine/input/WiiAccelerometer.h"

#include <cmath>

#include "base/Timer.h"

namespace {

int Now() { return static_cast<int>(CTimer::m_snTimeInMilliseconds); }

// The gestures each move arms (terminated by -1).
const int kMoveGestures[15][7] = {
    {-1},
    {0, 1, 2, 3, -1},
    {4, 5, 6, 7, -1},
    {8, 9, 10, 28, 29, 30, -1},
    {11, 12, 13, 14, 15, -1},
    {25, 26, 27, -1},
    {16, 17, 18, 19, 20, 21, -1},
    {16, 17, 18, 22, 23, 24, -1},
    {-1},
    {-1},
    {-1},
    {-1},
    {-1},
    {31, -1},
    {32, -1},
};

}  // namespace

void CWiiAccelerometer::Init(bool nunchuk) {
    m_isNunchuk = nunchuk;
    m_gestureCount = WII_GESTURE_COUNT;
    for (int i = 0; i < m_gestureCount; ++i) m_gestures[i].Setup(static_cast<WiiGestureEnum>(i), this);
    m_sampleCounter = 0;
    m_shaking = false;
    m_move = 0;
    m_stoppedShaking = false;
    m_shakeTime = 400;
    m_shakeRatio = 0.35f;
}

void CWiiAccelerometer::Update(const KPADStatus* samples, long n) {
    m_moveDoneThisFrame = false;
    m_stoppedShaking = false;
    // Runs from the highest index down so that sample 0, the newest, is handled last and ends up
    // at the front of the history.
    for (long i = n - 1; i >= 0; --i) {
        const KPADStatus& s = samples[i];
        Vec acc;
        float speed;
        if (m_isNunchuk) {
            // A sample without a nunchuk ends the whole batch, including the newer samples after
            // it.
            if (s.dev_type != WPAD_DEV_FREESTYLE) break;
            acc = s.fs.acc;
            speed = s.fs.acc_speed;
        } else {
            acc = s.acc;
            speed = s.acc_speed;
        }
        WiiAccelSpot spot;
        spot.a = acc;
        AddAction(spot);
        UpdateShaking(acc, speed);
        // Gravity is taken only when not shaking, as a shake would swamp it. A zero-length reading
        // keeps the last direction and avoids dividing by zero.
        if (!m_shaking) {
            const float g = std::sqrt(acc.x * acc.x + acc.y * acc.y + acc.z * acc.z);
            if (g > 0) m_gravity = {acc.x / g, acc.y / g, acc.z / g};
        }
        m_lastAcc = acc;
        m_sampleCounter = (m_sampleCounter + 1) % 1000;
    }
}

void CWiiAccelerometer::WaitForMove(int move) {
    for (int i = 0; i < m_gestureCount; ++i) {
        m_gestures[i].Reset();
        m_gestures[i].SetActive(false);
    }
    m_waitStartTime = Now();
    // A move outside 0 to 14 arms no gesture but is still stored as the current move.
    if (move >= 0 && move < 15) {
        for (const int* g = kMoveGestures[move]; *g >= 0; ++g) m_gestures[*g].SetActive(true);
    }
    if (move == MOVE_SHAKE) m_shakingSamples = m_stillSamples = 0;
    m_moveDone = false;
    m_move = move;
}

void CWiiAccelerometer::OnSuccessfulMove() {
    for (int i = 0; i < m_gestureCount; ++i) {
        m_gestures[i].SetActive(false);
        m_gestures[i].Reset();
    }
    // Stays set until the next WaitForMove, while m_moveDoneThisFrame lasts only until the next
    // Update.
    m_moveDone = true;
    m_moveDoneThisFrame = true;
    m_move = 0;
}

void CWiiAccelerometer::ResetGestures() {
    for (int i = 0; i < m_gestureCount; ++i) m_gestures[i].Reset();
    m_jolt = false;
}

void CWiiAccelerometer::DeActivateGestures() {
    for (int i = 0; i < m_gestureCount; ++i) m_gestures[i].SetActive(false);
}

void CWiiAccelerometer::AddAction(const WiiAccelSpot& spot) {
    for (int i = kHistory - 1; i > 0; --i) {
        m_history[i] = m_history[i - 1];
        m_sampleNumbers[i] = m_sampleNumbers[i - 1];
    }
    m_history[0] = spot;
    m_sampleNumbers[0] = m_sampleCounter;

    // A shake is judged by time and share of samples, not by gestures. The start time keeps moving
    // up until the first shaking sample, so the wait counts from there. With Init's values, more
    // than 400 ms must pass and at least 0.35 of the samples must shake: 8 of 20 (0.4) passes, 6
    // of 20 (0.3) does not.
    if (m_move == MOVE_SHAKE) {
        if (m_shaking)
            ++m_shakingSamples;
        else if (m_shakingSamples > 0)
            ++m_stillSamples;
        else
            m_waitStartTime = Now();
        const int total = m_shakingSamples + m_stillSamples;
        if (Now() - m_waitStartTime > m_shakeTime && total > 0 &&
            static_cast<float>(m_shakingSamples) / static_cast<float>(total) >= m_shakeRatio)
            OnSuccessfulMove();
        return;
    }
    for (int i = 0; i < m_gestureCount; ++i) {
        CWiiGesture& g = m_gestures[i];
        // These gestures get no samples until the shaking ends.
        if (m_shaking && g.WaitingForStopShaking()) continue;
        if (g.AddAction(spot, m_history[1])) {
            OnSuccessfulMove();
            AddAction(spot);
        }
    }
}

void CWiiAccelerometer::UpdateShaking(const Vec& acc, float speed) {
    float sum = speed;
    for (int i = 0; i < kSpeedHistory - 1; ++i) {
        m_speedHistory[i] = m_speedHistory[i + 1];
        sum += m_speedHistory[i];
    }
    const float level = sum / kSpeedHistory;
    m_speedHistory[kSpeedHistory - 1] = 5.0f * speed;

    if (m_move == MOVE_DOWN) {
        // Starting from 0 means the peak is never negative, even if the whole window is.
        m_yPeak = 0.0f;
        for (int i = 0; i < kYWindow - 1; ++i) m_yWindow[i] = m_yWindow[i + 1];
        m_yWindow[kYWindow - 1] = acc.y;
        for (float y : m_yWindow) m_yPeak = std::fmax(m_yPeak, y);
    }

    // Two thresholds keep the state from flickering: a level between them leaves it as it was. The
    // end of a shake also resets every gesture, dropping progress made from shaky samples.
    if (level > SHAKE_START_THRESHOLD) {
        m_shaking = true;
    } else if (level < SHAKE_STOP_THRESHOLD && m_shaking) {
        m_shaking = false;
        m_stoppedShaking = true;
        ResetGestures();
    }
    if (level > HEAVY_SHAKE_START_THRESHOLD) m_heavyShaking = true;
    if (level < HEAVY_SHAKE_STOP_THRESHOLD) m_heavyShaking = false;
    m_shakeLevel = level / 3.5f;

    const float yThreshold = m_isNunchuk ? 2.0f : 3.4f;
    m_yHold = false;
    if (std::fabs(acc.y) >= yThreshold) {
        // True for one sample only, the 16th in a row at or above the threshold. The counter then
        // stays at 16, so it cannot fire again until Y drops below and resets it.
        if (m_yHoldCounter < 16 && ++m_yHoldCounter == 16) m_yHold = true;
    } else {
        m_yHoldCounter = 0;
    }

    // A jolt is a change mainly along Z between two samples. It outlasts its cause: eight quiet
    // samples count 8 down to 0, and the ninth clears the flag.
    if (std::fabs(acc.z - m_prevAcc.z) > 0.025f && std::fabs(acc.x - m_prevAcc.x) < 0.09f &&
        std::fabs(acc.y - m_prevAcc.y) < 0.09f) {
        m_jolt = true;
        m_joltCountdown = 8;
    } else if (m_joltCountdown > 0) {
        --m_joltCountdown;
    } else {
        m_jolt = false;
    }
    m_prevAcc = acc;
}
