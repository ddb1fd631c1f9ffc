/*
 * Keeps a table of point, spot and fog lights and uses it in two ways: to light models and to draw
 * glowing fog sprites. AddLight fills aLights and counts them in NumLights;
 * GenerateLightsAffectingObject and RenderFogEffect then walk that same table, so lights have to
 * be added before either runs. StrengthAt supplies the falloff for models. Fog goes through
 * BeamFog for spots and GroundFog for the other types, both ending in DrawFogSprite, with ground
 * heights taken from collision lines.
 */
#include "game/visuals/PointLights.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/RGBAReal.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/CutsceneActivity.h"
#include "game/streaming/TxdStore.h"
#include "game/visuals/Sprite.h"
#include "game/visuals/Weather.h"
#include "game/world/World.h"

namespace pointlight_detail {

constexpr float kFogSizes[8] = {1.3f, 2.0f, 1.7f, 2.0f, 1.4f, 2.1f, 1.5f, 2.3f};
constexpr float kTwoPi = 6.2831855f;

CTexture* s_pointLightTexture = nullptr;
bool s_triedTexture = false;
std::atomic<bool> s_saidNoTexture{false};

// The lookup is tried once: the flag is set before the work, so a missing dictionary or texture
// gives null from then on without a new search each frame. The current dictionary is pushed and
// popped around the read so that the caller's choice survives.
CTexture* FogTexture() {
    if (!s_triedTexture) {
        s_triedTexture = true;
        const int slot = CTxdStore::FindTxdSlot("particle", false);
        if (slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr) {
            CTxdStore::PushCurrentTxd();
            CTxdStore::SetCurrentTxd(slot);
            s_pointLightTexture = CTexture::Read("pointlight");
            CTxdStore::PopCurrentTxd();
        }
        if (s_pointLightTexture == nullptr) {
            SayOnce(s_saidNoTexture, "CPointLights: the \"particle\" dictionary has no \"pointlight\"; no light fog");
        }
    }
    return s_pointLightTexture;
}

// Projects one world point and draws a rotated sprite there; a point that CalcScreenCoords rejects
// draws nothing. The projected w and h scale the table's size to the screen, and the colours are
// clamped because converting a float outside 0 to 255 to a byte is undefined.
void DrawFogSprite(const CVector& at, float brightness, int sizeIndex, const CRegisteredPointLight& light,
                   uint8_t spin) {
    CVector screen;
    float w = 0.0f, h = 0.0f;
    if (!Sprite::CalcScreenCoords(at, &screen, &w, &h, true, 0.0f, 0.0f, true)) return;
    const float size = kFogSizes[sizeIndex & 7];
    Sprite::RenderOneXLUSprite_Rotate_Aspect(
        screen.x, screen.y, screen.z, size * w, size * h, uint8_t(std::clamp(brightness * light.red, 0.0f, 255.0f)),
        uint8_t(std::clamp(brightness * light.green, 0.0f, 255.0f)),
        uint8_t(std::clamp(brightness * light.blue, 0.0f, 255.0f)), int16_t(brightness), 1.0f / screen.z, spin);
}

// Lays sprites on the ground along a spot's beam, taken as 12 units long and 5 to each side. The
// grid sits on world multiples of 4 rather than on the light, so sprites keep their places and
// only change brightness as a light moves past.
void BeamFog(const CRegisteredPointLight& light, float fog) {
    const CVector end = light.position + light.direction * 12.0f;
    const float minX = std::floor((std::min(light.position.x, end.x) - 5.0f) / 4.0f) * 4.0f;
    const float maxX = std::max(light.position.x, end.x) + 5.0f;
    const float minY = std::floor((std::min(light.position.y, end.y) - 5.0f) / 4.0f) * 4.0f;
    const float maxY = std::max(light.position.y, end.y) + 5.0f;
    const float dir2 = std::sqrt(light.direction.x * light.direction.x + light.direction.y * light.direction.y);
    // A beam pointing straight up or down has no horizontal direction to measure along, and t
    // below divides by this length.
    if (dir2 <= 0.0f) return;
    const uint8_t spin = uint8_t(kTwoPi * float(CTimer::m_snTimeInMilliseconds % 8192) / 8192.0f);
    for (float x = minX; x <= maxX; x += 4.0f) {
        for (float y = minY; y <= maxY; y += 4.0f) {
            // Bit 2 of the xor is set in every other cell, which leaves a checkerboard, and the
            // bits from there up pick the size. At x = 8, y = 4 the xor is 12, so the cell is kept
            // with sizeIndex 3 >> 1 = 1; at x = 4, y = 4 it is 0 and the cell is skipped.
            const int h = int(x) ^ int(y);
            if ((h & 4) == 0) continue;
            const int sizeIndex = ((h >> 2) & 15) >> 1;
            const float dx = x - light.position.x, dy = y - light.position.y;
            // Tested flat first, in x and y only, so that the collision line is run just for cells
            // near the beam.
            float t = (dx * light.direction.x + dy * light.direction.y) / dir2;
            float p2 = dx * dx + dy * dy - t * t;
            if (!(t > 0.0f && t < 12.0f && p2 < 25.0f)) continue;
            CColPoint ground;
            CEntity* hit = nullptr;
            const CVector top(x, y, light.position.z + 10.0f);
            if (!CWorld::ProcessVerticalLine(top, top.z - 20.0f, ground, hit, CWorld::QUERY_BUILDINGS, nullptr)) continue;
            const CVector at(x, y, ground.m_point.z + 1.3f);
            const CVector v = at - light.position;
            const float d = v.Magnitude();
            // Measured again in three dimensions now that the ground height is known, since a
            // sloping beam may pass well above this spot.
            t = DotProduct(v, light.direction);
            p2 = v.MagnitudeSqr() - t * t;
            if (!(t > 0.0f && t < 12.0f && p2 < 25.0f) || d <= 0.0f) continue;
            const float along = t / 12.0f, across = std::sqrt(std::max(0.0f, p2)) / 5.0f;
            // Fades with the square of the distance along and across the beam. On the axis at t =
            // 6 with fog 1, t / d is 1 and across is 0, so b = 158 * (1 - 0.25) = 118.5.
            const float b = 158.0f * fog * t / d * (1.0f - along * along) * (1.0f - across * across);
            DrawFogSprite(at, b, sizeIndex, light, spin);
        }
    }
}

// Spreads sprites over a disc of radius 9 about the light, all at the one ground height found
// under it, so a single lookup serves the whole patch. Without ground below there is no fog.
void GroundFog(const CRegisteredPointLight& light, float fog, const CVector& camera) {
    float groundZ = 0.0f;
    if (!CPointLights::ProcessVerticalLineUsingCache(light.position, &groundZ)) return;
    const uint8_t spin = uint8_t(kTwoPi * float(CTimer::m_snTimeInMilliseconds % 16384) / 16384.0f);
    const float baseX = std::floor(light.position.x / 2.0f) * 2.0f, baseY = std::floor(light.position.y / 2.0f) * 2.0f;
    for (float x = baseX - 10.0f; x <= baseX + 10.0f; x += 2.0f) {
        for (float y = baseY - 10.0f; y <= baseY + 10.0f; y += 2.0f) {
            const int h = (int(x) / 2) ^ (int(y) / 2);
            if ((h & 1) == 0) continue;
            const float dx = x - light.position.x, dy = y - light.position.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 9.0f) continue;
            const float cx = x - camera.x, cy = y - camera.y;
            const float dc = std::sqrt(cx * cx + cy * cy);
            if (dc >= 28.0f) continue;
            // Full within 14 units of the camera and gone at 28; at 21 units c is 0.5.
            const float c = dc < 14.0f ? 1.0f : 1.0f - (dc - 14.0f) / 14.0f;
            const float r = d / 9.0f;
            DrawFogSprite(CVector(x, y, groundZ + 1.6f), c * 132.0f * fog * (1.0f - r * r), (h & 15) >> 1, light,
                          spin);
        }
    }
}

}  // namespace pointlight_detail

using namespace pointlight_detail;

void CPointLights::AddLight(int type, const CVector& position, const CVector& direction, float radius, float red,
                            float green, float blue, uint8_t fogType, bool castsShadows) {
    MARROWFEN_TRACE("CPointLights::AddLight", type, radius);
    if (NumLights < 0 || NumLights >= kMaxLights) return;
    CRegisteredPointLight& l = aLights[NumLights++];
    l.type = uint8_t(type);
    l.position = position;
    l.direction = direction;
    l.radius = radius;
    l.red = red;
    l.green = green;
    l.blue = blue;
    l.fogType = fogType;
    l.castsShadows = castsShadows;
}

// Strength stays 1 out to half the radius and then falls in a straight line to 0 at the edge: at
// three quarters of the radius it is 0.5. The early returns leave towards unwritten, so use it
// only when the result is above 0.
float CPointLights::StrengthAt(const CRegisteredPointLight& light, const CVector& position, CVector* towards) {
    if (light.type != kPoint && light.type != kSpot) return 0.0f;
    const CVector v = position - light.position;
    const float d2 = v.MagnitudeSqr();
    // At the light's own position there is no direction to give, and the division by d would fail.
    if (d2 == 0.0f || d2 >= light.radius * light.radius) return 0.0f;
    const float d = std::sqrt(d2);
    const float ratio = d / light.radius;
    float f = ratio >= 0.5f ? 1.0f - 2.0f * (ratio - 0.5f) : 1.0f;
    const CVector unit = v * (1.0f / d);
    // The cone narrows by cosine: 1 on the axis gives full strength, 0.75 gives half, and 0.5 (60
    // degrees off) or less gives none. This needs a direction of unit length.
    if (light.type == kSpot) f *= std::max(0.0f, 2.0f * (DotProduct(light.direction, unit) - 0.5f));
    if (towards != nullptr) *towards = unit;
    return f;
}

void CPointLights::GenerateLightsAffectingObject(const CVector* position) {
    MARROWFEN_TRACE("CPointLights::GenerateLightsAffectingObject", position->x, position->y, position->z);
    for (int i = 0; i < NumLights && i < kMaxLights; ++i) {
        CVector along;
        const float f = StrengthAt(aLights[i], *position, &along);
        if (f <= 0.0f) continue;
        const CRegisteredPointLight& l = aLights[i];
        CQvlLights::AddCustomLight(Vector3(along), RGBAReal(l.red * f, l.green * f, l.blue * f, 0.0f));
    }
}

// Matches on exactly equal coordinates, so a light that stands still hits the cache while a moving
// one costs a collision line each time. Failed lines are not stored and are run again on the next
// call.
bool CPointLights::ProcessVerticalLineUsingCache(const CVector& position, float* groundZ) {
    for (int i = 0; i < kCacheSize; ++i) {
        const CVector& c = aCachedMapReads[i];
        if (c.x == position.x && c.y == position.y && c.z == position.z) {
            *groundZ = aCachedMapReadResults[i];
            return true;
        }
    }
    CColPoint ground;
    CEntity* hit = nullptr;
    if (!CWorld::ProcessVerticalLine(position, position.z - 20.0f, ground, hit, CWorld::QUERY_BUILDINGS, nullptr)) {
        return false;
    }
    const int slot = std::clamp(NextCachedValue, 0, kCacheSize - 1);
    aCachedMapReads[slot] = position;
    aCachedMapReadResults[slot] = ground.m_point.z;
    NextCachedValue = (slot + 1) % kCacheSize;
    *groundZ = ground.m_point.z;
    return true;
}

void CPointLights::RenderFogEffect() {
    // Both this and the checks below return before any render state is touched, so nothing needs
    // restoring on those paths.
    if (CutsceneActivity::ms_bProcessing) return;
    bool any = false;
    for (int i = 0; i < NumLights && i < kMaxLights; ++i) any = any || aLights[i].fogType == 1 || aLights[i].fogType == 2;
    if (!any) return;
    CTexture* texture = FogTexture();
    if (texture == nullptr) return;
    int32_t zWrite = 1, src = QVLBLEND_SRCALPHA, dst = QVLBLEND_INVSRCALPHA, alphaUpdate = 0;
    QvlRenderStateGet(QVLRS_ALPHAUPDATE, &alphaUpdate);
    QvlRenderStateGet(QVLRS_ZWRITE, &zWrite);
    QvlRenderStateGet(QVLRS_SRCBLEND, &src);
    QvlRenderStateGet(QVLRS_DESTBLEND, &dst);
    // Additive blending without depth writes lets overlapping sprites sum up and keeps one from
    // hiding another.
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_ONE));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_ONE));
    QvlRenderStateSet(QVLRS_TEXTURE, texture);
    const CVector camera = CameraService().Position();
    for (int i = 0; i < NumLights && i < kMaxLights; ++i) {
        const CRegisteredPointLight& l = aLights[i];
        const float fog = l.fogType == 1 ? Weather::Foggyness : l.fogType == 2 ? 1.0f : 0.0f;
        if (fog <= 0.0f) continue;
        if (l.type == kSpot) {
            BeamFog(l, fog);
        } else if (l.type == kPoint || l.type == kFogOnly || l.type == kFogPoint) {
            GroundFog(l, fog, camera);
        }
    }
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(zWrite));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(src));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(dst));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(alphaUpdate));
    NrRenderer::Draw2dSetZ(0.0f, nullptr);
}
