#pragma once
// The dodgeball match's side-line camera (camera type 11). It frames the
// points its track mask picks (the centre, each side's lead, players in and
// out, the ball) from across the court, at a distance that keeps them all
// inside the view wedge, and follows that place with a damped spring.
#include <cstdint>

#include "base/Vector.h"
#include "game/camera/CameraController.h"

class DodgeballCamButes;

// The court as the camera reads it.
struct DodgeballCamArena {
    CVector centre;
    CVector widthAxis;   // B: across the court
    CVector lengthAxis;  // A: along it
    CVector outerNearCorner;
    CVector outerFarCorner;
};

class CDodgeballCameraCtrl : public CameraController {
public:
    static constexpr int kMaxTracked = 10;
    static constexpr int kTrackSlots = 20;
    enum TrackBits : uint32_t {
        kTrackCentre = 1u << 0,
        kTrackLead0 = 1u << 1,
        kTrackIn0 = 1u << 2,
        kTrackOut0 = 1u << 3,
        kTrackLead1 = 1u << 4,
        kTrackIn1 = 1u << 5,
        kTrackOut1 = 1u << 6,
        kTrackBall = 1u << 7,
    };

    CDodgeballCameraCtrl() = default;
    ~CDodgeballCameraCtrl() override = default;

    void StartUp() override {}
    void ShutDown() override {}
    // Jumps to the wanted place; both velocities zero; every point tracked.
    void Reset() override;
    // Takes over the current view without a jump.
    void Switch() override;
    void Update() override;

    // The tracked points in mask order; their count (at most 10).
    int GetCameraTrackPos(CVector* out, int capacity) const;
    // Nothing without a game.
    void CalcDesiredPositions(CVector& pos, CVector& target) const;
    // The same for a given court and points.
    static void CalcDesiredPositionsFor(const DodgeballCamArena& arena, const CVector* points, int n, CVector& pos,
                                        CVector& target);
    // Moves pos back along the wedge that opens along -back until every
    // point lies the view margin inside both side planes.
    static void CalcCamContainingPos(CVector& pos, const CVector& back, const CVector* points, int n);
    void CalcActualPositions(const CVector& desiredPos, const CVector& desiredTarget);

    static const DodgeballCamButes& Butes();

    CVector m_vPos;
    CVector m_vPosVelocity;
    CVector m_vTarget;
    CVector m_vTargetVelocity;
    uint32_t m_nTrackMask = 0xFFFFFFFFu;
};
