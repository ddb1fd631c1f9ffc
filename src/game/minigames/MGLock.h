#pragma once
// Lock picking: a combination padlock whose dial the stick turns. Turn so
// that the numbers fall to the first number, the other way more than a full
// turn to the second, back to the third, and the lock opens.
#include "game/minigames/Minigame.h"

class MGLock : public Minigame {
public:
    static constexpr int kNumbers = 40;
    static constexpr int kBuffer = 8;

    MGLock();
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    void SetCombo(int first, int second, int third);
    // The number (0 to 39) under the pointer at a dial angle.
    static int NumberAt(float angle);
    // The stick's direction smoothed over the last eight samples.
    float StickDirBuf(float angle);
    void ResetStickDirBuf(float angle);
    static int ValidIndex(int index) { return ((index % kBuffer) + kBuffer) % kBuffer; }

    int m_nDialTexture = 0;
    int m_anCombo[3] = {16, 30, 36};
    int m_nStage = 0;
    float m_fDialAngle = 0.0f;
    bool m_bStickEngaged = false;
    float m_fStickAngle = 0.0f, m_fPrevStickAngle = 0.0f;
    float m_fTurnStart = 0.0f, m_fTurnTime = 0.0f, m_fTurns = 0.0f, m_fTurnSweep = 0.0f;
    float m_fStickSpeed = 0.0f;
    float m_fStick2 = 0.0f, m_fPrevStick2 = 0.0f, m_fStick2Rate = 0.0f;
    float m_fFreeSpin = 0.0f;
    float m_fSweep = 0.0f;
    float m_afDirBuf[kBuffer] = {};
    int m_nDirIndex = 0;
    float m_fHaspOffset = -96.0f;
    float m_fScale = 0.0f;
    float m_fOpenTimer = 0.0f;

    // The clicks' memory, kept from one game to the next: the number last
    // clicked while the dial spins in, and the last number seen in play
    // (-1 before the first).
    static inline int ms_nSpinClicked = 0;
    static inline int ms_nLastNumber = -1;

private:
    void Play(int slot);
};
