/*
 * Draws the aiming marks from three global records. The setters only write into a record, so
 * nothing shows until Render, which gives the crosshair its picture from the index last chosen and
 * then has RenderThis draw each record, as a textured square in the world or as a turned sprite on
 * the screen. Init has to run first: it loads the pictures and writes each one's place in
 * g_pCrosshairTex back into the tuning record that named it, and SetCrossHairTexture takes an
 * index into that same array. The grate overlay is kept apart in three plain globals, which Render
 * reads last.
 */
#include "game/weapons/WeaponEffects.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/Trace.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/HudTextures.h"
#include "game/core/CameraService.h"
#include "game/streaming/TxdStore.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/GrateOverlay.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

CWeaponEffects g_CrossHair;
CWeaponEffects g_TargetCrossHair[2];
// Filled from the front by Init; places past the last loaded picture stay null, and Render draws
// no crosshair for them.
CTexture* g_pCrosshairTex[CWeaponEffects::kMaxCrosshairTextures] = {};
int32_t g_CurrentTextureIndex = 0;
bool g_b3DOverlay = false;
int32_t g_3DOverlayType = -1;
int32_t g_3DOverlaySocketHash = -1;

namespace {
constexpr float kScreenWidth = 640.0f, kScreenHeight = 480.0f, kScreenZ = 3.0f;

CVector ScreenCentre() { return CVector(kScreenWidth / 2.0f, kScreenHeight / 2.0f, kScreenZ); }

void SetState(QvlRenderState state, intptr_t value) { QvlRenderStateSet(state, QvlRSValue(value)); }

// The product is worked out as an int, so it can't overflow a byte before the division. Dividing
// by 256 means that even full intensity darkens slightly: 255 at 255 gives 254, and 255 at 200
// gives 199.
uint8_t Dimmed(uint8_t c, uint8_t intensity) { return static_cast<uint8_t>(c * intensity / 256); }
}  // namespace

void CWeaponEffects::Init() {
    MARROWFEN_TRACE("CWeaponEffects::Init");
    for (CTexture*& t : g_pCrosshairTex) t = nullptr;
    const int slot = CTxdStore::FindTxdSlot(formats::kHudElemsSlot, false);
    // The current dictionary is put aside here and brought back after the last read, so the
    // caller's choice survives. When the HUD slot isn't found, the reads run with whatever
    // dictionary was current.
    CTxdStore::PushCurrentTxd();
    if (slot >= 0) CTxdStore::SetCurrentTxd(slot);
    ActionTreeName names[2] = {ActionTreeName("Weapons"), ActionTreeName("Crosshairs")};
    const ActionTreeNamePath path(2, names);
    const int count = GlobalButes::FindGetCount(path);
    std::string masks[kMaxCrosshairTextures];
    int loaded = 0;
    // Stops at the tenth distinct picture; records after that point aren't visited and keep the
    // m_nTexture they had.
    for (int n = 0; n < count && loaded < kMaxCrosshairTextures; ++n) {
        auto* record = static_cast<CrosshairButes*>(GlobalButes::Find(path, n, CrosshairButes::m_MembersClassName));
        if (record == nullptr || record->m_sTexture.GetString() == nullptr) continue;
        const std::string name = record->m_sTexture.GetString();
        const std::string mask = name + "_x";
        int index = -1;
        for (int k = 0; k < loaded; ++k) {
            if (masks[k] == mask) index = k;
        }
        // Records naming A, B, A get the indices 0, 1, 0, and only two pictures are read.
        if (index == -1) {
            // Two records naming one texture share it.
            g_pCrosshairTex[loaded] = CTexture::Read(name.c_str(), mask.c_str());
            masks[loaded] = mask;
            index = loaded++;
        }
        record->m_nTexture = index;
    }
    CTexture* target = CTexture::Read(formats::kTargetCrosshairTexture,
                                     (std::string(formats::kTargetCrosshairTexture) + "_x").c_str());
    CTxdStore::PopCurrentTxd();

    // Both targets share one picture and start inactive, as the default record does.
    for (CWeaponEffects& t : g_TargetCrossHair) {
        t = CWeaponEffects();
        t.m_texture = target;
        t.m_colour = CRGBA(255, 88, 100, 128);
        t.m_intensity = 128;
        t.m_spin = 0.02f;
    }
    g_CrossHair = CWeaponEffects();
    g_CrossHair.m_colour = CRGBA(255, 255, 50, 255);
    g_CrossHair.m_intensity = 200;
    g_CrossHair.m_screenSpace = 1;
    // Stays set when the crosshair later moves to a point of the world, so its size there is in
    // screen units and doesn't shrink with distance.
    g_CrossHair.m_fixedSize = 1;
    g_CrossHair.m_pos = ScreenCentre();
    g_b3DOverlay = false;
    g_3DOverlayType = -1;
    g_3DOverlaySocketHash = -1;
}

void CWeaponEffects::SetCrossHair(CVector worldPos, float size, unsigned char r, unsigned char g, unsigned char b,
                                  unsigned char a) {
    g_CrossHair.m_active = true;
    g_CrossHair.m_screenSpace = 0;
    g_CrossHair.m_pos = worldPos;
    g_CrossHair.m_size = size;
    g_CrossHair.m_colour = CRGBA(r, g, b, a);
}

void CWeaponEffects::SetCrossHair(float size, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    // After a world crosshair m_pos holds world coordinates, which would be nonsense as a place on
    // the screen.
    if (g_CrossHair.m_screenSpace == 0) g_CrossHair.m_pos = ScreenCentre();
    g_CrossHair.m_active = true;
    g_CrossHair.m_screenSpace = 1;
    g_CrossHair.m_size = size;
    g_CrossHair.m_colour = CRGBA(r, g, b, a);
}

void CWeaponEffects::SetCrossHairTexture(int texture) {
    // An index Init filled nothing into draws without a texture.
    g_CurrentTextureIndex = texture >= 0 && texture < kMaxCrosshairTextures ? texture : -1;
}

void CWeaponEffects::ClearCrossHair() { g_CrossHair.m_active = false; }

// The angle is left alone, so a caller may set the mark again every frame without stopping its
// turning.
void CWeaponEffects::SetTargetCrossHair3D(int i, CVector centre, CVector normal, float spin, float size) {
    if (i < 0 || i > 1) return;
    CWeaponEffects& t = g_TargetCrossHair[i];
    t.m_active = true;
    t.m_is3D = 1;
    t.m_pos = centre;
    t.m_normal = normal;
    t.m_spin = spin;
    t.m_size = size;
}

void CWeaponEffects::SetTargetCrossHairColor(int i, unsigned char r, unsigned char g, unsigned char b,
                                             unsigned char a, unsigned char intensity) {
    if (i < 0 || i > 1) return;
    g_TargetCrossHair[i].m_colour = CRGBA(r, g, b, a);
    g_TargetCrossHair[i].m_intensity = intensity;
}

void CWeaponEffects::ClearTargetCrossHair(int i) {
    if (i < 0 || i > 1) return;
    g_TargetCrossHair[i].m_active = false;
    g_TargetCrossHair[i].m_is3D = 0;
}

// A perspective projection whose scale is focal / depth. With a field of view of 90 degrees focal
// is 320, so a point 10 ahead and 2 to the right lands at x = 320 + 2 * 320 / 10 = 384, and one
// world unit there covers 32 screen units. The outputs are written only on success.
bool CWeaponEffects::ProjectToScreen(const CVector& world, CVector* screen, float* sizeX, float* sizeY) {
    const ICameraService& camera = CameraService();
    const CMatrix& m = camera.Matrix();
    const CVector v = world - camera.Position();
    const float depth = DotProduct(v, m.GetForward());
    // Written as a negation, the test also refuses a depth that is not a number.
    if (!(depth > camera.NearClip())) return false;
    const float focal = (kScreenWidth / 2.0f) / std::tan(camera.FieldOfView() * 3.14159265f / 360.0f);
    const float x = kScreenWidth / 2.0f + DotProduct(v, m.GetRight()) * focal / depth;
    // Subtracted because screen y grows downwards.
    const float y = kScreenHeight / 2.0f - DotProduct(v, m.GetUp()) * focal / depth;
    if (x < 0.0f || x > kScreenWidth || y < 0.0f || y > kScreenHeight) return false;
    *screen = CVector(x, y, kScreenZ);
    *sizeX = focal / depth;
    *sizeY = focal / depth;
    return true;
}

void CWeaponEffects::SquareCorners(const CVector& centre, const CVector& normal, float size, float angle,
                                   CVector out[4]) {
    // Every normal takes its axes from world x and the cross product with
    // it (the marks lie flat on the ground).
    const CVector b(1.0f, 0.0f, 0.0f);
    CVector a = CrossProduct(normal, b);
    // A normal along world x has no cross product with it: take y.
    if (a.MagnitudeSqr() < 1e-12f) a = CVector(0.0f, 1.0f, 0.0f);
    // For a normal of (0, 0, 1), size 2 and angle 0, p is (0, 1, 0) and q is (1, 0, 0), so the
    // corners run (-1, -1), (-1, 1), (1, 1), (1, -1) around the centre.
    const float h = size / 2.0f;
    const CVector p = b * (h * std::sin(angle)) + a * (h * std::cos(angle));
    const CVector q = b * (h * std::cos(angle)) - a * (h * std::sin(angle));
    out[0] = centre - p - q;
    out[1] = centre + p - q;
    out[2] = centre + p + q;
    out[3] = centre - p + q;
}

bool CWeaponEffects::RenderThis() {
    if (!m_active) return false;
    // The marks are blended over the scene and leave no depth behind, so they can't hide what is
    // drawn later.
    SetState(QVLRS_ZWRITE, 0);
    SetState(QVLRS_ZTEST, 0);
    SetState(QVLRS_ALPHAUPDATE, 1);
    SetState(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
    SetState(QVLRS_DESTBLEND, QVLBLEND_INVDESTALPHA);
    bool drawn = true;
    if (m_is3D != 0) {
        // A mark lying in the world is hidden by what stands before it, unlike the sprites, which
        // are drawn over everything.
        SetState(QVLRS_ZTEST, 1);
        CVector c[4];
        SquareCorners(m_pos, m_normal, m_size, m_angle, c);
        NrRenderer::DrawTri3dBegin(m_texture, nullptr, 0);
        const CRGBA k = m_colour;
        // Triangles 0-1-2 and 0-2-3 share a diagonal; corners 0 to 3 take the texture corners (0,
        // 0), (1, 0), (1, 1) and (0, 1).
        NrRenderer::DrawTri3dSetAll(c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z, 0, 0, 1,
                                    0, 1, 1, k.red, k.green, k.blue, k.alpha, k.red, k.green, k.blue, k.alpha, k.red,
                                    k.green, k.blue, k.alpha);
        NrRenderer::DrawTri3dSetAll(c[0].x, c[0].y, c[0].z, c[2].x, c[2].y, c[2].z, c[3].x, c[3].y, c[3].z, 0, 0, 1,
                                    1, 0, 1, k.red, k.green, k.blue, k.alpha, k.red, k.green, k.blue, k.alpha, k.red,
                                    k.green, k.blue, k.alpha);
        NrRenderer::DrawTri3dEnd();
    } else {
        CVector at = m_pos;
        float sx = m_size, sy = m_size;
        if (m_screenSpace == 0) {
            float fx = 1.0f, fy = 1.0f;
            drawn = ProjectToScreen(m_pos, &at, &fx, &fy);
            // Without a fixed size m_size is in world units: 0.5 at 32 screen units per world unit
            // gives 16.
            if (m_fixedSize != 0) fx = fy = 1.0f;
            sx = fx * m_size;
            sy = fy * m_size;
        }
        if (drawn) {
            const CRGBA colour(Dimmed(m_colour.red, m_intensity), Dimmed(m_colour.green, m_intensity),
                               Dimmed(m_colour.blue, m_intensity), m_colour.alpha);
            const float c = std::cos(m_angle), s = std::sin(m_angle);
            const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
            // The two half-axes of the turned sprite. Here the size is half a side, so 16 gives a
            // sprite 32 wide, whereas SquareCorners takes it as the whole side. The aspect factors
            // are applied after the turn, so the shape doesn't skew as it rotates.
            const float ux = sx * c * px, uy = sx * s * py, vx = -sy * s * px, vy = sy * c * py;
            CSprite2d::DrawSkewed(at.x - ux - vx, at.y - uy - vy, at.x + ux - vx, at.y + uy - vy, at.x - ux + vx,
                                  at.y - uy + vy, at.x + ux + vx, at.y + uy + vy, m_texture, colour,
                                  CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
        }
    }
    // The spin is added per draw, not per unit of time, and a mark that fell off the screen
    // doesn't turn. At 0.02 a full turn takes about 314 draws.
    if (drawn && m_spin != 0.0f) {
        m_angle += m_spin;
        if (m_angle > kTwoPi) m_angle -= kTwoPi;
    }
    // These go back to fixed values, not to what the caller had, and the blend modes stay as set
    // above.
    SetState(QVLRS_ALPHAUPDATE, 0);
    SetState(QVLRS_ZWRITE, 1);
    SetState(QVLRS_ZTEST, 1);
    return drawn;
}

void CWeaponEffects::Render() {
    g_CrossHair.m_texture = g_CurrentTextureIndex >= 0 ? g_pCrosshairTex[g_CurrentTextureIndex] : nullptr;
    // Without its picture the crosshair would be a plain square: none.
    if (g_CrossHair.m_texture != nullptr) g_CrossHair.RenderThis();
    g_TargetCrossHair[0].RenderThis();
    g_TargetCrossHair[1].RenderThis();
    // The grate the aiming camera looks out through, at the socket of the
    // prop the player is using; without the prop or the socket, none.
    if (!g_b3DOverlay) return;
    CEntity* player = GetPedAsEntity(FindPlayerPed());
    if (player == nullptr) return;
    const CPropAnim* prop = GetPropFromContext(player->GetContext());
    if (prop == nullptr) return;
    CMatrix socket;
    socket.SetUnity();
    if (!G_GetSocketMat(prop, static_cast<uint32_t>(g_3DOverlaySocketHash), &socket, false)) return;
    RenderGrates(&socket, g_3DOverlayType);
}
