/*
 * Runs a fixed table of haze sources and draws their particles as shifted patches of the screen.
 * Callers add a source and keep its index to change or remove it; the update moves the particles,
 * projects each to a screen rectangle and draws it. A nonzero particle count marks a slot as used,
 * and m_iLHTableEntries must always match the number of such slots, since the update relies on it
 * to stop early.
 */
#include "game/visuals/ScreenParticles.h"

#include <algorithm>
#include <cmath>

#include "game/visuals/VisualRandom.h"
#include "base/Trace.h"
#include "engine/render/device/ColourRamp.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/CameraService.h"
#include "game/visuals/ChannelFilter.h"
#include "host/gx/GX.h"

namespace {

constexpr float kHazeScreenWidth = 640.0f;
constexpr float kHazeScreenHeight = 480.0f;
constexpr float kHazeShift = 0.003f;

bool s_hazeCopied = false;

}  // namespace

// The random factor runs from 8/23 to 1, so particles don't move in step. The cap at the range
// keeps the first step along a unit direction from overshooting it.
float CScreenParticles::NewSpeed(const LHTABLE& e) {
    return std::min(e.range, e.intensity * float(8 + (visuals::VisualRandom() & 15)) / 23.0f);
}

int CScreenParticles::LocalizedHeatHazeTableAddEntry(const CVector& origin, const CVector& direction, float range,
                                                     float intensity) {
    MARROWFEN_TRACE("CScreenParticles::LocalizedHeatHazeTableAddEntry", range);
    for (int i = 0; i < kHeatHazeEntries; ++i) {
        LHTABLE& e = m_pLHTable[i];
        if (e.count != 0) continue;
        e = LHTABLE{};
        e.origin = origin;
        e.direction = direction;
        const float m = e.direction.Magnitude();
        if (m > 0.0f) e.direction = e.direction * (1.0f / m);
        // Scatter is widest across the direction: for (0, 0, 1) it is (2, 2, 0), so the particles
        // shake sideways and not along their path.
        e.spread = CVector(2.0f * (1.0f - std::fabs(direction.x)), 2.0f * (1.0f - std::fabs(direction.y)),
                           2.0f * (1.0f - std::fabs(direction.z)));
        e.range = range;
        e.intensity = intensity;
        // Intensity 0.1 gives 2, raised to 4; 0.25 gives 5; 0.5 and above give 10. The lower bound
        // also keeps a weak source from looking like a free slot. Later intensity changes leave
        // the count alone.
        e.count = std::clamp(int(20.0f * intensity), 4, kMaxParticles);
        for (int p = 0; p < e.count; ++p) {
            e.position[p] = origin;
            e.speed[p] = NewSpeed(e);
        }
        ++m_iLHTableEntries;
        return i;
    }
    return -1;
}

void CScreenParticles::LocalizedHeatHazeTableRemoveEntry(int index) {
    MARROWFEN_TRACE("CScreenParticles::LocalizedHeatHazeTableRemoveEntry", index);
    // The count test keeps a second removal from lowering the total twice. A freed index goes to a
    // later source, so its old holder must drop it.
    if (index < 0 || index >= kHeatHazeEntries || m_pLHTable[index].count == 0) return;
    m_pLHTable[index].count = 0;
    --m_iLHTableEntries;
}

void CScreenParticles::LocalizedHeatHazeTableSetIntensity(int index, float intensity) {
    if (index >= 0 && index < kHeatHazeEntries && m_pLHTable[index].count != 0) m_pLHTable[index].intensity = intensity;
}

void CScreenParticles::LocalizedHeatHazeTableRemoveAllEntries() {
    for (LHTABLE& e : m_pLHTable) e.count = 0;
    m_iLHTableEntries = 0;
}

bool CScreenParticles::ScreenClipProject(const CVector& point, float size, float* x, float* y, float* w, float* h) {
    const ICameraService& camera = CameraService();
    const CVector rel = point - camera.Position();
    const float depth = DotProduct(rel, camera.Forward());
    // The depth is divided by below, so points at or before the near plane end here; written this
    // way the test rejects NaN too.
    if (!(depth > camera.NearClip())) return false;
    // The view's half height at unit depth, from the horizontal angle over
    // the 4:3 screen.
    const float halfWidth = std::tan(camera.FieldOfView() * 3.14159265f / 360.0f);
    const float halfHeight = halfWidth * (kHazeScreenHeight / kHazeScreenWidth);
    float cx = 0.0f, cy = 0.0f;
    if (!camera.ProjectToScreen(point, kHazeScreenWidth, kHazeScreenHeight, &cx, &cy)) return false;
    // At a 90 degree field of view halfHeight is 0.75, so size 1 at depth 4 covers 0.25 * 240 /
    // 0.75 = 80 pixels.
    float sh = size / depth * (kHazeScreenHeight * 0.5f) / halfHeight;
    float sw = sh;
    float left = cx - sw * 0.5f, top = cy - sh * 0.5f;
    // What sticks out at the left or top is cut from the size: left -10 with width 80 becomes 0
    // and 70. The right and bottom aren't trimmed.
    if (left < 0.0f) sw += left, left = 0.0f;
    if (top < 0.0f) sh += top, top = 0.0f;
    if (sw <= 0.0f || sh <= 0.0f || left >= kHazeScreenWidth || top >= kHazeScreenHeight) return false;
    *x = left, *y = top, *w = sw, *h = sh;
    return true;
}

void CScreenParticles::LocalizedHeatHazeDraw(const CVector& position, float size) {
    float x, y, w, h;
    if (!ScreenClipProject(position, size, &x, &y, &w, &h)) return;
    // The top stays where it is, so the patch grows downwards only.
    h *= 1.5f;
    const float u0 = x / kHazeScreenWidth, v0 = y / kHazeScreenHeight;
    const float u1 = (x + w) / kHazeScreenWidth, v1 = (y + h) / kHazeScreenHeight;
    // The quad stays in place while its texture coordinates move by 0.003, about 1.9 pixels across
    // and 1.4 down; that offset is the visible distortion.
    const float uv[4][2] = {{u0 + kHazeShift, v0 + kHazeShift}, {u1 + kHazeShift, v0 + kHazeShift}, {u1 + kHazeShift, v1 + kHazeShift},
                            {u0 + kHazeShift, v1 + kHazeShift}};
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    GXLoadTexObj(&ColourRamp::mDownSampleTexObj, GX_TEXMAP0);
    if (CTexture* mask = CChannelFilter::m_pScreenFilterMaskTex[0]) GXLoadTexObj(mask->GetTexObj(0), GX_TEXMAP1);
    NrRenderer::DrawQuad2dBegin(nullptr, false);
    NrRenderer::DrawQuad2dSetAll(u0, v0, u1 - u0, v1 - v0, uv, white);
    NrRenderer::DrawQuad2dEnd(3, 3);
}

void CScreenParticles::LocalizedHeatHazeTableUpdate() {
    ms_nDrawnLastFrame = 0;
    s_hazeCopied = false;
    if (m_iLHTableEntries == 0) return;
    int visited = 0;
    for (int i = 0; i < kHeatHazeEntries && visited < m_iLHTableEntries; ++i) {
        LHTABLE& e = m_pLHTable[i];
        if (e.count == 0) continue;
        ++visited;
        // Sources beyond the fourth visible one are neither moved nor drawn; lower slots win.
        if (ms_nDrawnLastFrame >= kMaxDrawnPerFrame) break;
        float sx, sy;
        if (!CameraService().ProjectToScreen(e.origin, kHazeScreenWidth, kHazeScreenHeight, &sx, &sy)) continue;
        // The screen is copied once, before the first patch, so patches sample the scene without
        // haze. Without a visible source neither the copy nor the state changes happen.
        if (!s_hazeCopied) {
            ColourRamp::CopyBackBuffer();
            s_hazeCopied = true;
            NrRenderer::PushAndSetRenderState(QVLRS_ZTEST, QvlRSValue(1));
            NrRenderer::PushAndSetRenderState(QVLRS_ZWRITE, QvlRSValue(1));
            NrRenderer::PushAndSetRenderState(QVLRS_ALPHATEST, QvlRSValue(0));
            NrRenderer::RenderStateSetBlend(QVLBLEND_INVSRCALPHA, QVLBLEND_SRCALPHA);
        }
        ++ms_nDrawnLastFrame;
        for (int p = 0; p < e.count; ++p) {
            e.position[p] = e.position[p] + e.direction * e.speed[p];
            // With range 2 and intensity 1 the jitter lies within ±0.25, before the spread scales
            // it per axis.
            const float jitter = e.range * 0.25f * e.intensity * (float(visuals::VisualRandom() & 63) / 63.0f - 0.5f);
            e.position[p] = e.position[p] + e.spread * jitter;
            e.speed[p] *= 0.95f;
            // A particle restarts at the origin when it leaves the range or has nearly stopped; at
            // 5% loss per update, speed 0.5 would take 77 updates to do so.
            if ((e.position[p] - e.origin).Magnitude() > e.range || e.speed[p] < 0.01f) {
                e.position[p] = e.origin;
                e.speed[p] = NewSpeed(e);
            }
            LocalizedHeatHazeDraw(e.position[p], 0.5f * e.range);
        }
    }
    // The three pops match the three pushes above, which happened only if the copy was made.
    if (s_hazeCopied) {
        NrRenderer::PopRenderState();
        NrRenderer::PopRenderState();
        NrRenderer::PopRenderState();
        NrRenderer::RenderStateSetBlendDefault();
    }
}
