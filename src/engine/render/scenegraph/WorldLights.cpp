/*
 * Picks the nearest matching lights into a static table of eight slots, then turns each used slot
 * into a loaded GX light or an addition to the ambient colour. Positions and directions go through
 * the current view matrix, so the view must be set before a set-up call. The table is rebuilt on
 * each call, and the channels are programmed last because the light mask and the ambient sum are
 * complete only after the loop over the slots.
 */
#include "engine/render/scenegraph/WorldLights.h"

#include <algorithm>

#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/Shader.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Light.h"
#include "engine/render/scenegraph/NrWorld.h"
#include "host/gx/GX.h"

// The light pointers are borrowed from the caller's list and stay here until the next set-up
// rewrites the table.
CWorldLights::sLightSlotInfo CWorldLights::ms_slots[CWorldLights::kNumSlots];

namespace {

uint8_t ColourByte(float v) {
    const float scaled = v * 255.0f;
    // The negated test also catches NaN, which has no defined conversion to a byte. Values inside
    // the range are cut and not rounded: 0.5 gives 127.5 and so 127.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return uint8_t(scaled);
}

GXColor ToGX(const RGBAReal& c) {
    return GXColor{ColourByte(c.red), ColourByte(c.green), ColourByte(c.blue), ColourByte(c.alpha)};
}

// A direction (w = 0) or a point (w = 1) in view space.
void ToView(const Mtx& view, const CVector& v, float w, float out[3]) {
    // w scales only the translation column, so a direction is rotated but not moved.
    for (int i = 0; i < 3; ++i) out[i] = view[i][0] * v.x + view[i][1] * v.y + view[i][2] * v.z + view[i][3] * w;
}

// Builds the GX light of one chosen light; answers whether it lights the
// channel (ambient lights only add to the ambient colour).
bool GenerateLight(const CLight& light, const Mtx& view, GXLightObj& obj, GXColor& ambient) {
    const GXColor colour = ToGX(light.m_colour);
    if (light.m_eType == LIGHT_AMBIENT || light.m_eType == LIGHT_GLOBAL_AMBIENT) {
        // Added as int and capped, so bright sums do not wrap: 200 + 100 gives 255, not 44.
        ambient.r = uint8_t(std::min(255, ambient.r + colour.r));
        ambient.g = uint8_t(std::min(255, ambient.g + colour.g));
        ambient.b = uint8_t(std::min(255, ambient.b + colour.b));
        return false;
    }
    obj = GXLightObj{};
    GXInitLightColor(&obj, colour);
    CFrame* frame = light.m_pFrame;
    const CMatrix identity;
    const CMatrix& world = frame ? frame->GetLTM() : identity;
    float v[3];
    if (light.m_eType == LIGHT_DIRECTIONAL) {
        ToView(view, world.GetForward(), 0.0f, v);
        GXInitLightDir(&obj, v[0], v[1], v[2]);
        // A position a million units back along the direction makes the rays practically parallel
        // across a scene.
        GXInitLightPos(&obj, v[0] * -1000000.0f, v[1] * -1000000.0f, v[2] * -1000000.0f);
        // Only the constant terms are 1, so neither angle nor distance weakens the light.
        GXInitLightAttn(&obj, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        return true;
    }
    ToView(view, world.GetPosition(), 1.0f, v);
    GXInitLightPos(&obj, v[0], v[1], v[2]);
    GXInitLightDistAttn(&obj, light.m_fRadius, 1.0f, GX_DA_MEDIUM);
    // A zero or negative cone angle is handled as a point light, so the spot set-up below does not
    // receive one.
    if (light.m_eType == LIGHT_POINT || light.m_fConeAngle <= 0.0f) {
        // Plain point lights: no spot, and no angle fall-off either.
        GXInitLightDir(&obj, 0.0f, 1.0f, 0.0f);
        GXInitLightAttnA(&obj, 1.0f, 0.0f, 0.0f);
    } else {
        ToView(view, world.GetForward(), 0.0f, v);
        GXInitLightDir(&obj, v[0], v[1], v[2]);
        GXInitLightSpot(&obj, light.m_fConeAngle, GX_SP_COS2);
    }
    return true;
}

}  // namespace

void CWorldLights::SetupLightsForWii(const std::vector<CLight*>& lights, const CVector& position, uint32_t mask,
                                     uint8_t) {
    for (sLightSlotInfo& slot : ms_slots) slot = sLightSlotInfo{};
    const CLight* globalAmbient = nullptr;
    for (CLight* light : lights) {
        if (light == nullptr || (light->m_nFlags & mask) == 0) continue;
        if (light->m_eType == LIGHT_GLOBAL_AMBIENT) {
            // If several global ambient lights match, the last in the list wins; it takes no slot.
            globalAmbient = light;
            continue;
        }
        float distance = 0.0f;
        if (light->m_pFrame && light->m_eType != LIGHT_DIRECTIONAL && light->m_eType != LIGHT_AMBIENT) {
            distance = (light->m_pFrame->GetLTM().GetPosition() - position).Magnitude();
        }
        // Kept sorted nearest first: the light takes the first slot whose
        // distance is greater; the later ones move down and the last drops.
        for (int i = 0; i < kNumSlots; ++i) {
            if (ms_slots[i].distance > distance) {
                // Copying from the far end keeps entries from being overwritten before they move.
                // With distances 0, 5 and 9, a light at 7 takes slot 2 and the 9 moves to slot 3.
                // Equal distances keep list order.
                for (int j = kNumSlots - 1; j > i; --j) ms_slots[j] = ms_slots[j - 1];
                ms_slots[i] = sLightSlotInfo{light, distance, true};
                break;
            }
        }
    }

    GXColor ambient{0, 0, 0, 255};
    if (globalAmbient) {
        ambient = ToGX(globalAmbient->m_colour);
        ambient.a = 255;
    }
    const Mtx& view = *QvlGetViewMatrix();
    uint32_t lightMask = 0;
    for (int i = 0; i < kNumSlots; ++i) {
        if (!ms_slots[i].used) continue;
        GXLightObj obj{};
        // An ambient light uses up a slot but loads nothing, so its bit stays clear: ambient,
        // directional and point lights in slots 0 to 2 give mask 6.
        if (GenerateLight(*ms_slots[i].light, view, obj, ambient)) {
            GXLoadLightObjImm(&obj, GXLightID(1u << i));
            lightMask |= 1u << i;
        }
    }
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, lightMask, GX_DF_CLAMP, GX_AF_SPOT);
    // With lighting off, the alpha channels pass on the material register, which is set to 255
    // below.
    GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanCtrl(GX_ALPHA1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    ambient.a = 255;
    Shader::m_oAmbientLight = ambient;
    const GXColor white{255, 255, 255, 255};
    GXSetChanAmbColor(GX_COLOR0A0, ambient);
    GXSetChanAmbColor(GX_COLOR1A1, ambient);
    GXSetChanMatColor(GX_COLOR0A0, white);
    GXSetChanMatColor(GX_COLOR1A1, white);
}

void CWorldLights::SetupWorldLights(const CVector& position, uint32_t mask, int) {
    SetupLightsForWii(NrWorld::GetWorldLights(), position, mask, 255);
}
