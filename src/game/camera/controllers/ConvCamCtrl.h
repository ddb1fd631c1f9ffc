#pragma once
// The camera of camera type 10: two conversation participants framed by
// authored shots (where between the two the camera and its target lie, how
// far, at which yaw, pitch and field of view, how closely the framing
// follows them). A request can cut or blend from the shot on screen, can be
// checked against walls (trying the other shots of its group), and can add
// a slow drift; each frame the camera is pushed out of obstacles.
#include <cstdint>
#include <memory>

#include "base/Vector.h"
#include "game/camera/CameraController.h"
#include "game/world/References.h"

class CEntity;
class CinematicShotButes;
class CinematicShotGroupButes;

// One shot request.
struct ConvCamParams {
    CEntity* m_pEntity0 = nullptr;  // null keeps the current participant
    CEntity* m_pEntity1 = nullptr;
    int32_t m_BlendMs = 0;  // 0 cuts
    bool m_bSmooth = true;
    bool m_bDrift = false;  // the shot is a drift rate
    bool m_bCheckCollision = true;
    const CinematicShotButes* m_pShot = nullptr;  // null leaves the camera
    const CinematicShotGroupButes* m_pGroup = nullptr;  // null keeps the group
};

// The framing of one shot: its own copy of the shot and where the two
// participants stand now and stood when the shot was requested.
class ConvCamState {
public:
    ConvCamState();
    ~ConvCamState();
    ConvCamState(const ConvCamState&) = delete;
    ConvCamState& operator=(const ConvCamState&) = delete;

    void CalcEntityPositions();
    void SaveOriginalEntityPositions();
    // Participants and positions from other; the shot stays.
    void TakeFraming(const ConvCamState& other);
    void SetShotCopy(const CinematicShotButes& shot);
    CVector Focus(int i, const CinematicShotButes& shot) const;
    CVector OriginalFocus(int i, const CinematicShotButes& shot) const;
    void CalcBaseCamTar(CVector& camera, CVector& target, const CinematicShotButes& shot) const;
    bool HasBoth() const { return m_pEntity[0] != nullptr && m_pEntity[1] != nullptr; }

    std::unique_ptr<CinematicShotButes> m_pShot;  // null until a shot is taken
    CEntityPtr m_pEntity[2];  // not owned; cleared when an entity goes
    CVector m_vecRoot[2], m_vecHead[2], m_vecOrigRoot[2], m_vecOrigHead[2], m_vecForward[2], m_vecOrigForward[2];
};

class ConvCamCtrl : public CameraController {
public:
    ConvCamCtrl();
    ~ConvCamCtrl() override;

    void StartUp() override {}
    void ShutDown() override {}
    void Reset() override { m_bCheckCollision = true; }
    void Switch() override;
    void Update() override;

    bool SetConvShot(const ConvCamParams& p, bool switchCamera, bool resetOnLeave, bool failIfBlocked);
    bool IsActive() const;
    CEntity* GetEntity(int i) const { return (i == 0 || i == 1) ? m_Current.m_pEntity[i].Get() : nullptr; }

    // The shot itself when its camera has a clear view, else the first of
    // the group's that has; with none, null when failIfBlocked, else shot.
    const CinematicShotButes* ValidateShot(ConvCamState& state, const CinematicShotButes* shot,
                                           bool failIfBlocked) const;
    void CalcShot(CVector& camera, CVector& target, CinematicShotButes& working);
    static void CalcDesiredPositions(CVector& camera, CVector& target, const CVector& baseCamera,
                                     const CVector& baseTarget, const CinematicShotButes& shot);
    void CalcActualPositions(const CVector& desiredCamera, const CVector& desiredTarget);
    static bool IsCameraPositionOK(const CVector& camera, const CVector& target);
    // out = wa * a + wb * b, field by field (out may be a or b).
    static void BlendShots(CinematicShotButes& out, const CinematicShotButes& a, const CinematicShotButes& b,
                           float wa, float wb);
    float CalcFactor() const;

    static const CinematicShotGroupButes* HelperGetShotGroup(const char* name);
    static const CinematicShotButes* HelperGetShotFromGroup(const CinematicShotGroupButes* group, int i);
    // The shot of that name under the cinematic shots of the tuning tree.
    static const CinematicShotButes* HelperGetShot(const char* name);
    // The tuning tree was reloaded: the drift rate, group and shot named
    // are gone (the framing keeps its own copies).
    static void ReloadButeCB(void* data);

    const CinematicShotButes* GetCurrentShot() const { return m_pCurrentShot; }
    const CinematicShotButes& GetWorkingShot() const { return *m_pWorkingShot; }
    const CinematicShotGroupButes* GetShotGroup() const { return m_pShotGroup; }
    const CVector& GetCameraPosition() const { return m_vecCamera; }
    const CVector& GetCameraTarget() const { return m_vecTarget; }
    int32_t GetBlendTime() const { return m_BlendMs; }
    int GetPreviousCameraType() const { return m_PreviousCameraType; }

private:
    const CinematicShotButes* ValidateWithGroup(ConvCamState& state, const CinematicShotButes* shot,
                                                const CinematicShotGroupButes* group, bool failIfBlocked) const;

    CVector m_vecCamera;
    CVector m_vecTarget;
    const CinematicShotButes* m_pDriftRate = nullptr;
    std::unique_ptr<CinematicShotButes> m_pDriftOffset;
    std::unique_ptr<CinematicShotButes> m_pWorkingShot;
    const CinematicShotButes* m_pCurrentShot = nullptr;
    ConvCamState m_Previous;
    ConvCamState m_Current;
    int32_t m_BlendStart = 0;
    int32_t m_BlendMs = 0;
    bool m_bSmooth = true;
    const CinematicShotGroupButes* m_pShotGroup = nullptr;
    bool m_bCheckCollision = true;
    int m_PreviousCameraType = 1;
};

// The one conversation camera, set while it exists.
extern ConvCamCtrl* g_pConvCam;
