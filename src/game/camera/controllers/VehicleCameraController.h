/*
 * Holds the state of a trailing camera and publishes its results. Three small structs carry the
 * speed rate, the field of view and the distance, and the controller keeps one of each by value.
 * Other code reads the results through getters that compute nothing, so it sees whatever was last
 * stored. Tuning values come from VehicleCamButes records, reached through const pointers, apart
 * from the working record, which the controller owns.
 */
#pragma once
// The camera that trails the player's vehicle: camera type 8 on its own, or
// a component of the follow camera's vehicle mode, which runs it with its
// own step and feeds its collision-limited distance back.
#include <cstdint>
#include <memory>

#include "base/Vector.h"
#include "game/camera/CameraController.h"

class VehicleCamButes;

// The vehicle's speed as a 0..1 rate between the record's floor and ceiling,
// and its smoothed form.
struct VehicleCamSpeedRate {
    float m_fSpeed = 0.0f, m_fFloor = 0.0f, m_fCeiling = 0.0f;
    float m_fRate = 0.0f, m_fPreviousRate = 0.0f;
    float m_fSmoothed = 0.0f, m_fPreviousSmoothed = 0.0f;
    void Update();
    // Assigning a fresh object clears the floor and ceiling as well as the rates, so a range
    // loaded earlier is lost and must be set again.
    void Reset() { *this = VehicleCamSpeedRate(); }
};

struct VehicleCamFov {
    // The current, output and target values start equal to the at-rest value of 60, so a new
    // object begins settled rather than partway through a change.
    float m_fCurrent = 60.0f, m_fRate = 0.0f, m_fRateChange = 0.0f, m_fAtRest = 60.0f, m_fAtSpeed = 45.0f,
          m_fStep = 0.0f;
    float m_fChangeMemory = 0.0f;
    float m_fApproach = 1.0f;
    float m_fOutput = 60.0f;
    float m_fTarget = 60.0f;
    float m_fLastStep = 0.0f;
    void Update();
    void Reset();
};

struct VehicleCamDistance {
    float m_fRate = 0.0f, m_fGain = 1.0f, m_fAtRest = 4.7f, m_fAtSpeed = 4.7f, m_fStep = 0.0f;
    float m_fOutput = 4.7f;
    void Update();
    // Unlike the speed rate's Reset, this keeps the tuning: only the output moves, straight to the
    // at-rest distance. With m_fAtRest at 6 the output becomes 6, not the default 4.7.
    void Reset() { m_fOutput = m_fAtRest; }
};

class VehicleCameraController : public CameraController {
public:
    VehicleCameraController();
    // Must be defined where VehicleCamButes is a complete type, because m_pWorking deletes one and
    // this header only forward-declares it.
    ~VehicleCameraController() override;

    void StartUp() override;
    void ShutDown() override {}
    void Reset() override;
    void Switch() override;
    void Update() override;
    bool SetShot(const char* name) override;

    void UpdateAsComponent(float step);
    void SetCollisionFeedback(const CVector& a, const CVector& b, float distance, int heightToo);
    void UpdateButes(float rate);
    // Static, so it has no controller of its own: any object it works on has to be reached through
    // data or from outside.
    static void ReloadButeCB(void* data);

    // Results for the follow camera's vehicle mode.
    const CVector& GetOutCamera() const { return m_vecOutCamera; }
    const CVector& GetOutTarget() const { return m_vecOutTarget; }
    float GetOutFov() const { return m_fOutFov; }
    float GetOutDistance() const { return m_fOutDistance; }
    float GetOutSpeedRate() const { return m_fOutSpeedRate; }
    bool GetOutLookBack() const { return m_bOutLookBack; }
    const CVector& GetCameraDir() const { return m_vecCameraDir; }
    const CVector& GetCameraPosition() const { return m_vecCamera; }
    float GetCameraHeightOffset() const { return m_fCameraHeightOffset; }
    // Dereferences m_pWorking without a test, so the working record must exist before this is
    // called.
    const VehicleCamButes& GetWorkingButes() const { return *m_pWorking; }
    // The record the class rule chooses for the player's vehicle now.
    const VehicleCamButes* ChooseGoal() const;
    bool IsInAir() const { return m_bInAir; }

private:
    void Frame();
    void ResetBase();
    void UpdateInput();
    void UpdateInAir();
    void UpdateFovSpeedEffect();
    void UpdateCameraDir();
    CVector CalcForwardVector();
    void UpdateTarget();
    void UpdatePosition();
    void UpdateCameraManager();

    CVector m_vecForward;
    CVector m_vecCameraDir;
    CVector m_vecCamera;
    CVector m_vecCameraVelocity;
    CVector m_vecTarget;
    CVector m_vecTargetVelocity;
    float m_fTargetSmoothing = 0.1f;
    float m_fPositionSmoothing = 0.1f;
    float m_fStepFactor = 0.0f;
    uint32_t m_nSpeedEffectStart = 0;
    float m_fCameraHeightOffset = 0.0f;
    float m_fHeightBlend = 1.0f;
    bool m_bInAir = false, m_bLookBack = false, m_bPrevLookBack = false, m_bPrevLookLeft = false,
         m_bPrevLookRight = false, m_bLookLeft = false, m_bLookRight = false, m_bForwardCached = false,
         m_bComponent = false;
    VehicleCamSpeedRate m_SpeedRate;
    VehicleCamFov m_Fov;
    VehicleCamDistance m_Distance;
    CVector m_vecOutCamera, m_vecOutTarget;
    // The same starting values as m_Fov and m_Distance, so a reader that comes before the first
    // update gets the at-rest view.
    float m_fOutFov = 60.0f, m_fOutDistance = 4.7f, m_fOutSpeedRate = 0.0f;
    bool m_bOutLookBack = false;
    const VehicleCamButes* m_pShot = nullptr;
    const VehicleCamButes* m_pRegular = nullptr;
    const VehicleCamButes* m_pFly = nullptr;
    const VehicleCamButes* m_pGoKart = nullptr;
    const VehicleCamButes* m_pFormulaKart = nullptr;
    const VehicleCamButes* m_pLawnMower = nullptr;
    const VehicleCamButes* m_pMoped = nullptr;
    const VehicleCamButes* m_pArcadeRaceCar = nullptr;
    std::unique_ptr<VehicleCamButes> m_pWorking;
};
