#include "engine/render/scenegraph/Camera.h"

#include <new>

#include "base/Trace.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/scenegraph/Frame.h"

float CCamera::m_fDefaultViewWindow = 0.7f;
float CCamera::m_aspectRatio = 1.7777778f;
CCamera* CCamera::mspCurrentCamera = nullptr;
CMatrix CCamera::ms_view;

namespace {
constexpr float kDefaultWx = 0.7f;
constexpr float kDefaultWy = 0.7f / 1.7777778f;
}  // namespace

float CCamera::sm_f2dHorizScale = 2.0f * kDefaultWx;
float CCamera::sm_f2dHorizOffset = -kDefaultWx;
float CCamera::sm_f2dVertScale = -2.0f * kDefaultWy;
float CCamera::sm_f2dVertOffset = kDefaultWy;

CCamera::~CCamera() {
    if (mspCurrentCamera == this) mspCurrentCamera = nullptr;
}

void CCamera::Set2dHelpers(float wx, float wy) {
    sm_f2dHorizScale = 2.0f * wx;
    sm_f2dHorizOffset = -wx;
    sm_f2dVertScale = -2.0f * wy;
    sm_f2dVertOffset = wy;
}

CCamera* CCamera::Create() { return new (std::nothrow) CCamera; }

CCamera* CCamera::Create(int, int, bool) {
    CCamera* camera = new (std::nothrow) CCamera;
    if (camera == nullptr) return nullptr;
    camera->m_pFrame = new (std::nothrow) CFrame;
    if (camera->m_pFrame == nullptr) {
        delete camera;
        return nullptr;
    }
    camera->Size(nullptr, m_fDefaultViewWindow, m_aspectRatio);
    return camera;
}

void CCamera::Destroy(CCamera* camera) {
    if (camera == nullptr) return;
    delete camera->m_pFrame;
    camera->m_pFrame = nullptr;
    delete camera;
}

void CCamera::Size(SRect*, float viewWindow, float aspect) {
    const CVector2D window(viewWindow, viewWindow / aspect);
    SetViewWindow(&window);
}

void CCamera::SetViewWindow(const CVector2D* window) {
    m_viewWindow[0] = window->x;
    m_viewWindow[1] = window->y;
}

bool CCamera::BeginUpdate(bool) {
    if (!cGu::HasBegun()) cGu::Begin();

    CMatrix world;
    if (m_pFrame != nullptr) world = m_pFrame->GetLTM();
    // Camera frames look along their at row, their right row pointing to the
    // picture's left; the GPU's view space looks down -z with x to the
    // picture's right. Turning right and at round (a half turn about up)
    // maps one onto the other; turning right and up round instead would
    // look out of the back of the frame, upside down.
    for (int row : {0, 2}) {
        CVector& r = world.Row(row);
        r.x = -r.x;
        r.y = -r.y;
        r.z = -r.z;
    }
    m_view.Invert(&world);
    ms_view = m_view;

    const float n = m_fNearClip, f = m_fFarClip;
    const float wx = m_viewWindow[0], wy = m_viewWindow[1];
    m_projection = Matrix44();
    // A camera not yet sized or clipped keeps zeros where a division would
    // have no meaning.
    m_projection.m[0][0] = wx != 0.0f ? 1.0f / wx : 0.0f;
    m_projection.m[1][1] = wy != 0.0f ? 1.0f / wy : 0.0f;
    const float depth = f - n;
    m_projection.m[2][2] = depth != 0.0f ? -n / depth : 0.0f;
    m_projection.m[2][3] = -1.0f;
    m_projection.m[3][2] = depth != 0.0f ? -f * n / depth : 0.0f;

    Set2dHelpers(wx, wy);
    QvlSetViewMatrix(m_view);
    QvlSetProjectionMatrix(m_projection, QVLPROJ_PERSPECTIVE);
    mspCurrentCamera = this;
    return true;
}

void CCamera::EndUpdate() { mspCurrentCamera = nullptr; }

void CCamera::ShowRaster() {
    MARROWFEN_TRACE("CCamera::ShowRaster");
    if (cGu::HasBegun()) cGu::End();
}

CCamera* CameraCreate(int width, int height, bool flag) {
    MARROWFEN_TRACE("CameraCreate", width, height);
    return CCamera::Create(width, height, flag);
}

void CameraSize(CCamera* camera, SRect* rect, float viewWindow, float aspect) {
    if (camera == nullptr) return;
    camera->Size(rect, viewWindow, aspect);
}

void CameraDestroy(CCamera* camera) { CCamera::Destroy(camera); }
