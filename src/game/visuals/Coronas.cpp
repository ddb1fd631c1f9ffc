/*
 * Keeps a fixed table of glowing light sprites that callers renew by id, and draws them
 * additively, some with a chain of lens flares. Registering sets the wanted brightness in alpha;
 * Update moves intensity towards it and decides whether the corona is hidden; Render projects and
 * draws it, then writes back offScreen for the next Update to read. Update clears
 * registeredThisFrame, so a corona has to be registered again between two Updates or it fades out
 * and its slot is freed. Init comes first, since it loads the textures and empties the table.
 */
#include "game/visuals/Coronas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/visuals/VisualRandom.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "host/gx/GXEnums.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/CameraService.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/GameState.h"
#include "game/streaming/TxdStore.h"
#include "game/visuals/Sprite.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/Weather.h"
#include "game/world/World.h"

// An identifier of 0 marks a free slot, so 0 cannot serve as a corona's id.
RegisteredCorona CCoronas::aCoronas[kNumCoronas];
CTexture* CCoronas::gpCoronaTexture[kNumTextures] = {};
// The order matters: kStreakTexture, kRingTexture and the flare rows' sprite + 3 all index into
// this list.
const char CCoronas::aCoronaSpriteNames[kNumTextures][32] = {
    "coronastar", "corona", "coronamoon", "coronaheadlightline", "coronahex", "coronacircle", "coronaringa", "streek",
};

namespace corona_detail {

constexpr float kHalfPi = 1.5707964f;
constexpr int kStreakTexture = 7, kRingTexture = 6;

// One sprite of a flare chain. position scales the corona's offset from the screen centre: 1 lies
// on the corona, 0 at the centre, and negative values on the opposite side.
struct FlareRow {
    float position, size;
    int16_t red, green, blue, alpha, sprite;  // sprite + 3 is the texture; 0 ends the set
};

// The closing row with sprite 0 stops the loop in Render; rows added after it would not be drawn.
constexpr FlareRow kSunFlares[] = {
    {-0.5f, 15.0f, 50, 50, 0, 200, 1},   {-1.0f, 10.0f, 50, 20, 0, 200, 2},   {-1.5f, 15.0f, 50, 0, 0, 200, 3},
    {-2.5f, 25.0f, 50, 0, 0, 200, 1},    {0.5f, 12.5f, 40, 40, 25, 200, 1},   {0.05f, 20.0f, 30, 22, 9, 200, 2},
    {1.3f, 7.5f, 50, 30, 9, 200, 3},     {0.0f, 0.0f, 255, 255, 255, 255, 0},
};
constexpr FlareRow kHeadLightFlares[] = {
    {-0.5f, 15.5f, 70, 70, 70, 200, 1}, {-1.0f, 10.0f, 70, 70, 70, 200, 2}, {-1.5f, 5.5f, 50, 50, 50, 200, 3},
    {0.5f, 12.0f, 50, 50, 50, 200, 1},  {0.05f, 20.0f, 40, 40, 40, 200, 2}, {1.3f, 8.0f, 60, 60, 60, 200, 3},
    {-2.0f, 12.0f, 50, 50, 50, 200, 1}, {-2.3f, 15.0f, 40, 40, 40, 200, 2}, {-3.0f, 16.0f, 40, 40, 40, 200, 3},
    {0.0f, 0.0f, 255, 255, 255, 255, 0},
};

// Returns the squared distance with height ignored, which is why callers compare it with range *
// range.
float DistanceXY(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Only these three fields are cleared; the rest keep old values until RegisterCorona fills the
// slot again.
void FreeEntry(RegisteredCorona& c) {
    c.identifier = 0;
    c.intensity = 0;
    c.alpha = 0;
}

// The null check keeps a corona without a texture from matching a table entry that failed to load.
bool IsTexture(const RegisteredCorona& c, int index) {
    return c.texture != nullptr && c.texture == CCoronas::gpCoronaTexture[index];
}

}  // namespace corona_detail

using namespace corona_detail;

// Can be called again: textures already loaded are kept and only null ones are read, but the
// corona table is emptied each time, even when the dictionary is absent.
void CCoronas::Init() {
    MARROWFEN_TRACE("CCoronas::Init");
    const int slot = CTxdStore::FindTxdSlot("particle", false);
    if (slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr) {
        // The push and pop put the caller's current dictionary back after the reads.
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(slot);
        for (int i = 0; i < kNumTextures; ++i) {
            if (gpCoronaTexture[i] == nullptr) gpCoronaTexture[i] = CTexture::Read(aCoronaSpriteNames[i]);
        }
        CTxdStore::PopCurrentTxd();
    }
    for (RegisteredCorona& c : aCoronas) c = RegisteredCorona();
}

// Id 0 gives null, as it would otherwise match the first free slot.
const RegisteredCorona* CCoronas::Find(uint32_t id) {
    for (const RegisteredCorona& c : aCoronas) {
        if (c.identifier == id && id != 0) return &c;
    }
    return nullptr;
}

int CCoronas::NumUsed() {
    return int(std::count_if(std::begin(aCoronas), std::end(aCoronas),
                             [](const RegisteredCorona& c) { return c.identifier != 0; }));
}

// Turns a texture index into a pointer for the overload below. An index out of range gives null:
// the corona is still registered, but Render draws no main sprite for it.
void CCoronas::RegisterCorona(uint32_t id, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                              const CVector& position, float size, float range, int texture, uint8_t flareType,
                              uint8_t lineOfSight, uint8_t furtherByte, float angle, bool fadeNear,
                              bool keepOffScreen, float depthBias) {
    CTexture* t = texture >= 0 && texture < kNumTextures ? gpCoronaTexture[texture] : nullptr;
    RegisterCorona(id, red, green, blue, alpha, position, size, range, t, flareType, lineOfSight, furtherByte, angle,
                   fadeNear, keepOffScreen, depthBias);
}

// Renews the entry with this id or takes a free slot. An early return leaves an existing entry
// unrenewed, so the next Update starts fading it out.
void CCoronas::RegisterCorona(uint32_t id, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                              const CVector& position, float size, float range, CTexture* texture, uint8_t flareType,
                              uint8_t lineOfSight, uint8_t, float angle, bool fadeNear, bool keepOffScreen,
                              float depthBias) {
    MARROWFEN_TRACE("CCoronas::RegisterCorona", static_cast<unsigned long>(id & 0xFFFF), red, green, blue, alpha, size);
    const CVector& camera = CameraService().Position();
    if (DistanceXY(camera, position) > range * range) return;
    if (fadeNear) {
        const float d = (position - camera).Magnitude();
        if (d < 35.0f) return;
        // Fades in between 35 and 50 units from the camera: at 42.5 an alpha of 200 becomes 200 *
        // 7.5 / 15 = 100.
        if (d < 50.0f) alpha = static_cast<uint8_t>(float(alpha) * (d - 35.0f) / 15.0f);
    }
    RegisteredCorona* entry = nullptr;
    for (RegisteredCorona& c : aCoronas) {
        if (c.identifier == id) {
            entry = &c;
            break;
        }
    }
    if (entry == nullptr) {
        if (alpha == 0) return;
        for (RegisteredCorona& c : aCoronas) {
            if (c.identifier == 0) {
                entry = &c;
                break;
            }
        }
        if (entry == nullptr) return;  // a full table drops the newcomer
        entry->intensity = 0;
        // A new entry counts as off screen until Render has projected it. justCreated lets it
        // survive its first Update at intensity 0, which would otherwise free it.
        entry->offScreen = true;
        entry->justCreated = true;
        entry->fadeNear = false;
    } else if (entry->intensity == 0 && alpha == 0) {
        FreeEntry(*entry);
        return;
    }
    entry->identifier = id;
    entry->red = red;
    entry->green = green;
    entry->blue = blue;
    entry->alpha = alpha;
    entry->position = position;
    entry->size = size * CTimeCycle::m_currentCycle.coronaBrightness;
    entry->angle = angle;
    entry->range = range;
    entry->texture = texture;
    entry->flareType = flareType;
    // Without the sight check Render leaves the depth test on, so the scene's depth hides the
    // corona instead.
    entry->checkLineOfSight = lineOfSight != 0 && !CutsceneActivity::ms_bProcessing;
    entry->fadeNear = fadeNear;
    entry->keepOffScreen = keepOffScreen;
    entry->depthBias = depthBias;
    entry->registeredThisFrame = true;
}

// Moves a corona that is already registered. It does not count as a renewal, so the corona still
// fades unless RegisterCorona is called too. Out of range the entry stays as it was; at intensity
// 0 it is freed instead of moved.
void CCoronas::UpdateCoronaCoors(uint32_t id, const CVector& position, float range, float angle) {
    MARROWFEN_TRACE("CCoronas::UpdateCoronaCoors", static_cast<unsigned long>(id & 0xFFFF));
    if (DistanceXY(CameraService().Position(), position) > range * range) return;
    for (RegisteredCorona& c : aCoronas) {
        if (c.identifier != id || id == 0) continue;
        if (c.intensity == 0) {
            FreeEntry(c);
        } else {
            c.position = position;
            c.angle = angle;
        }
        return;
    }
}

// Registers up to two coronas, both for the sun: the core and a larger one with flares. The huge
// range keeps the distance tests and the distance fade from affecting them.
void CCoronas::DoSunAndMoon() {
    MARROWFEN_TRACE("CCoronas::DoSunAndMoon");
    const cycleInterpolate& cycle = CTimeCycle::m_currentCycle;
    const CVector& toSun = CTimeCycle::m_VectorToSun;
    const CVector sun = CameraService().Position() + toSun * 150.0f;
    if (toSun.z > -0.2f) {
        // The random part makes the core flicker between 10 and 11.275 times sunSize.
        const float size = cycle.sunSize * (10.0f + 0.005f * float(visuals::VisualRandom() & 255));
        RegisterCorona(kIdSunCore, cycle.sunCore.red, cycle.sunCore.green, cycle.sunCore.blue, 255, sun, size,
                       1000000.0f, 0, 0, 0, 0, 0.0f, false, false, 0.25f);
    }
    // The flare needs the sun above the horizon, an outside area and a view within about 60
    // degrees of the sun, where the dot product of unit vectors passes 0.5.
    if (toSun.z > 0.0f && CGameState::IsOutSide(CGameState::currArea) &&
        DotProduct(toSun, CameraService().Forward()) > 0.5f) {
        RegisterCorona(kIdSunFlare, cycle.sunCorona.red, cycle.sunCorona.green, cycle.sunCorona.blue, 255, sun,
                       25.0f * cycle.sunSize, 1000000.0f, 0, 1, 1, 0, 0.0f, false, false, 0.25f);
    }
}

// Moves each intensity towards its target by at most istep. With a time step of 1 that is 15, so a
// full fade from 0 to 255 takes 17 calls.
void CCoronas::Update() {
    MARROWFEN_TRACE("CCoronas::Update");
    const float step = 15.0f * CTimer::ms_fTimeStep;
    const int istep = std::max(0, int(step));
    const CVector camera = CameraService().Position();
    const bool saved = CWorld::bIgnoreInvisibleSurfaceType;
    for (RegisteredCorona& c : aCoronas) {
        if (c.identifier == 0) continue;
        // Not renewed since the last Update, so the target drops to 0 and the corona fades instead
        // of vanishing.
        if (!c.registeredThisFrame) c.alpha = 0;
        // The flag is global and is set for each corona's sight test, hence the saved value put
        // back after the loop.
        CWorld::bIgnoreInvisibleSurfaceType = c.checkLineOfSight;
        bool hidden;
        // This branch comes first, so no sight test is made and the countdown stands still while a
        // corona is off screen.
        if (c.offScreen && !c.keepOffScreen) {
            hidden = true;
        } else if (c.checkLineOfSight) {
            // A new corona is tested at once; the others in turn, spread
            // over the frames by their slot.
            if (c.justCreated || c.linesUntilTest == 0) {
                // If either end lies outside the world the line counts as blocked and the sight
                // test is skipped.
                c.lineBlocked = !(CWorld::IsPointInWorld(camera.x, camera.y) &&
                                  CWorld::IsPointInWorld(c.position.x, c.position.y) &&
                                  CWorld::GetIsLineOfSightClear(c.position, camera, 5));
                // A new corona's first wait depends on its slot: a remainder of 3 gives 4, so its
                // next test comes four calls later. After that the wait is kLineTestFrames.
                c.linesUntilTest = uint8_t(c.justCreated ? 1 + (&c - aCoronas) % kLineTestFrames : kLineTestFrames);
            }
            --c.linesUntilTest;
            hidden = c.lineBlocked;
        } else {
            hidden = false;
        }
        if (hidden) {
            c.intensity = uint8_t(std::max(0, int(c.intensity) - istep));
        } else if (c.alpha > c.intensity) {
            c.intensity = uint8_t(std::min(int(c.alpha), int(c.intensity) + istep));
        } else if (c.alpha < c.intensity) {
            c.intensity = uint8_t(std::max(int(c.alpha), int(c.intensity) - istep));
        }
        // The slot is freed even if the corona was renewed this frame; the next registration then
        // starts it afresh.
        if (c.intensity == 0 && !c.justCreated) FreeEntry(c);
        c.justCreated = false;
        c.registeredThisFrame = false;
    }
    CWorld::bIgnoreInvisibleSurfaceType = saved;
}

// Draws the table and refreshes offScreen as it goes. Render states are read first so that they
// can be put back at the end.
void CCoronas::Render(bool inMirror) {
    int32_t zWrite = 1, zTest = 1, src = QVLBLEND_SRCALPHA, dst = QVLBLEND_INVSRCALPHA, cull = 0, alphaUpdate = 0;
    QvlRenderStateGet(QVLRS_CULLMODE, &cull);
    QvlRenderStateGet(QVLRS_ALPHAUPDATE, &alphaUpdate);
    QvlRenderStateGet(QVLRS_ZWRITE, &zWrite);
    QvlRenderStateGet(QVLRS_ZTEST, &zTest);
    QvlRenderStateGet(QVLRS_SRCBLEND, &src);
    QvlRenderStateGet(QVLRS_DESTBLEND, &dst);
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    // ONE and ONE add each sprite to the picture, so overlapping coronas brighten each other and
    // table order does not matter.
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_ONE));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_ONE));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(0));
    const float width = float(SCREEN_WIDTH), height = float(SCREEN_HEIGHT);
    const float cx = 0.5f * width, cy = 0.5f * height;
    const float s = DotProduct(CTimeCycle::m_VectorToSun, CameraService().Forward());
    for (RegisteredCorona& c : aCoronas) {
        // An entry with intensity 0 but some alpha goes on, because only the projection below can
        // clear offScreen and let it start fading in.
        if (c.identifier == 0 || (c.intensity == 0 && c.alpha == 0)) continue;
        if (inMirror && IsTexture(c, kRingTexture)) continue;
        CVector screen;
        float sw = 0.0f, sh = 0.0f;
        if (!Sprite::CalcScreenCoordsNo2DClipping(c.position, &screen, &sw, &sh, c.texture, c.depthBias)) {
            c.offScreen = true;
            continue;
        }
        c.offScreen = false;
        if (screen.z >= c.range) continue;
        const float half = 0.5f * c.range;
        // Full brightness up to half the range, then a linear fade to 0. With range 100 and depth
        // 75, f is 1 - 25 / 50 = 0.5, so an intensity of 200 draws as 100.
        const float f = screen.z >= half ? 1.0f - (screen.z - half) / half : 1.0f;
        const int b = int(f * float(c.intensity));
        // A corona with a sight check is shown or hidden as a whole by Update, so the depth test
        // is off and nearby geometry does not cut into its sprite.
        QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(c.checkLineOfSight ? 0 : 1));
        if (c.texture != nullptr) {
            // Fog makes the glow wider and dimmer, reaching full effect at depth 40. With
            // Foggyness 1, g is 1.5 at depth 20 and 2 from 40 on; size is multiplied by g and
            // colour divided by it.
            const float g = 1.0f + Weather::Foggyness * std::min(screen.z, 40.0f) / 40.0f;
            float z = screen.z;
            // Puts the core near the far clip plane so that the scene covers it. Its size still
            // comes from the real projected position.
            if (c.identifier == kIdSunCore) z = 0.95f * CameraService().FarClip();
            QvlRenderStateSet(QVLRS_TEXTURE, c.texture);
            z -= c.depthBias;
            float w, h;
            const bool streak = IsTexture(c, kStreakTexture);
            if (streak) {
                // At angle 0 the factor is 6.5, a long streak with the height held at its 0.15
                // minimum; at a quarter turn it is 0.5, short with height 0.35.
                const float factor = 0.5f + 6.0f * std::pow(1.0f - c.angle / kHalfPi, 8.0f);
                w = sw * c.size * factor;
                h = sh * c.size * g * std::max(0.15f, 0.35f - 0.06f * (factor - 0.5f));
            } else {
                w = g * sw * c.size;
                h = g * sh * c.size;
            }
            // Tests the sprite's full extent, so a corona whose centre has left the screen still
            // draws while its edge shows. Setting offScreen also skips the flares below.
            if (screen.x + w < 0.0f || screen.y + h < 0.0f || screen.x - w > width || screen.y - h > height) {
                // The check keeps the 1 / z values below finite and positive.
                c.offScreen = true;
            } else if (z > 0.0f) {
                const uint8_t r = uint8_t(float(c.red) / g), gr = uint8_t(float(c.green) / g),
                              bl = uint8_t(float(c.blue) / g);
                if (streak) {
                    Sprite::RenderOneXLUSprite(screen.x, screen.y, z, w, h, r, gr, bl, int16_t(b),
                                               uint8_t(std::min(255.0f, 1.0f / z)));
                } else {
                    Sprite::RenderOneXLUSprite_Rotate_Aspect(screen.x, screen.y, z, w, h, r, gr, bl, int16_t(b),
                                                             1.0f / z, uint8_t(std::min(255.0f, 20.0f / z)));
                }
            }
        }
        if ((c.flareType == 1 || c.flareType == 2) && !c.offScreen) {
            // Flare strength grows as the view turns towards the sun: s of 0.5 gives 0, 0.74 gives
            // 0.5, and 0.98 or more gives 1.
            const float k = std::clamp((s - 0.5f) / 0.48f, 0.0f, 1.0f);
            const FlareRow* row = c.flareType == 1 ? kSunFlares : kHeadLightFlares;
            for (; row->sprite != 0; ++row) {
                CTexture* t = gpCoronaTexture[row->sprite + 3];
                if (t == nullptr) continue;
                QvlRenderStateSet(QVLRS_TEXTURE, t);
                // With the centre at 320 and the corona at 420, position -0.5 puts the flare at
                // 320 - 50 = 270.
                const float x = cx + (screen.x - cx) * row->position, y = cy + (screen.y - cy) * row->position;
                const float halfSize = 4.0f * row->size;
                Sprite::RenderOneXLUSprite(x, y, screen.z, halfSize, halfSize,
                                           uint8_t(float((row->red * c.red) >> 8) * k),
                                           uint8_t(float((row->green * c.green) >> 8) * k),
                                           uint8_t(float((row->blue * c.blue) >> 8) * k),
                                           int16_t(float((row->alpha * b) >> 8) * k), 255);
            }
        }
    }
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(zWrite));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(zTest));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(src));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(dst));
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(cull));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(alphaUpdate));
    // The sprites left the 2D depth at the last one's; later 2D drawing
    // (the HUD) goes in front again.
    NrRenderer::Draw2dSetZ(0.0f, nullptr);
}
