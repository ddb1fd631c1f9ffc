/*
 * Collects small lamps during a frame and draws them as untextured shapes in plain colours.
 * RegisterOne filters by count and distance and stores that distance; Render turns each entry's
 * type into a colour, a shape and, through Alpha, an opacity, then empties the list. Lights must
 * be registered again before each Render, with the camera already in place, as the stored distance
 * is not worked out again.
 */
#include "game/visuals/BrightLights.h"

#include <algorithm>

#include "game/visuals/VisualRandom.h"
#include "base/Trace.h"
#include "engine/render/Im3DBuffer.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "game/core/CameraService.h"

namespace {

constexpr float kLightTrafficUp[6] = {0.162f, 0.162f, 0.0f, -0.162f, -0.162f, 0.0f};
constexpr float kLightTrafficSide[6] = {-0.09f, 0.09f, 0.162f, 0.09f, -0.09f, -0.162f};
// Four triangles that fill the six-point outline shared by the traffic and siren shapes.
constexpr uint16_t kLightFanIndices[12] = {0, 1, 5, 1, 2, 3, 1, 3, 4, 1, 4, 5};
constexpr float kLightSirenSide[6] = {-0.04f, 0.04f, 0.06f, 0.04f, -0.04f, -0.06f};
constexpr float kLightSirenUp[6] = {0.06f, 0.06f, 0.0f, -0.06f, -0.06f, 0.0f};
constexpr uint16_t kLightCubeIndices[36] = {0, 2, 1, 1, 2, 3, 3, 5, 1, 3, 7, 5, 2, 7, 3, 2, 6, 7,
                                       4, 0, 1, 4, 1, 5, 6, 0, 4, 6, 2, 0, 6, 5, 7, 6, 4, 5};
// A corner's number gives its signs: bit 0 set means plus side, bit 1 set minus front, bit 2 set
// minus up. kLightCubeIndices relies on this order.
constexpr float kLightSideSign[8] = {-1, 1, -1, 1, -1, 1, -1, 1};
constexpr float kLightFrontSign[8] = {1, 1, -1, -1, 1, 1, -1, -1};
constexpr float kLightUpSign[8] = {1, 1, 1, 1, -1, -1, -1, -1};

// Half extents (side, front, up) of the lamp boxes: long, small, big, tall.
constexpr float kLightBoxes[4][3] = {{0.2f, 0.1f, 0.1f}, {0.08f, 0.08f, 0.08f}, {0.15f, 0.15f, 0.15f}, {0.08f, 0.08f, 0.2f}};

// A draw of 0 gives -0.01 and one of 2000 gives 0.01, so a lamp shakes by up to a hundredth of a
// unit on each axis.
float LightJitter() { return float(visuals::VisualRandom() % 2001) / 100000.0f - 0.01f; }

// Callers pass indices counted from 0; first moves them to where this shape's vertices begin. If
// StartStoring fails, the shape is left out.
void LightStore(const CVector* p, int n, const uint16_t* tris, int numIndices, uint8_t r, uint8_t g, uint8_t b,
           uint8_t a) {
    uint16_t* idx = nullptr;
    _tag_Wii_Unlit3DVertex* vtx = nullptr;
    int first = 0;
    if (!RenderBuffer::StartStoring(numIndices, n, &idx, &vtx, &first)) return;
    for (int i = 0; i < n; ++i) vtx[i] = _tag_Wii_Unlit3DVertex{p[i].x, p[i].y, p[i].z, r, g, b, a, 0.0f, 0.0f};
    for (int i = 0; i < numIndices; ++i) idx[i] = static_cast<uint16_t>(first + tris[i]);
    RenderBuffer::StopStoring();
}

}  // namespace

void CBrightLights::RegisterOne(const CVector& position, const CVector& up, const CVector& side, const CVector& front,
                                uint8_t type, uint8_t red, uint8_t green, uint8_t blue) {
    MARROWFEN_TRACE("CBrightLights::RegisterOne", type);
    // The first 32 in range win: a nearer light registered later does not push out a farther one.
    if (NumBrightLights >= kMaxLights) return;
    const float d = (position - CameraService().Position()).Magnitude();
    if (d > kMaxDistance) return;
    CBrightLight& l = aBrightLights[NumBrightLights++];
    l.m_pos = position;
    l.m_up = up, l.m_side = side, l.m_front = front;
    l.m_camDist = d;
    l.m_type = type;
    l.m_red = red, l.m_green = green, l.m_blue = blue;
}

int CBrightLights::Alpha(int type, float d) {
    // Types 4 to 11 grow fainter close up: 64 at 20 units, 1 at 0. All types fade out between 45
    // and 60, so 52.5 gives 127.
    if (type >= 4 && type <= 11 && d < 40.0f) return int(1.0f + 254.0f * (d / 40.0f) * (d / 40.0f));
    if (d < 45.0f) return 255;
    return int(std::max(0.0f, 255.0f * (60.0f - d) / 15.0f));
}

void CBrightLights::Render() {
    if (NumBrightLights == 0) return;
    NrRenderer::PushAndSetRenderState(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA);
    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
    const CMatrix& cam = CameraService().Matrix();
    RenderBuffer::Begin();
    for (int i = 0; i < NumBrightLights; ++i) {
        const CBrightLight& l = aBrightLights[i];
        // From 0 to 51, drawn anew for each light, so the weak channels flicker slightly.
        const uint8_t x = uint8_t(0.2f * float(visuals::VisualRandom() & 255));
        uint8_t r = 255, g = 255, b = 255;
        switch (l.m_type) {
            case 1: r = x, g = 255, b = x; break;
            case 2: r = 255, g = 128, b = x; break;
            case 3: case 8: case 9: case 10: case 11: r = 255, g = x, b = x; break;
            case 12: r = l.m_red, g = l.m_green, b = l.m_blue; break;
            default: break;
        }
        const uint8_t a = uint8_t(Alpha(l.m_type, l.m_camDist));
        CVector p[8];
        if (l.m_type >= 1 && l.m_type <= 3) {
            for (int k = 0; k < 6; ++k) p[k] = l.m_pos + l.m_up * kLightTrafficUp[k] + l.m_side * kLightTrafficSide[k];
            LightStore(p, 6, kLightFanIndices, 12, r, g, b, a);
        } else if (l.m_type >= 4 && l.m_type <= 11) {
            // Types 4 to 7 take the four boxes in order in white, and 8 to 11 take them again in
            // red: type 9 gives (9 - 4) % 4 = 1, the small box.
            const float* box = kLightBoxes[(l.m_type - 4) % 4];
            const CVector at = l.m_pos + CVector(LightJitter(), LightJitter(), LightJitter());
            for (int k = 0; k < 8; ++k)
                p[k] = at + l.m_up * (kLightUpSign[k] * box[2]) + l.m_side * (kLightSideSign[k] * box[0]) +
                       l.m_front * (kLightFrontSign[k] * box[1]);
            LightStore(p, 8, kLightCubeIndices, 36, r, g, b, a);
        } else if (l.m_type == 12) {
            // Built on the camera's axes, so a siren faces the viewer whatever axes it was
            // registered with.
            for (int k = 0; k < 6; ++k) p[k] = l.m_pos + cam.right * kLightSirenSide[k] + cam.up * kLightSirenUp[k];
            LightStore(p, 6, kLightFanIndices, 12, r, g, b, a);
        }
    }
    RenderBuffer::End();
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    NrRenderer::PopRenderState();
    NrRenderer::RenderStateSetBlendDefault();
    NumBrightLights = 0;
}
