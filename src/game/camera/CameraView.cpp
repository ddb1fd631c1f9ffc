// The camera manager's view: the render frame, the heading, the frustum and
// its visibility test, the projection to the screen, the aspect ratio and the
// wide-screen borders.
#include <cmath>

#include "base/Maths.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/CameraManager.h"
#include "game/tuning/PedButes.h"
#include "host/gx/GX.h"

namespace {
constexpr float kDegreesToRadians = 0.0174533f;
constexpr float kBorderHeight = 50.0f;
// Progress added per draw, not per second: a full slide takes seven draws, the last one capped at
// 1.
constexpr float kBorderStep = 0.15f;
}  // namespace

// Falls back to the manager's own matrix when there is no camera or the camera has no frame, so
// callers can write without a test. Fetch it afresh after SetQvlCamera, which can change which
// matrix this is.
CMatrix& CameraManager::FrameMatrix() {
    CFrame* frame = m_pQvlCamera != nullptr ? m_pQvlCamera->GetFrame() : nullptr;
    return frame != nullptr ? frame->GetLocal() : m_OwnFrame;
}

void CameraManager::CommitFrame() {
    CFrame* frame = m_pQvlCamera != nullptr ? m_pQvlCamera->GetFrame() : nullptr;
    if (frame != nullptr) frame->UpdateElements();
    SyncView();
}

void CameraManager::SyncView() {
    // The frame is in render order and the records in game order, so this is a conversion and not
    // a plain copy.
    CameraBlendInfo::SaveMatrix(&m_cameraMatrix, FrameMatrix());
    m_vecPosition = m_cameraMatrix.pos;
}

const CMatrix& CameraManager::GetGameCamMatrix() const {
    static CMatrix s_Matrix;
    // While the debug camera renders, m_cameraMatrix is not the game's view, so the saved one is
    // returned.
    if (m_Debug.m_Mode != CAMERA_NONE) return m_Debug.m_GameMatrix;
    // The static copy is shared: a later call overwrites what an earlier caller still refers to.
    s_Matrix = m_cameraMatrix;
    return s_Matrix;
}

void CameraManager::UpdateHeading() {
    const CVector& at = FrameMatrix().up;  // the render frame's at row
    m_fHeading = CMaths::ATan2(at.x, at.y);
}

// CommitFrame does not do this, so call it after the frame has moved; IsSphereVisible culls with
// the stored inverse.
void CameraManager::UpdateInverseMatrix() { m_InverseCameraMatrix = Invert(FrameMatrix()); }

void CameraManager::SetQvlCamera(CCamera* camera) {
    const bool changed = camera != m_pQvlCamera;
    m_pQvlCamera = camera;
    if (camera == nullptr) return;
    // A clip distance that is zero or negative is ignored and the manager keeps its present one.
    m_fNearClip = camera->m_fNearClip > 0.0f ? camera->m_fNearClip : m_fNearClip;
    m_fFarClip = camera->m_fFarClip > 0.0f ? camera->m_fFarClip : m_fFarClip;
    UpdateViewMatrix();
    if (changed && camera->GetFrame() != nullptr) SyncView();
}

void CameraManager::UpdateViewMatrix() {
    if (m_pQvlCamera != nullptr) m_ViewMatrix = m_pQvlCamera->GetViewMatrix();
}

void CameraManager::SetTransform(const CVector& pos, const CVector& lookAt) {
    CMatrix& frame = FrameMatrix();
    CVector dir = lookAt - pos;
    if (dir.Magnitude() > 0.0f) dir.Normalize();
    else dir = frame.up;  // the at row: keep looking the same way
    // Crossing with world up gives the sideways axis. Close to vertical that product shrinks
    // towards zero, so the y axis stands in.
    const CVector r = std::fabs(dir.z) < 0.999f ? CrossProduct(dir, CVector(0.0f, 0.0f, 1.0f))
                                                : CrossProduct(dir, CVector(0.0f, 1.0f, 0.0f));
    const CVector u = CrossProduct(r, dir);
    // The first row points to the camera's left. Looking along +y, r is (1, 0, 0), the row stored
    // is (-1, 0, 0) and u is (0, 0, 1).
    frame.right = r * -1.0f;
    frame.forward = u;  // the up row
    frame.up = dir;     // the at row
    frame.pos = pos;
    CommitFrame();
}

void CameraManager::SetTransform(const CVector& pos, float heading, float pitch) {
    // Heading 0 looks along -y and a quarter turn (pi/2) along +x; positive pitch looks up.
    const CVector look(std::cos(pitch) * std::sin(heading), -std::cos(pitch) * std::cos(heading), std::sin(pitch));
    SetTransform(pos, pos + look);
}

void CameraManager::UpdateFrustum() {
    // The field of view is the full horizontal angle. At 60 degrees h is 30, and the right plane's
    // normal becomes (0.866, 0, -0.5), pointing out of the view.
    const float h = GetFOV() * kDegreesToRadians * 0.5f;
    m_Frustum.m_Planes[0] = CVector(std::cos(h), 0.0f, -std::sin(h));
    m_Frustum.m_Planes[1] = CVector(-std::cos(h), 0.0f, -std::sin(h));
    // The vertical half-angle of a picture whose width is aspect times its
    // height.
    const float v = std::atan(std::tan(h) / GetAspectRatio());
    // At 60 degrees and 4:3, tan(v) is 0.577 / 1.333 = 0.433, so v is about 23.4 degrees.
    m_Frustum.m_Planes[2] = CVector(0.0f, -std::cos(v), -std::sin(v));
    m_Frustum.m_Planes[3] = CVector(0.0f, std::cos(v), -std::sin(v));
    // The same side planes in the game-order camera space (y depth, z up).
    m_sidePlaneNormals[0] = CVector(std::cos(h), -std::sin(h), 0.0f);
    m_sidePlaneNormals[1] = CVector(-std::cos(h), -std::sin(h), 0.0f);
}

bool CameraManager::IsSphereVisible(const CVector& centre, float radius) const {
    // Without a render camera there is no picture to cull for.
    if (m_pQvlCamera == nullptr) return true;
    // The answer is only as fresh as the last UpdateInverseMatrix and UpdateFrustum.
    const CVector c = Multiply4x3(m_InverseCameraMatrix, centre);
    // A sphere that straddles the near or far plane is kept. With near 0.9 and radius 2, a centre
    // at depth -1 passes and one at -1.5 does not.
    if (c.z + radius < m_fNearClip || c.z - radius > m_fFarClip) return false;
    // The normals point outwards, so a distance above the radius means wholly outside. The test
    // errs towards visible: a sphere just beyond a corner can pass all four planes.
    for (const CVector& plane : m_Frustum.m_Planes)
        if (DotProduct(c, plane) > radius) return false;
    return true;
}

bool CameraManager::WorldToScreen(const CVector& world, CVector* out, bool) const {
    const CVector p = Multiply4x3(m_ViewMatrix, world);
    // View space looks down -z, so depth is the negated z. Points at or before the near plane are
    // refused here, since projecting a point behind the camera would give a mirrored position.
    const float depth = -p.z;
    if (depth <= m_fNearClip) return false;
    float projection[7], viewport[6];
    // Uses the projection and viewport GX holds at the time of the call, so a 2D projection loaded
    // just before would give wrong positions.
    GXGetProjectionv(projection);
    GXGetViewportv(viewport);
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    GXProject(world.x, world.y, world.z, *QvlGetViewMatrix(), projection, viewport, &sx, &sy, &sz);
    // Written as a negated range test so that NaN coordinates fail as well; out is left untouched
    // on every false return.
    if (!(sx >= 0.0f && sx <= viewport[2] && sy >= 0.0f && sy <= viewport[3])) return false;
    *out = CVector(sx, sy, depth);
    return true;
}

float CameraManager::GetAspectRatio() const {
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    float w = 4.0f, h = 3.0f;
    if (butes != nullptr) {
        const bool wide = GetCameraHooks().WideScreen();
        w = wide ? butes->m_fWideAspectWidth : butes->m_fNormalAspectWidth;
        h = wide ? butes->m_fWideAspectHeight : butes->m_fNormalAspectHeight;
    } else if (GetCameraHooks().WideScreen()) {
        w = 16.0f;
        h = 9.0f;
    }
    // A record with a zero or broken height keeps the plain screen's shape.
    if (!(h > 0.0f) || !(w > 0.0f) || !std::isfinite(w / h)) return 4.0f / 3.0f;
    return w / h;
}

bool CameraManager::RenderWideScreen() const {
    // The second condition keeps the borders drawn while they slide out, after the mode is already
    // off. A wide-screen display gets none.
    return (m_bBorderMode || m_bBorderMode != m_bBorderShown) && !GetCameraHooks().WideScreen();
}

void CameraManager::RenderWideScreenBorders() {
    float height = kBorderHeight;
    if (m_bBorderMode != m_bBorderShown) {
        m_fBorderProgress = std::fmin(m_fBorderProgress + kBorderStep, 1.0f);
        // Opening, the first draw after a start at 0 is 7.5 high; closing, it is 42.5.
        height = m_bBorderShown ? kBorderHeight * (1.0f - m_fBorderProgress) : kBorderHeight * m_fBorderProgress;
        // Ends the slide. After closing, both flags are false and RenderWideScreen stops asking
        // for borders.
        if (m_fBorderProgress >= 1.0f) m_bBorderShown = m_bBorderMode;
    }
    const CRGBA black(0, 0, 0, 255);
    const float w = float(SCREEN_WIDTH), screenH = float(SCREEN_HEIGHT);
    CSprite2d::DrawRect(0.0f, 0.0f, w, height, nullptr, black, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    CSprite2d::DrawRect(0.0f, screenH - height, w, screenH, nullptr, black, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

void CameraManager::SetNearClip(float distance) {
    m_fNearClip = distance;
    if (m_pQvlCamera != nullptr) m_pQvlCamera->m_fNearClip = distance;
}

void CameraManager::SetFogDistance(float distance) {
    m_fFogDistance = distance;
    QvlRenderStateSet(QVLRS_FOGSTART, &distance);
    // The fog start is stored and sent even without a render camera; only the clip planes need
    // one.
    if (m_pQvlCamera == nullptr) return;
    // Copied to locals because the render states are passed by address.
    float nearClip = m_pQvlCamera->m_fNearClip, farClip = m_pQvlCamera->m_fFarClip;
    QvlRenderStateSet(QVLRS_NEARPLANE, &nearClip);
    QvlRenderStateSet(QVLRS_FARPLANE, &farClip);
}
