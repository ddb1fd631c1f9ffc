/*
 * Keeps five shared lights and the colours they draw with, all in static state. Create must run
 * first; it builds the lights, registers them with the world and installs the light setup for
 * atomics. Once a frame SetLightsWithTimeOfDayColor turns the hooks' inputs into stored ambient
 * and sky colours and aims the sky lights. The other setters then copy those stored colours, or a
 * caller's own, into the lights or flip their enabled flags, so each change lasts until a later
 * call overwrites it.
 */
#include "engine/render/scenegraph/QvlLights.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Trace.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Light.h"
#include "engine/render/scenegraph/NrWorld.h"
#include "engine/render/scenegraph/WorldLights.h"

float CQvlLights::ms_afTimeOfDayColour[3] = {1.0f, 1.0f, 1.0f};
RGBAReal CQvlLights::ms_aColours[2] = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
RGBAReal CQvlLights::ms_worldAmbient{0.5f, 0.5f, 0.5f, 1.0f};
RGBAReal CQvlLights::ms_pedAmbient{0.5f, 0.5f, 0.5f, 1.0f};
RGBAReal CQvlLights::ms_propAmbient{0.5f, 0.5f, 0.5f, 1.0f};
RGBAReal CQvlLights::ms_skyColour1{1.0f, 0.85f, 0.45f, 1.0f};
RGBAReal CQvlLights::ms_skyColour2{1.0f, 0.85f, 0.45f, 1.0f};
// Null until Create succeeds and again after Destroy. Create also reads this one as its sign that
// all five lights exist.
CLight* CQvlLights::ms_pAmbient = nullptr;
CLight* CQvlLights::ms_pDirectional1 = nullptr;
CLight* CQvlLights::ms_pDirectional2 = nullptr;
CLight* CQvlLights::ms_apCustom[CQvlLights::kMaxCustomLights] = {};
// A strength counts only for slots below ms_nCustomLights; older values may linger in the rest.
float CQvlLights::ms_afCustomStrength[CQvlLights::kMaxCustomLights] = {};
int32_t CQvlLights::ms_nCustomLights = 0;
SceneLightInputs CQvlLights::ms_inputs;

namespace {

const RGBAReal kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// Red, green and blue times s; alpha kept.
RGBAReal Scaled(const RGBAReal& c, float s) { return RGBAReal{c.red * s, c.green * s, c.blue * s, c.alpha}; }

// Caps at 1 only; alpha and negative values pass through.
RGBAReal Limited(const RGBAReal& c) {
    return RGBAReal{std::min(c.red, 1.0f), std::min(c.green, 1.0f), std::min(c.blue, 1.0f), c.alpha};
}

// The null test lets the colour setters run before Create or after Destroy without effect.
void SetColour(CLight* light, const RGBAReal& c) {
    if (light) light->SetColour(c);
}

// Gives either a complete light or null: if the frame cannot be allocated, the light is deleted
// again.
CLight* MakeLight(eLightType type, bool withFrame, bool enabled) {
    CLight* light = new (std::nothrow) CLight(type);
    if (!light) return nullptr;
    if (withFrame) {
        CFrame* frame = new (std::nothrow) CFrame;
        if (!frame) {
            delete light;
            return nullptr;
        }
        light->SetFrame(frame);
    }
    light->m_nFlags = enabled ? uint32_t(LIGHTFLAG_ENABLED) : 0u;
    return light;
}

// Rows of a light frame whose second row is d: first = d × up, third =
// first × d, both normalised. A d along the vertical takes x as first row.
void AimFrame(CLight* light, const Vector3& d) {
    if (!light || !light->m_pFrame) return;
    CMatrix& m = light->m_pFrame->GetLocal();
    CVector forward(d.x, d.y, d.z);
    CVector right = CrossProduct(forward, CVector(0.0f, 0.0f, 1.0f));
    // The squared length here is d.x² + d.y², so this catches a d that is vertical or nearly so,
    // where normalising would fail. For d = (0, 0, -1) right becomes (1, 0, 0) and up comes out as
    // (0, 1, 0).
    if (right.MagnitudeSqr() < 1e-12f) right = CVector(1.0f, 0.0f, 0.0f);
    right.Normalize();
    CVector up = CrossProduct(right, forward);
    up.Normalize();
    m.right = right;
    m.forward = forward;
    m.up = up;
    light->m_pFrame->UpdateElements();
}

}  // namespace

bool CQvlLights::Create(NrWorld* world) {
    MARROWFEN_TRACE("CQvlLights::Create");
    // A failed Create nulls all five pointers, so a non-null ambient light means the other four
    // exist too and the loop needs no null tests.
    if (ms_pAmbient) {
        // Made before (a restart): the world gets them again if it forgot them.
        for (CLight* light : {ms_pAmbient, ms_pDirectional1, ms_pDirectional2, ms_apCustom[0], ms_apCustom[1]}) {
            NrWorld::AddLight(light);
            light->m_pWorld = world;
        }
        return true;
    }
    ms_aColours[0] = ms_aColours[1] = kBlack;
    ms_pAmbient = MakeLight(LIGHT_AMBIENT, false, true);
    ms_pDirectional1 = MakeLight(LIGHT_DIRECTIONAL, true, true);
    ms_pDirectional2 = MakeLight(LIGHT_DIRECTIONAL, true, true);
    for (CLight*& custom : ms_apCustom) custom = MakeLight(LIGHT_DIRECTIONAL, true, false);
    // No light has reached the world yet, so Destroy can delete the partial set without leaving
    // the world a dangling pointer.
    if (!ms_pAmbient || !ms_pDirectional1 || !ms_pDirectional2 || !ms_apCustom[0] || !ms_apCustom[1]) {
        Destroy();
        return false;
    }
    // Placeholder colour and aim, replaced by the first SetLightsWithTimeOfDayColor.
    const RGBAReal sun{1.0f, 0.85f, 0.45f, 1.0f};
    for (CLight* d : {ms_pDirectional1, ms_pDirectional2}) {
        d->SetColour(sun);
        d->m_fRadius = 2.0f;
    }
    // Makes the axis unit length: 1/2 + 1/2 = 1.
    const float root = 1.0f / std::sqrt(2.0f);
    const CVector axis(root, root, 0.0f);
    ms_pDirectional1->m_pFrame->SetRotation(&axis, 160.0f * 3.14159265f / 180.0f);
    for (CLight* light : {ms_pAmbient, ms_pDirectional1, ms_pDirectional2, ms_apCustom[0], ms_apCustom[1]}) {
        NrWorld::AddLight(light);
        light->m_pWorld = world;
    }
    ms_nCustomLights = 0;
    // Installed last, when all five lights are in place.
    CAtomic::SetLightSetup(&CWorldLights::SetupWorldLights);
    return true;
}

void CQvlLights::Destroy() {
    // Goes through the addresses so that the statics themselves become null; a second Destroy is
    // then harmless and Create can build afresh.
    for (CLight** light : {&ms_pAmbient, &ms_pDirectional1, &ms_pDirectional2, &ms_apCustom[0], &ms_apCustom[1]}) {
        delete *light;
        *light = nullptr;
    }
    ms_nCustomLights = 0;
}

void CQvlLights::Enable(CLight* light, bool on) {
    if (!light) return;
    if (on) light->m_nFlags |= LIGHTFLAG_ENABLED;
    else light->m_nFlags &= ~uint32_t(LIGHTFLAG_ENABLED);
}

// Sets the flag of all five lights, so the result does not depend on earlier Enable calls. Mask 5
// with one custom light in use turns on directional 1 and the first custom light, and turns off
// directional 2 and the second custom light.
void CQvlLights::LightsUpload(uint32_t mask) {
    Enable(ms_pAmbient, true);
    Enable(ms_pDirectional1, (mask & 1) != 0);
    Enable(ms_pDirectional2, (mask & 2) != 0);
    for (int i = 0; i < kMaxCustomLights; ++i) Enable(ms_apCustom[i], (mask & 4) != 0 && i < ms_nCustomLights);
}

void CQvlLights::SetWorldAmbientColors() { SetColour(ms_pAmbient, ms_worldAmbient); }

void CQvlLights::SetPedsAmbientColors(float f) {
    const float a = ms_inputs.pedAmbientFactor[0], b = ms_inputs.pedAmbientFactor[1];
    // Linear blend between the two factors, with f not clamped: factors 0.5 and 1.0 with f = 0.25
    // scale the ambient by 0.625.
    SetColour(ms_pAmbient, Scaled(ms_pedAmbient, a + (b - a) * f));
}

void CQvlLights::SetPropsAmbientColors(float f) { SetColour(ms_pAmbient, Scaled(ms_propAmbient, f)); }

void CQvlLights::DeActivateDirectional() {
    Enable(ms_pDirectional1, false);
    Enable(ms_pDirectional2, false);
}

// Directional 2 keeps its colour, and no enabled flag changes.
void CQvlLights::AmbientColored(const RGBAReal* colour) {
    if (!colour) return;
    SetColour(ms_pDirectional1, *colour);
    SetColour(ms_pAmbient, *colour);
}

void CQvlLights::Colored(const RGBAReal* colour) {
    if (!colour) return;
    // Only directional 2 is switched on; directional 1 keeps whatever flag it had.
    Enable(ms_pDirectional2, true);
    SetColour(ms_pDirectional1, *colour);
    SetColour(ms_pDirectional2, *colour);
    SetColour(ms_pAmbient, *colour);
}

// Darkens by colour alone and leaves the flags, so setting the sky and ambient colours again
// undoes it. Custom lights are not touched.
void CQvlLights::Blackout() {
    SetColour(ms_pDirectional1, kBlack);
    SetColour(ms_pDirectional2, kBlack);
    SetColour(ms_pAmbient, kBlack);
}

void CQvlLights::SetSkyColors() {
    SetColour(ms_pDirectional1, ms_skyColour1);
    SetColour(ms_pDirectional2, ms_skyColour2);
}

void CQvlLights::WorldReplaceNormalLightsWithScorched(float v) {
    // Grey ambient of level v that keeps the light's alpha. The sky lights are switched off but
    // keep their colours, which is why the reverse call only has to enable them.
    SetColour(ms_pAmbient, RGBAReal{v, v, v, ms_pAmbient ? ms_pAmbient->m_colour.alpha : 1.0f});
    DeActivateDirectional();
}

void CQvlLights::WorldReplaceScorchedLightsWithNormal() {
    SetColour(ms_pAmbient, ms_worldAmbient);
    Enable(ms_pDirectional1, true);
    Enable(ms_pDirectional2, true);
}

void CQvlLights::AddCustomLight(const Vector3& direction, const RGBAReal& colour) {
    const float hi = std::max({colour.red, colour.green, colour.blue});
    const float lo = std::min({colour.red, colour.green, colour.blue});
    // Midway between the strongest and weakest channel: (1.0, 0.5, 0.2) gives 0.6. Alpha plays no
    // part.
    const float strength = (hi + lo) / 2.0f;
    int slot = -1;
    if (ms_nCustomLights < kMaxCustomLights) {
        slot = ms_nCustomLights++;
    } else {
        for (int i = 0; i < kMaxCustomLights; ++i) {
            // Finds the weakest slot that is strictly weaker than the new light. With strengths
            // 0.6 and 0.3, a new 0.5 replaces slot 1; a new 0.3 is dropped, since a tie does not
            // replace.
            if (ms_afCustomStrength[i] < strength && (slot < 0 || ms_afCustomStrength[i] < ms_afCustomStrength[slot])) {
                slot = i;
            }
        }
        if (slot < 0) return;
    }
    CLight* light = ms_apCustom[slot];
    if (!light) return;
    if (light->m_pFrame) {
        light->m_pFrame->GetLocal().forward = CVector(direction.x, direction.y, direction.z);
        light->m_pFrame->UpdateElements();
    }
    light->SetColour(colour);
    Enable(light, true);
    ms_afCustomStrength[slot] = strength;
}

void CQvlLights::RemoveAllCustomLights() {
    for (CLight* light : ms_apCustom) {
        Enable(light, false);
        SetColour(light, RGBAReal{0.0f, 0.0f, 0.0f, 0.0f});
    }
    // The sky lights go off as well, so a draw that wants them must enable them again, for
    // instance through LightsUpload.
    DeActivateDirectional();
    ms_nCustomLights = 0;
}

void CQvlLights::SetLightsWithTimeOfDayColor() {
    // Starts from the defaults each frame, so without a hook, or for fields the hook leaves alone,
    // no value carries over from the last frame.
    SceneLightInputs in;
    if (GetRenderHooks().sceneLightInputs) GetRenderHooks().sceneLightInputs(in);
    ms_inputs = in;
    // A flash makes the ambients full white and skips lightsMult for them; the sky colours below
    // are still scaled.
    if (in.lightningFlash) {
        ms_worldAmbient = RGBAReal{1.0f, 1.0f, 1.0f, in.worldAmbient.alpha};
        ms_pedAmbient = RGBAReal{1.0f, 1.0f, 1.0f, in.pedAmbient.alpha};
        ms_propAmbient = RGBAReal{1.0f, 1.0f, 1.0f, in.propAmbient.alpha};
    } else {
        ms_worldAmbient = Scaled(in.worldAmbient, in.lightsMult);
        ms_pedAmbient = Scaled(in.pedAmbient, in.lightsMult);
        ms_propAmbient = Scaled(in.propAmbient, in.lightsMult);
    }
    ms_skyColour1 = Scaled(in.directional1, in.lightsMult);
    ms_skyColour2 = Scaled(in.directional2, in.lightsMult);
    // Settings of 256 or less change nothing. At 384, t is 0.5: world and prop ambient are
    // multiplied by 1.9, ped ambient and sky colours by 1.6, each then capped at 1. A world
    // channel of 0.5 becomes 0.95, and one of 0.6 stops at 1.
    if (in.brightness > 256) {
        const float t = float(in.brightness) / 256.0f - 1.0f;
        ms_worldAmbient = Limited(Scaled(ms_worldAmbient, 1.0f + 1.8f * t));
        ms_propAmbient = Limited(Scaled(ms_propAmbient, 1.0f + 1.8f * t));
        ms_pedAmbient = Limited(Scaled(ms_pedAmbient, 1.0f + 1.2f * t));
        ms_skyColour1 = Limited(Scaled(ms_skyColour1, 1.0f + 1.2f * t));
        ms_skyColour2 = Limited(Scaled(ms_skyColour2, 1.0f + 1.2f * t));
    }
    // The ambient light starts the frame with the world colour; the ped and prop setters overwrite
    // it, and SetWorldAmbientColors brings it back.
    SetColour(ms_pAmbient, ms_worldAmbient);
    SetSkyColors();
    UpdateSkyLightDirection(Vector3(-in.vectorToSun.x, -in.vectorToSun.y, -in.vectorToSun.z));
}

void CQvlLights::UpdateSkyLightDirection(const Vector3& d) {
    AimFrame(ms_pDirectional1, d);
    // Directional 2 shines the opposite way, so it reaches the sides directional 1 leaves dark.
    AimFrame(ms_pDirectional2, Vector3(-d.x, -d.y, -d.z));
}
