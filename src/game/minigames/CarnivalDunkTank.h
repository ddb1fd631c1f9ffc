#pragma once
// The dunk tank: an aiming mark drifts over the target, the player pushes
// it with the stick and throws; the script reads where the mark was and
// throws the ball there. While the game exists the baseball strikes with
// sweat drops instead of its own marks.
#include <cstdint>

#include "base/Vector.h"
#include "game/minigames/Minigame.h"

class ProjectileButes;

class CarnivalDunkTank : public Minigame {
public:
    static constexpr float kMinSpeed = 2.0f, kMaxSpeed = 6.0f;
    static constexpr float kBoundX = 70.0f, kBoundY = 110.0f;
    // Screen units across the target's half width.
    static constexpr float kTargetScale = 114.583336f;

    CarnivalDunkTank();
    ~CarnivalDunkTank() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    // Active again with the mark at its start, not thrown.
    void StartAiming();
    // The aimed point on the target from its centre.
    CVector GetTargetPos() const;
    void DecCount() {
        if (m_nBallCount > 0) --m_nBallCount;
    }

    CVector2D m_Push{0.0f, 0.0f};
    CVector2D m_Drift{2.0f, 0.0f};
    CVector2D m_Mark{0.0f, 110.0f};
    int m_nBallCount = 0;
    // The baseball's strike marks as they were before the game.
    uint16_t m_anSavedEffects[2] = {0xFFFF, 0xFFFF};

private:
    ProjectileButes* m_pBaseball = nullptr;
};
