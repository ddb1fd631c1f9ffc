#pragma once
// The camera of camera type 7, in the shops: the shop stands it somewhere
// every frame and names the item on show, and the camera turns from the
// point it looks at to that item along an easing curve.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "game/camera/CameraController.h"

class StoreCamButes;

class StoreCameraController : public CameraController {
public:
    StoreCameraController();
    ~StoreCameraController() override;

    void StartUp() override { Reset(); }
    void ShutDown() override {}
    void Reset() override;
    void Update() override;

    void SetCameraPos(CVector& position) { m_vecCameraPos = position; }
    // Starts a turn to the entity of a script handle; with snap set the
    // camera looks there at once.
    void SetLookAtObject(unsigned int handle, int type, bool snap);
    // One step of the turn speed and progress.
    void UpdatePosition();
    // A look-at frame in render order: right, up, at (towards target), position.
    static void BuildMatrix(CMatrix& m, CVector pos, CVector target);

    // The default record, or its built-in defaults without a tuning tree.
    static const StoreCamButes& DefaultButes();

    uint32_t m_nLookAtHandle = 0xFFFFFFFFu;
    int32_t m_nLookAtType = -1;
    bool m_bSnap = true;
    CVector m_vecCameraPos;
    CVector m_vecLookAt;
    CVector m_vecGoal;
    CVector m_vecStart;
    CVector m_vecDelta;
    float m_fSpeed = 0.0f;
    float m_fProgress = 0.0f;
    float m_fEasedProgress = 0.0f;
    // Written by the shop: the turn of the goal about the vertical through
    // the camera (radians), and how far the eye moves towards the look-at
    // point (0 stays at the camera position).
    float m_fLookRotation = 0.0f;
    float m_fApproachFraction = 0.0f;
};

// The one store camera while it exists.
extern StoreCameraController* g_StoreCameraController;
