#pragma once
// The camera of camera type 2: the view from the followed ped's eyes. The
// player turns it with the manager's camera input; the pitch is kept as a
// position between two limits, and the near clip plane comes closer when
// geometry is close ahead of the eye. On entry the view takes over the
// offset camera's aim or faces the ped's target.
#include <cstdint>

#include "base/Vector.h"
#include "game/camera/CameraController.h"

class CColPoint;
class FirstPersonCamButes;

class FirstPersonCameraController : public CameraController {
public:
    FirstPersonCameraController();
    ~FirstPersonCameraController() override;

    void StartUp() override;
    void ShutDown() override { m_pButes = nullptr; }
    void Reset() override;
    void Update() override;
    bool SetShot(const char* name) override;
    static void ReloadButeCB(void* data);

    // Pitch goal moved by the input (up the view for a positive one).
    void Pitch(float input);
    void LookAtPosition(const CVector& p);
    void GetOrientationFromTarget();
    void GetOrientationFromOffsetCam();
    CVector GetForward() const;
    // The eye: the followed ped's position at its head's height plus the
    // eye height.
    CVector GetPosition() const;
    void SetPosition(const CVector* p);
    // A line from..to that hits something but the player.
    static bool TestIntersection(CColPoint* point, const CVector& from, const CVector& to);

    const FirstPersonCamButes& Butes() const;
    float GetHeading() const { return m_fHeading; }
    float GetGoalHeading() const { return m_fGoalHeading; }
    float GetPitchPosition() const { return m_fPitchPosition; }
    float GetPitchGoal() const { return m_fPitchGoal; }
    bool PlacementPending() const { return m_bPlacementPending; }

private:
    void UpdateYaw();
    void UpdatePitch();
    void UpdateNearPlane();
    // The pitch position of a view at angle a (radians) from straight up.
    float PositionForAngle(float a) const;

    float m_fHeading = 0.0f;  // degrees
    float m_fGoalHeading = 0.0f;  // degrees
    bool m_bPlacementPending = false;
    float m_fViewAngle = 0.0f;  // radians from straight up
    float m_fYawStep = 0.0f;  // degrees
    float m_fYawInput = 0.0f;  // degrees
    float m_fPitchPosition = 0.0f;
    float m_fPitchGoal = 0.0f;
    bool m_bStarted = false;
    bool m_bJustReset = false;
    const FirstPersonCamButes* m_pButes = nullptr;
};
