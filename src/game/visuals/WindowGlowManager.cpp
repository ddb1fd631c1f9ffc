/*
 * Draws the light of windows in the current area as bright panes with optional beams. Glows sit in
 * a fixed table that Reset starts and AddWindowGlow fills; CreateAreaEffects picks the area, and
 * glows of other areas are neither updated nor drawn. DoUpdate moves the fade and the shared
 * drift, and DoRender adds the panes and then the beams, one pass for each beam texture, onto the
 * picture. The on switch and the fade are separate, and a glow needs both to show.
 */
#include "game/visuals/WindowGlowManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Trace.h"
#include "engine/render/Im3DBuffer.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/CameraService.h"
#include "game/core/GameTime.h"
#include "game/streaming/TxdStore.h"

namespace {

constexpr float kGlowDriftOffsetCap = 0.07f;
constexpr float kGlowDriftVelocityCap = 0.004f;
constexpr float kGlowDriftForce = 0.00015f;
constexpr float kGlowPi = 3.14159265358979f;

// The glows' own random numbers, seeded alike on every machine.
uint32_t s_glowRandom = 0;
// Reset puts the state back to 0, so glows added in the same order get the same drift again.
float GlowRandomFloat() {
    s_glowRandom = s_glowRandom * 1664525u + 1013904223u;
    return float(s_glowRandom & 0x007FFFFFu) / float(0x00800000u);
}
float GlowRandomIn(float lo, float hi) { return lo + (hi - lo) * GlowRandomFloat(); }

CVector GlowUnit(const CVector& v) {
    const float m = v.Magnitude();
    return m > 0.0f ? v * (1.0f / m) : v;
}

bool GlowNightTime() {
    const int hour = GameTime().ClockHours();
    return hour <= 5 || hour >= 19;
}

// The window's facing from the camera: 1 square on, 0 edge-on.
float GlowFacing(const WindowGlow& g, const CVector& camera) {
    return std::fabs(DotProduct(GlowUnit(camera - g.GetCenterOfWindowGlow()), g.GetNormal()));
}

_tag_Wii_Unlit3DVertex GlowVertex(const CVector& p, uint8_t c, float u, float v) {
    // One grey value fills all four channels: the blending adds colour unweighted, so the fade has
    // to dim the colour itself.
    return _tag_Wii_Unlit3DVertex{p.x, p.y, p.z, c, c, c, c, u, v};
}

bool GlowStore(const _tag_Wii_Unlit3DVertex* verts, int numVerts, const uint16_t* tris, int numIndices) {
    uint16_t* idx = nullptr;
    _tag_Wii_Unlit3DVertex* vtx = nullptr;
    int first = 0;
    if (!RenderBuffer::StartStoring(numIndices, numVerts, &idx, &vtx, &first)) return false;
    std::copy(verts, verts + numVerts, vtx);
    // Several glows share one buffer, so the indices are moved to where this glow's vertices
    // begin: with first = 8, index 2 becomes 10.
    for (int i = 0; i < numIndices; ++i) idx[i] = static_cast<uint16_t>(first + tris[i]);
    RenderBuffer::StopStoring();
    return true;
}

}  // namespace

CVector WindowGlow::GetCenterOfWindowGlow() const {
    return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
}

CVector WindowGlow::GetNormal() const {
    // Corner order sets the side the beam leaves by: swapping corners 1 and 3 reverses the normal.
    return CrossProduct(GlowUnit(corners[0] - corners[3]), GlowUnit(corners[0] - corners[1]));
}

CVector WindowGlow::GetGlowBeamDirection() const {
    CVector d = GetNormal();
    // A positive tilt bends the beam down. For a level normal, 30 degrees gives z = -0.5, which
    // normalised is a slope of about 26.6 degrees.
    d.z -= std::sin(beamTilt * kGlowPi / 180.0f);
    return GlowUnit(d);
}

void CornerDriftManager::Init() {
    for (int i = 0; i < kPoints; ++i) {
        m_offset[i] = CVector(GlowRandomIn(-kGlowDriftOffsetCap, kGlowDriftOffsetCap), GlowRandomIn(-kGlowDriftOffsetCap, kGlowDriftOffsetCap),
                              GlowRandomIn(-kGlowDriftOffsetCap, kGlowDriftOffsetCap));
        m_velocity[i] =
            CVector(GlowRandomIn(-kGlowDriftVelocityCap, kGlowDriftVelocityCap), GlowRandomIn(-kGlowDriftVelocityCap, kGlowDriftVelocityCap),
                    GlowRandomIn(-kGlowDriftVelocityCap, kGlowDriftVelocityCap));
    }
}

void CornerDriftManager::Update() {
    for (int i = 0; i < kPoints; ++i) {
        // The pull towards the zero offset is equally strong at any distance and nothing damps it,
        // so the points keep swinging. An outward speed of 0.004 is used up in about 27 updates.
        m_velocity[i] = m_velocity[i] - GlowUnit(m_offset[i]) * kGlowDriftForce;
        m_offset[i] = m_offset[i] + m_velocity[i];
    }
}

WindowGlowManager& WindowGlowManager::getInstance() {
    static WindowGlowManager instance;
    return instance;
}

void WindowGlowManager::Reset() {
    for (WindowGlow& g : m_glows) g = WindowGlow{};
    // Areas are stored as bytes, so none equals -1 and nothing shows until CreateAreaEffects names
    // one.
    m_currentArea = -1;
    m_saidFull = false;
    // Must come before m_drift.Init, which already draws from it.
    s_glowRandom = 0;
    m_drift.Init();
    // One glow is built in; script glows take the entries after it.
    WindowGlow& g = m_glows[0];
    g.corners[0] = CVector(561.093f, -74.028f, 2.379f);
    g.corners[1] = CVector(562.589f, -74.028f, 2.379f);
    g.corners[2] = CVector(562.589f, -74.028f, 0.884f);
    g.corners[3] = CVector(561.093f, -74.028f, 0.884f);
    g.area = 255;
    m_numGlows = 1;
}

void WindowGlowManager::AddWindowGlow(const CVector& c0, const CVector& c1, const CVector& c2, const CVector& c3,
                                      int area, float beamLength, float beamFarWidth, float beamTilt, bool daylight,
                                      bool extendBack, int beamTexture) {
    MARROWFEN_TRACE("WindowGlowManager::AddWindowGlow", area);
    // The first corner alone identifies a glow: adding it again keeps the old entry, even if other
    // values differ.
    for (int i = 0; i < m_numGlows; ++i)
        if (m_glows[i].corners[0] == c0) return;
    if (m_numGlows >= kMaxGlows) {
        if (!m_saidFull) std::fprintf(stderr, "window glows: the table of %d is full; further glows are left out\n",
                                      kMaxGlows);
        m_saidFull = true;
        return;
    }
    WindowGlow& g = m_glows[m_numGlows++];
    g = WindowGlow{};
    g.corners[0] = c0, g.corners[1] = c1, g.corners[2] = c2, g.corners[3] = c3;
    g.area = static_cast<uint8_t>(area);
    g.beamLength = beamLength, g.beamFarWidth = beamFarWidth, g.beamTilt = beamTilt;
    // A percentage; new glows start at full strength and skip the fade-in.
    g.alpha = 100;
    // Picks one of nine drift points, 0 to 8, for each far beam corner; daylight beams with the
    // same pick sway together.
    g.drift[0] = static_cast<uint8_t>(std::min(8, int(9.0f * GlowRandomFloat())));
    g.drift[1] = static_cast<uint8_t>(std::min(8, int(9.0f * GlowRandomFloat())));
    g.daylight = daylight, g.extendBack = extendBack, g.on = true;
    g.beamTexture = static_cast<uint8_t>(beamTexture);
}

void WindowGlowManager::SwitchCloseTo(const CVector& position, float radius, bool on) {
    for (int i = 0; i < m_numGlows; ++i) {
        WindowGlow& g = m_glows[i];
        // Glows of other areas keep their switch. The fade goes on while a glow is off, so it
        // returns at whatever strength it has by then.
        if (int(g.area) != m_currentArea) continue;
        if ((g.GetCenterOfWindowGlow() - position).Magnitude() <= radius) g.on = on;
    }
}

void WindowGlowManager::TurnOffWindowGlowsCloseToPosition(const CVector& position, float radius) {
    MARROWFEN_TRACE("WindowGlowManager::TurnOffWindowGlowsCloseToPosition", position.x, position.y, position.z, radius);
    SwitchCloseTo(position, radius, false);
}

void WindowGlowManager::TurnOnWindowGlowsCloseToPosition(const CVector& position, float radius) {
    MARROWFEN_TRACE("WindowGlowManager::TurnOnWindowGlowsCloseToPosition", position.x, position.y, position.z, radius);
    SwitchCloseTo(position, radius, true);
}

void WindowGlowManager::CreateAreaEffects(int area) {
    KillCurrentAreaEffects();
    m_currentArea = area;
}

void WindowGlowManager::DoUpdate() {
    MARROWFEN_TRACE("WindowGlowManager::Update");
    const CVector& camera = CameraService().Position();
    const bool night = GlowNightTime();
    bool any = false;
    for (int i = 0; i < m_numGlows; ++i) {
        WindowGlow& g = m_glows[i];
        if (int(g.area) != m_currentArea) continue;
        any = true;
        // Distance is taken from corner 2, not the centre. Glows without the daylight flag fade by
        // distance alone.
        const bool fadeOut = (night && g.daylight) || (g.corners[2] - camera).Magnitude() > kFadeDistance;
        // The test before subtracting keeps the byte from wrapping below 0 to a high value.
        if (fadeOut)
            g.alpha = g.alpha < kFadeStep ? 0 : uint8_t(g.alpha - kFadeStep);
        else
            g.alpha = uint8_t(std::min(100, g.alpha + kFadeStep));
    }
    if (any) m_drift.Update();
}

void WindowGlowManager::DoRender() {
    bool any = false;
    for (int i = 0; i < m_numGlows && !any; ++i)
        any = int(m_glows[i].area) == m_currentArea && m_glows[i].on && m_glows[i].alpha > 0;
    if (!any) return;
    // Read when first drawn: the effect dictionary is loaded by then.
    if (!m_texturesRead) {
        // Set before the reads, so a missing texture is not looked up again each frame.
        m_texturesRead = true;
        static const char* const kNames[4] = {"windowglow", "windowglow2", "windowglow3", "windowglow4"};
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(CTxdStore::FindTxdSlot("EffectTextures", false));
        for (int i = 0; i < 4; ++i) m_textures[i] = CTexture::Read(kNames[i]);
        CTxdStore::PopCurrentTxd();
    }
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(0));
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ONE);
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    // Panes and beams overlap, so they must not write depth; the depth test still hides them
    // behind walls.
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    RenderGlows();
    RenderBeams(0);
    RenderBeams(1);
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    NrRenderer::RenderStateSetBlendDefault();
}

void WindowGlowManager::RenderGlows() {
    const CVector& camera = CameraService().Position();
    QvlRenderStateSet(QVLRS_TEXTURE, m_textures[0]);
    RenderBuffer::Begin();
    for (int i = 0; i < m_numGlows; ++i) {
        const WindowGlow& g = m_glows[i];
        if (int(g.area) != m_currentArea || !g.on || g.alpha == 0) continue;
        const CVector centre = g.GetCenterOfWindowGlow();
        const CVector normal = g.GetNormal();
        // Square on at alpha 100 gives 150; facing 0.5 at alpha 80 gives 60.
        const uint8_t c = uint8_t(std::min(255.0f, GlowFacing(g, camera) * 150.0f * float(g.alpha) / 100.0f));
        CVector p[4];
        // The pane is grown by a fifth and lifted 0.04 off the window, so the two do not fight
        // over the same depth.
        for (int k = 0; k < 4; ++k) p[k] = centre + (g.corners[k] - centre) * 1.2f + normal * 0.04f;
        const _tag_Wii_Unlit3DVertex v[4] = {GlowVertex(p[0], c, 0, 1), GlowVertex(p[1], c, 0, 0), GlowVertex(p[2], c, 1, 0),
                                             GlowVertex(p[3], c, 1, 1)};
        static const uint16_t kTris[6] = {0, 2, 3, 2, 0, 1};
        GlowStore(v, 4, kTris, 6);
    }
    RenderBuffer::End();
}

void WindowGlowManager::RenderBeams(int texture) {
    const CVector& camera = CameraService().Position();
    // Beam pictures start at entry 2. Since DoRender passes 0 and 1, a glow with another
    // beamTexture gets no beam.
    QvlRenderStateSet(QVLRS_TEXTURE, m_textures[2 + texture]);
    RenderBuffer::Begin();
    for (int i = 0; i < m_numGlows; ++i) {
        const WindowGlow& g = m_glows[i];
        if (int(g.area) != m_currentArea || !g.on || g.alpha == 0) continue;
        if (g.beamTexture != texture || !(g.beamLength > 0.0f)) continue;
        const CVector centre = g.GetCenterOfWindowGlow();
        const CVector normal = g.GetNormal();
        const float w = (g.corners[1] - g.corners[0]).Magnitude();
        const float h = (g.corners[1] - g.corners[2]).Magnitude();
        const float t = 1.0f - GlowFacing(g, camera);
        // The near width is the pane's width seen square on and its height times cos(tilt) seen
        // edge-on. With w = 2, h = 1, tilt 60 and t = 0.5 it is 1 + 0.25 = 1.25.
        float r = (1.0f - t) * w + t * h * std::cos(g.beamTilt * kGlowPi / 180.0f);
        // A pane facing straight down has no upright edge, so the horizontal view direction
        // decides: along the width edge r is h, across it w. The range allows for rounding past
        // -1.
        if (normal.z > -1.1f && normal.z < -0.9f) {
            CVector flat = camera - centre;
            flat.z = 0.0f;
            const float s = std::fabs(DotProduct(GlowUnit(flat), GlowUnit((g.corners[1] + g.corners[2]) * 0.5f - centre)));
            r = h + (1.0f - s) * (w - h);
        }
        // Beams brighten from 20 square on to 50 edge-on, before the fade: t = 0.5 at alpha 80
        // gives 35 × 80 / 100 = 28.
        const uint8_t c = uint8_t(std::min(255, int(30.0f * t + 20.0f)) * g.alpha / 100);
        const CVector up = g.GetGlowBeamDirection();
        // Square to both the beam and the line of sight, so the flat strip turns about its axis to
        // face the camera.
        const CVector right = GlowUnit(CrossProduct(up, GlowUnit(centre - camera)));
        // Both far points lie half the far width out.
        CVector nearL = centre - right * (r * 0.5f), nearR = centre + right * (r * 0.5f);
        const CVector farC = centre + up * g.beamLength;
        CVector farL = farC - right * (g.beamFarWidth * 0.5f), farR = farC + right * (g.beamFarWidth * 0.5f);
        if (g.daylight) {
            // The near corners take no drift, so the beam sways while its root stays on the
            // window.
            farL = farL + m_drift.Offset(g.drift[0] % CornerDriftManager::kPoints);
            farR = farR + m_drift.Offset(g.drift[1] % CornerDriftManager::kPoints);
        }
        if (g.extendBack) {
            nearL = nearL - GlowUnit(farL - nearL);
            nearR = nearR - GlowUnit(farR - nearR);
        }
        // The middle column has u = 0.5 and both sides share a value, so half the picture is
        // mirrored about the beam's axis; 0.25 narrows the part used at the near end.
        const float uOuter = texture == 1 ? 0.25f : 0.0f;
        const _tag_Wii_Unlit3DVertex v[6] = {
            GlowVertex(nearL, c, uOuter, 0),         GlowVertex((nearL + nearR) * 0.5f, c, 0.5f, 0), GlowVertex(nearR, c, uOuter, 0),
            GlowVertex(farL, c, 0, 1), GlowVertex((farL + farR) * 0.5f, c, 0.5f, 1), GlowVertex(farR, c, 0, 1)};
        static const uint16_t kTris[12] = {0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4};
        GlowStore(v, 6, kTris, 12);
    }
    RenderBuffer::End();
}
