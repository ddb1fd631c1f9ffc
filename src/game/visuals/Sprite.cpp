/*
 * Projects world points to positions on the physical screen and draws flat quads there, plus rings
 * in 3D. The two coordinate functions share a hidden result with the sprite functions: they set
 * the renderer's 2D drawing depth, and drawing a quad resets it to 0 afterwards. A caller
 * therefore projects a point and draws its sprite before going on to the next, since the z passed
 * to a sprite function does not set that depth. The ring function works apart from this, through
 * the immediate 3D renderer.
 */
#include "game/visuals/Sprite.h"

#include <algorithm>
#include <cmath>

#include "base/Matrix.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/core/CameraService.h"
#include "host/gx/GX.h"

namespace Sprite {

namespace {

struct ViewPoint {
    float vx, vy, vz;  // view space
    float depth;       // -vz, in front of the camera when positive
};

// The view matrix is three rows of four, with the translation in the last column. The camera looks
// along negative z, hence the sign change for depth.
ViewPoint ToView(const CVector& p) {
    const Mtx& m = *QvlGetViewMatrix();
    ViewPoint v;
    v.vx = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
    v.vy = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
    v.vz = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
    v.depth = -v.vz;
    return v;
}

// The scene camera's clip distances; the camera service's while no scene
// camera is drawing.
void ClipDistances(float* nearClip, float* farClip) {
    if (const CCamera* camera = CCamera::mspCurrentCamera) {
        *nearClip = camera->m_fNearClip;
        *farClip = camera->m_fFarClip;
        return;
    }
    *nearClip = CameraService().NearClip();
    *farClip = CameraService().FarClip();
}

// The point on the physical screen and its depth after the viewport.
void Project(const CVector& p, float* x, float* y, float* z) {
    float projection[7];
    // GX fills this with left, top, width, height, near and far, in that order.
    float viewport[6];
    GXGetProjectionv(projection);
    GXGetViewportv(viewport);
    const float width = float(PHYSICAL_SCREEN_WIDTH), height = float(PHYSICAL_SCREEN_HEIGHT);
    // A frame not set up yet draws on the physical screen itself.
    if (!(viewport[2] > 0.0f) || !(viewport[3] > 0.0f)) {
        // The negated tests that lead here also catch NaN sizes. The replacement has a depth range
        // of 0 to 1 and makes the rescaling below an identity.
        viewport[0] = viewport[1] = 0.0f;
        viewport[2] = width;
        viewport[3] = height;
        viewport[4] = 0.0f;
        viewport[5] = 1.0f;
    }
    float sx = 0.0f, sy = 0.0f;
    // The result is in viewport pixels. In a viewport 1280 wide starting at 0, an sx of 640
    // becomes 320 on a 640-wide physical screen.
    GXProject(p.x, p.y, p.z, *QvlGetViewMatrix(), projection, viewport, &sx, &sy, z);
    // The output frame may be larger than the physical screen the callers
    // lay their sprites out on.
    *x = (sx - viewport[0]) * width / viewport[2];
    *y = (sy - viewport[1]) * height / viewport[3];
}

// A field of view of 70 degrees is neutral, and 35 doubles the size. On a 640 by 480 screen, a
// unit at depth 10 and 70 degrees measures 64 by 48 pixels. Callers pass a depth that has already
// passed the near clip test, so it is not zero.
void Scales(float depth, float* widthScale, float* heightScale) {
    const float fov = CameraService().FieldOfView();
    const float zoom = fov > 0.0f ? 70.0f / fov : 1.0f;
    const float inv = std::min(1.0f, 1.0f / depth);
    *widthScale = inv * float(PHYSICAL_SCREEN_WIDTH) * zoom;
    *heightScale = inv * float(PHYSICAL_SCREEN_HEIGHT) * zoom;
}

void Corner(float x, float y, float u, float v, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    NrRenderer::DrawVertex2dSetAll(x / float(PHYSICAL_SCREEN_WIDTH), y / float(PHYSICAL_SCREEN_HEIGHT), u, v, r, g, b,
                                   a, true);
}

// An intensity of 256 leaves the channel as it is. Larger ones can overshoot, as 200 * 512 >> 8 =
// 400, which is clamped to 255; negative ones give 0.
uint8_t Lit(uint8_t channel, int intensity) {
    return uint8_t(std::clamp((int(channel) * intensity) >> 8, 0, 255));
}

// One quad of four screen corners, (-,-), (+,-), (+,+), (-,+) in texture
// order, in the screen-space bracket at depth z.
void Quad(const float xs[4], const float ys[4], float z, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    static const float kU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    static const float kV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    (void)z;
    QvlScreenSpaceBegin();
    NrRenderer::DrawQuad2dBegin(RenderStates::m_pCurTexture, true);
    for (int i = 0; i < 4; ++i) Corner(xs[i], ys[i], kU[i], kV[i], r, g, b, a);
    NrRenderer::DrawQuad2dEnd(0, 0);
    QvlScreenSpaceEnd();
    // Later 2D drawing would otherwise inherit the depth set for this sprite.
    NrRenderer::Draw2dSetZ(0.0f, nullptr);
}

}  // namespace

bool CalcScreenCoordsNo2DClipping(const CVector& in, CVector* out, float* widthScale, float* heightScale,
                                  const CTexture* texture, float depthBias) {
    const ViewPoint v = ToView(in);
    float nearClip = 0.0f, farClip = 0.0f;
    ClipDistances(&nearClip, &farClip);
    // On this early return the outputs and the renderer's drawing depth stay as they were, so
    // callers must not use them.
    if (v.depth <= nearClip + 1.0f || v.depth >= farClip) return false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Project(in, &x, &y, &z);
    // The drawing depth of the (pulled-in) point under the camera's
    // projection.
    float clipZ = z - 1.0f;
    if (const CCamera* camera = CCamera::mspCurrentCamera) {
        // Nearer points have a larger view z, so a positive bias brings the depth forward: at
        // depth 10 a bias of 2 turns -10 into -8. Screen position and scales still come from the
        // unbiased point.
        const float vz = v.vz + (texture != nullptr ? depthBias : 0.0f);
        const Matrix44& m = camera->m_projection;
        // The point is multiplied as a row vector, and only the z and w columns are needed for a
        // depth. A zero w keeps the fallback taken from the viewport depth.
        const float cz = v.vx * m.m[0][2] + v.vy * m.m[1][2] + vz * m.m[2][2] + m.m[3][2];
        const float cw = v.vx * m.m[0][3] + v.vy * m.m[1][3] + vz * m.m[2][3] + m.m[3][3];
        if (cw != 0.0f) clipZ = cz / cw;
    }
    NrRenderer::Draw2dSetZ(clipZ, nullptr);
    *out = CVector(x, y, v.depth);
    Scales(v.depth, widthScale, heightScale);
    return true;
}

bool CalcScreenCoords(const CVector& in, CVector* out, float* widthScale, float* heightScale, bool, float marginX,
                      float marginY, bool) {
    const ViewPoint v = ToView(in);
    float nearClip = 0.0f, farClip = 0.0f;
    ClipDistances(&nearClip, &farClip);
    if (v.depth <= nearClip + 1.0f || v.depth >= farClip) return false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Project(in, &x, &y, &z);
    // With a viewport depth range of 0 to 1, subtracting 1 gives a drawing depth from -1 to 0.
    NrRenderer::Draw2dSetZ(z - 1.0f, nullptr);
    *out = CVector(x, y, v.depth);
    Scales(v.depth, widthScale, heightScale);
    // From here on the outputs and drawing depth are already set, even if the edge test returns
    // false. With a width scale of 64 and a margin of 2, the point may lie 1.5 * 2 * 64 = 192
    // pixels outside.
    const float mx = 1.5f * marginX * *widthScale;
    const float my = 1.5f * marginY * *heightScale;
    return !(x < -mx || x >= float(PHYSICAL_SCREEN_WIDTH) + mx || y < -my || y >= float(PHYSICAL_SCREEN_HEIGHT) + my);
}

float CalcHorizonCoords() {
    return float(PHYSICAL_SCREEN_HEIGHT) * (0.5f + CameraService().Matrix().forward.z);
}

void RenderOneXLUSprite(float x, float y, float z, float halfWidth, float halfHeight, uint8_t red, uint8_t green,
                        uint8_t blue, int16_t intensity, uint8_t alpha) {
    const float w = halfWidth * CSprite2d::s_gPhysical_Inverse_PAR_y;
    const float h = halfHeight * CSprite2d::s_gPhysical_Inverse_PAR_x;
    const float maxX = float(PHYSICAL_SCREEN_WIDTH) + 1400.0f, maxY = float(PHYSICAL_SCREEN_HEIGHT) + 1400.0f;
    // Corners are held within 1400 pixels of the screen, so a quad wholly beyond that collapses to
    // no area. Texture coordinates are not adjusted, so a clamped sprite shows its texture
    // squeezed.
    const float x0 = std::clamp(x - w, -1400.0f, maxX), x1 = std::clamp(x + w, -1400.0f, maxX);
    const float y0 = std::clamp(y - h, -1400.0f, maxY), y1 = std::clamp(y + h, -1400.0f, maxY);
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    Quad(xs, ys, z, Lit(red, intensity), Lit(green, intensity), Lit(blue, intensity), alpha);
}

void RenderOneXLUSprite_Rotate_Aspect(float x, float y, float z, float halfWidth, float halfHeight, uint8_t red,
                                      uint8_t green, uint8_t blue, int16_t intensity, float, uint8_t alpha) {
    if (z < 1.3f) return;
    if (z < 2.3f) {
        // Colour and intensity are both scaled, so the brightness falls with the square of the
        // fade: at z 1.8 the factor is 127 / 256 and about a quarter remains. Alpha is left alone.
        const int fade = int(255.0f * (z - 1.3f));
        red = uint8_t(red * fade / 256);
        green = uint8_t(green * fade / 256);
        blue = uint8_t(blue * fade / 256);
        intensity = int16_t(intensity * fade / 256);
    }
    RenderOneXLUSprite(x, y, z, halfWidth, halfHeight, red, green, blue, intensity, alpha);
}

void RenderOneXLUSprite_Rotate_Dimension(float x, float y, float z, float halfWidth, float halfHeight, uint8_t red,
                                         uint8_t green, uint8_t blue, int16_t intensity, float rotation,
                                         uint8_t alpha) {
    // The pixel aspect correction is applied before turning. With y pointing down the screen, a
    // positive angle turns the quad anticlockwise: at a quarter turn its right edge points up.
    const float c = std::cos(rotation), s = std::sin(rotation);
    const float w = halfWidth * CSprite2d::s_gPhysical_Inverse_PAR_y;
    const float h = halfHeight * CSprite2d::s_gPhysical_Inverse_PAR_x;
    // Corners (-,-), (+,-), (+,+), (-,+) of the unturned quad.
    const float xs[4] = {x - c * w - s * h, x + c * w - s * h, x + c * w + s * h, x - c * w + s * h};
    const float ys[4] = {y - c * h + s * w, y - c * h - s * w, y + c * h - s * w, y + c * h + s * w};
    Quad(xs, ys, z, Lit(red, intensity), Lit(green, intensity), Lit(blue, intensity), alpha);
}

void RenderDonut(const CMatrix* matrix, const CRGBA& colour, float radiusA, float radiusB, float degrees,
                 int segments, bool centred) {
    if (segments < 1 || !(degrees > 0.0f)) return;
    // One strip must fit one batch of the immediate renderer.
    segments = std::min(segments, int(NrRenderer::kMaxVertices / 2) - 1);
    constexpr float kPi = 3.1415927f;
    const float arc = kPi * degrees / 180.0f;
    // There are segments + 1 pairs of vertices, which is why the cap above takes one off half the
    // batch size.
    const float step = arc / float(segments);
    // A centred arc of 90 degrees starts at 135 and ends at 225, with its middle at 180.
    const float start = centred ? (2.0f * kPi - arc) * 0.5f : 0.0f;
    NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRISTRIP;
    NrRenderer::DrawPrimitive3dBegin(nullptr, matrix, 0);
    for (int i = 0; i <= segments; ++i) {
        const float a = start + float(i) * step;
        const float c = std::cos(a), s = std::sin(a);
        NrRenderer::DrawVertex3dSetAll(radiusA * c, radiusA * s, 0.0f, 0.0f, 0.0f, colour.red, colour.green,
                                       colour.blue, colour.alpha);
        NrRenderer::DrawVertex3dSetAll(radiusB * c, radiusB * s, 0.0f, 0.0f, 0.0f, colour.red, colour.green,
                                       colour.blue, colour.alpha);
    }
    NrRenderer::DrawPrimitive3dEnd();
    // The primitive type is shared renderer state, so it is put back to a triangle list once the
    // strip has been drawn.
    NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRILIST;
    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
}

}  // namespace Sprite
