#pragma once
// Darts: the game owns only the aim. A sight drifts over the board and the
// stick steers it; a throw freezes it and the script reads the aimed point
// and its score on a standard board, and throws the dart there. A stuck
// dart leaves a shadow and a rising score number. The board, the camera,
// the dart itself, turns and totals are the script's.
#include "base/Vector.h"
#include "game/minigames/AimingGames.h"
#include "game/minigames/Minigame.h"

class MGDarts : public Minigame {
public:
    // Board units per metre; the board's units are the virtual screen's.
    static constexpr float kUnitsPerMetre = 688.2592f;
    static constexpr int kShadows = 10, kNumbers = 5, kPoints = 20;
    static constexpr float kBoundX = 195.0f, kStartY = 162.5f;
    // A throw farther than this from the centre plays the miss.
    static constexpr float kMissRadius = 170.0f;


    MGDarts();
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    void StartAiming();
    void StopAiming() { m_bRunning = false; }
    bool IsAiming() const { return m_bRunning; }
    // The aimed point in metres on the board's plane, y up, z 0.
    CVector GetTargetPos() const;
    int GetTargetPoints() const { return PointsAt(m_vAimPos); }
    // The score of a point in board units (y down): 0 to 60, 25 and 50 the bulls.
    static int PointsAt(const CVector2D& at);
    void AddNumber(int value, const CVector& at);
    void ClearNumbers();
    void AddShadow(const CVector& at, const CVector& normal);
    void PlaySound(const CVector& at);
    // Removes the stuck darts; their score numbers stay until they fade.
    void RemoveProjectiles();

    CVector2D m_vAimAccel{0.0f, 0.0f};
    CVector2D m_vAimVel{0.5f, 0.0f};
    CVector2D m_vAimPos{0.0f, 0.0f};
    CVector2D m_vThrowPos{0.0f, 0.0f};
    // What the script stores for itself; the game does not read them.
    int m_nDart = 1, m_nDartParam = 0, m_nGame = 0;
    int m_anPoints[kPoints] = {};
    float m_afUnused[2] = {};
    int m_nNumShadows = 0;
    CVector m_aShadows[kShadows][4];
    LandingNumber m_aNumbers[kNumbers];
};
