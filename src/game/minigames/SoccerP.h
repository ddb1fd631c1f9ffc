#pragma once
// The soccer kick: the player steers a sight over the mouth of a goal in
// the world and kicks; the game says which of up to twelve targets on the
// goal's plane the kick hits, or that a chosen ped stands in the way. The
// ball's flight, the keeper and the counting are the script's.
#include "base/Vector.h"
#include "game/core/RefPtr.h"
#include "game/minigames/AimingGames.h"
#include "game/minigames/Minigame.h"

class CObject;
class CPed;

class SoccerP : public Minigame {
public:
    static constexpr int kTargets = 12, kNumbers = 5;
    // GetHitTarget's answer for the ped in the way, and for no target.
    static constexpr int kHitPed = -100, kHitNothing = -1;

    SoccerP();
    ~SoccerP() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;
    CVector GetInterestPoint(int) const override { return GetHitPos(); }

    void StartAiming();
    void SetGoalArea(const CVector& a, const CVector& b, float height);
    void SetTargetCount(int count);
    void SetTarget(int index, const CVector& at, const CVector2D& size, int value);
    // The point on the goal's plane a kick now would hit.
    CVector GetHitPos() const;
    int GetHitTarget() const;
    void AddNumber(int value, const CVector& at);
    void ClearNumbers();
    // The aim fractions from the sight, as drawing refreshes them.
    void UpdateAimFractions();


    // What the script stores for itself; the game does not read them.
    float m_afHealthBar[4] = {};
    float m_afPedHealth[2] = {};
    float m_afMeterSpeed[2] = {0.04f, 0.04f};
    int m_anTargetValue[kTargets] = {};
    RefPtr<CObject> m_pProjectile;

    int m_nBallsToKick = 5;
    bool m_bKicked = false;
    // Along the goal line and up, 0 to 1.
    float m_afAim[2] = {0.5f, 0.5f};
    int m_nNumTargets = 0;
    CVector m_avTargetPos[kTargets];
    CVector2D m_avTargetSize[kTargets];
    bool m_bGoalSet = false;
    CVector m_vGoalA{0.0f, 0.0f, 0.0f}, m_vGoalB{0.0f, 0.0f, 0.0f};
    float m_fGoalHeight = 0.0f;
    float m_fGoalWidth = 0.0f;
    RefPtr<CPed> m_pPed;
    bool m_bAimMoved = false;
    LandingNumber m_aNumbers[kNumbers];
    CVector2D m_vAimAccel{0.0f, 0.0f};
    CVector2D m_vAimVel{0.0f, 0.0f};
    // From the goal's centre: x along the goal line, y down.
    CVector2D m_vAimPos{0.0f, 0.0f};

private:
    CVector GoalDirection() const;
    void DrawNumbers();
};
