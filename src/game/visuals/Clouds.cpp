/*
 * Draws the sky: a colour gradient down to the horizon, the band below it, up to three cloud
 * layers made from models, and the moon and stars as sprites. Init reads the moon's figures and
 * scatters the stars; LoadSkyDomeLayer and ClearSkyDome fill and empty the layers.
 * RenderBackground leaves the horizon's height, tilt and colour in shared statics that
 * RenderHorizon reads, so it must run first in a frame. The layers, moon and stars are placed
 * relative to the camera, and the clock, weather and time cycle set how they look.
 */
#include "game/visuals/Clouds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Archive.h"
#include "base/Matrix.h"
#include "base/Rect.h"
#include "game/visuals/VisualRandom.h"
#include "base/SayOnce.h"
#include "base/Trace.h"
#include "host/gx/GXEnums.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/streaming/TxdStore.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/Sprite.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/Weather.h"
#include "game/world/FileLoader.h"

SkyDomeLayer Clouds::g_SkyDome[kMaxSkyDomeLayers];

namespace clouds_detail {

constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr int kCoronaStar = 0, kCoronaMoon = 2;

// C++ does not define the cast of a float outside the byte's range, so it is clamped first: 360
// gives 255 and -5 gives 0.
uint8_t SkyByte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

// Hangs the atomic on the one frame passed in, which lets RenderSkyDome move a whole layer by
// writing a single matrix.
CAtomic* CollapseFramesCB(CAtomic* atomic, void* frame) {
    atomic->SetFrame(static_cast<CFrame*>(frame));
    if (CGeometry* g = atomic->GetGeometry()) g->SetFlags(g->GetFlags() | 1u);
    return atomic;
}

struct MaterialColour {
    RGBA colour;
};

// data must point to a MaterialColour; SetAtomicColourCB passes its own pointer straight through.
// The colour the material had before is overwritten.
CMaterial* SetMaterialColorCB(CMaterial* material, void* data) {
    material->m_colour = static_cast<MaterialColour*>(data)->colour;
    return material;
}

CAtomic* SetAtomicColourCB(CAtomic* atomic, void* data) {
    if (CGeometry* g = atomic->GetGeometry()) g->ForAllMaterials(SetMaterialColorCB, data);
    return atomic;
}

bool Finite(float v) { return std::isfinite(v); }

// The label's value when it is there and a real number.
bool ReadValue(Archive& a, const char* label, float* out, int* read, int* bad) {
    // out is written only once the read and the finite check have both succeeded, so a missing or
    // bad entry leaves the old figure. bad counts just the entries that were read but not finite.
    float v = *out;
    if (!a.Read(&v, label)) return false;
    if (!Finite(v)) {
        ++*bad;
        return false;
    }
    *out = v;
    ++*read;
    return true;
}

void DrawSprite(CTexture* texture, const CVector& at, float halfSize, uint8_t r, uint8_t g, uint8_t b) {
    CVector screen;
    float w = 0.0f, h = 0.0f;
    if (!Sprite::CalcScreenCoords(at, &screen, &w, &h, true, 0.0f, 0.0f, true)) return;
    QvlRenderStateSet(QVLRS_TEXTURE, texture);
    Sprite::RenderOneXLUSprite(screen.x, screen.y, screen.z, halfSize * w, halfSize * h, r, g, b, 255,
                               uint8_t(std::min(255.0f, 1.0f / screen.z)));
}

}  // namespace clouds_detail

using namespace clouds_detail;

void Clouds::Init() {
    MARROWFEN_TRACE("Clouds::Init");
    const int slot = CTxdStore::FindTxdSlot("particle", false);
    // Without the dictionary the mask stays as it was, and the moon's figures and the stars are
    // still set up.
    if (slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr) {
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(slot);
        g_MoonMask = CTexture::Read("MoonMask");
        CTxdStore::PopCurrentTxd();
    }
    LoadMoonData();
    for (int i = 0; i < kNumStars; ++i) {
        // Offsets from the camera. Draws from 0 to 1 spread them over a box 200 by 200 and 100
        // high whose floor is at camera level, so no star lies below the viewer.
        float x = -100.0f + 200.0f * visuals::VisualRandomReal(), y = -100.0f + 200.0f * visuals::VisualRandomReal(),
              z = 100.0f * visuals::VisualRandomReal();
        // A star within 20 units (400 is 20 squared) would look too large, so it is pushed away:
        // (-10, -10, 5) sums to 225 and becomes (40, 40, 55).
        if (x * x + y * y + z * z < 400.0f) {
            x += 50.0f;
            y += 50.0f;
            z += 50.0f;
        }
        g_fStarCoorsX[i] = x;
        g_fStarCoorsY[i] = y;
        g_fStarCoorsZ[i] = z;
        g_fStarSizes[i] = 0.2f + 0.3f * visuals::VisualRandomReal();
    }
}

bool Clouds::LoadMoonData() {
    FileArchive* archive = FileArchive::Create(kMoonFile, FileArchive::Mode::Read, false);
    if (archive == nullptr) return false;
    // Values go into a copy, and g_Moon changes only when at least one was read. Entries the file
    // lacks keep their present figures.
    MoonData m = g_Moon;
    int read = 0, bad = 0;
    ReadValue(*archive, "Moon Size", &m.size, &read, &bad);
    ReadValue(*archive, "Shadow Size", &m.shadowSize, &read, &bad);
    ReadValue(*archive, "Shadow Left", &m.left, &read, &bad);
    ReadValue(*archive, "Shadow Right", &m.right, &read, &bad);
    int days = m.cycleDays;
    if (archive->Read(&days, "Moon Cycle Days")) {
        m.cycleDays = days;
        ++read;
    }
    ReadValue(*archive, "Red Value", &m.red, &read, &bad);
    ReadValue(*archive, "Green Value", &m.green, &read, &bad);
    ReadValue(*archive, "Blue Value", &m.blue, &read, &bad);
    ReadValue(*archive, "Moon Pos X", &m.position.x, &read, &bad);
    ReadValue(*archive, "Moon Pos Y", &m.position.y, &read, &bad);
    ReadValue(*archive, "Moon Pos Z", &m.position.z, &read, &bad);
    ReadValue(*archive, "North Star Pos X", &m.northStar.x, &read, &bad);
    ReadValue(*archive, "North Star Pos Y", &m.northStar.y, &read, &bad);
    ReadValue(*archive, "North Star Pos Z", &m.northStar.z, &read, &bad);
    const bool rest = !archive->AtEnd();
    FileArchive::Release(archive);
    if (read == 0) {
        std::fprintf(stderr, "Clouds: %s: no moon value in it; the moon stays as it was\n", kMoonFile);
        return false;
    }
    if (bad > 0) std::fprintf(stderr, "Clouds: %s: %d value(s) not a number; they stay as they were\n", kMoonFile, bad);
    if (rest) std::fprintf(stderr, "Clouds: %s: a line that is not a moon value; the rest is not read\n", kMoonFile);
    // The reader takes a word that is no number as 0: a moon of no size is
    // the sign of one.
    if (!(m.size > 0.0f)) {
        std::fprintf(stderr, "Clouds: %s: \"Moon Size\" is not a positive number; the moon is not drawn\n", kMoonFile);
    }
    g_Moon = m;
    return true;
}

// The order of calls matters: RenderSkyDome turns the first two layers and drifts the third. A
// layer keeps its place even when its files fail to load, so later ones do not move up; false
// means only that the sky was full.
bool Clouds::LoadSkyDomeLayer(const char* name) {
    const std::string n = name != nullptr ? name : "";
    if (g_iSkyDomeCount >= kMaxSkyDomeLayers) {
        SayOnce(s_saidFourthLayer, ("Clouds: sky-dome layer \"" + n + "\" refused: the sky holds three layers").c_str());
        return false;
    }
    SkyDomeLayer& layer = g_SkyDome[g_iSkyDomeCount++];
    layer = SkyDomeLayer();
    layer.name = n;
    const std::string base = "MODELS/SKYDOME/" + n;
    layer.textures = CFileLoader::LoadTexDictionary((base + ".TXD").c_str());
    CTexDictionary* previous = CTexDictionary::m_current;
    // The layer's own dictionary is current while its model loads, so the model's textures can be
    // found there. The previous one is put back straight after.
    if (layer.textures != nullptr) CTexDictionary::SetCurrent(layer.textures);
    layer.clump = CFileLoader::LoadAtomicFile2Return((base + ".DFF").c_str());
    CTexDictionary::SetCurrent(previous);
    if (layer.clump != nullptr) {
        CFrame* old = layer.clump->GetFrame();
        CFrame* frame = new CFrame();
        layer.clump->ForAllAtomics(CollapseFramesCB, frame);
        layer.clump->SetFrame(frame);
        // The old frames go last, once the atomics and the clump have moved off them; destroying
        // them sooner would leave pointers to freed frames.
        if (old != nullptr) CFrame::DestroyHierarchy(old);
    }
    return true;
}

void Clouds::ClearSkyDome() {
    for (SkyDomeLayer& layer : g_SkyDome) {
        // The model goes before the textures its materials use.
        if (layer.clump != nullptr) CClump::Destroy(layer.clump);
        if (layer.textures != nullptr) CTexDictionary::Destroy(layer.textures);
        layer = SkyDomeLayer();
    }
    g_iSkyDomeCount = 0;
}

void Clouds::RenderBackground(short topRed, short topGreen, short topBlue, short bottomRed, short bottomGreen,
                              short bottomBlue, short alpha) {
    int32_t zWrite = 1, fog = 0, zTest = 1;
    QvlRenderStateGet(QVLRS_ZWRITE, &zWrite);
    QvlRenderStateGet(QVLRS_FOGENABLE, &fog);
    QvlRenderStateGet(QVLRS_ZTEST, &zTest);
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
    NrRenderer::Draw2dSetZ(0.0f, nullptr);
    const CMatrix& camera = CameraService().Matrix();
    const float width = float(SCREEN_WIDTH), height = float(SCREEN_HEIGHT);
    const float rightLength = std::sqrt(camera.right.x * camera.right.x + camera.right.y * camera.right.y);
    // On the ground plane the camera's right vector is as long as the cosine of its tilt, so acos
    // gives the angle and right.z its sign. The clamp stops a length rounded above 1 from giving
    // NaN.
    float a = std::acos(std::clamp(rightLength, 0.0f, 1.0f));
    if (camera.right.z < 0.0f) a = -a;
    // How far the horizon line lies from its middle height at the screen's sides: 10 degrees on a
    // 640-wide screen gives about 56 pixels, added on the left and taken off on the right.
    g_fHorizonTilt = width * 0.5f * std::tan(a);
    const uint8_t al = uint8_t(alpha);
    // Looking almost straight down there is no horizon to place, so flat grey fills the screen.
    // g_fHorizonZ then keeps an old value, which RenderHorizon does not use because it makes the
    // same test.
    if (camera.forward.z < -0.9f) {
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, width, height), CRGBA(50, 50, 50, 255));
    } else {
        const CRGBA top(uint8_t(topRed), uint8_t(topGreen), uint8_t(topBlue), al);
        // One third top and two thirds bottom: 60 and 120 give 100.
        const CRGBA horizon(uint8_t((topRed + 2 * bottomRed) / 3), uint8_t((topGreen + 2 * bottomGreen) / 3),
                            uint8_t((topBlue + 2 * bottomBlue) / 3), al);
        g_fHorizonZ = Sprite::CalcHorizonCoords();
        const float y = g_fHorizonZ, t = g_fHorizonTilt, up = 0.5f * height;
        // Corners: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
        CSprite2d::Draw2DPolygon(0.0f, y + t - up, width, y - t - up, 0.0f, y + t, width, y - t, top, top, horizon,
                                 horizon);
        CSprite2d::Draw2DPolygon(0.0f, y + t, width, y - t, 0.0f, y + t + 4.0f, width, y - t + 4.0f, horizon);
        // Above the gradient's upper edge, up to the top of the screen.
        const float left = y + t - up, right = y - t - up;
        // If both ends of the gradient's upper edge are below the screen, the top colour covers
        // everything. Otherwise it fills down to that edge: with height 448, horizon 300 and tilt
        // 20, to row 96 on the left and 56 on the right. An end above the screen is held at 0.
        if (std::min(left, right) > height) {
            CSprite2d::Draw2DPolygon(0.0f, 0.0f, width, 0.0f, 0.0f, height, width, height, top);
        } else if (std::max(left, right) > 0.0f) {
            CSprite2d::Draw2DPolygon(0.0f, 0.0f, width, 0.0f, 0.0f, std::max(left, 0.0f), width, std::max(right, 0.0f),
                                     top);
        }
        // Handed to RenderHorizon, so its band starts in the colour the gradient ends in.
        g_ColourTop = g_ColourBottom = horizon;
    }
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(zWrite));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(fog));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(zTest));
}

void Clouds::RenderHorizon() {
    if (CameraService().Matrix().forward.z < -0.9f) return;
    int32_t zWrite = 1, fog = 0, lighting = 0;
    QvlRenderStateGet(QVLRS_ZWRITE, &zWrite);
    QvlRenderStateGet(QVLRS_FOGENABLE, &fog);
    QvlRenderStateGet(QVLRS_LIGHTING, &lighting);
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_LIGHTING, QvlRSValue(0));
    int32_t zTest = 1;
    QvlRenderStateGet(QVLRS_ZTEST, &zTest);
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    g_ColourTop.alpha = g_ColourBottom.alpha = 255;
    const float width = float(SCREEN_WIDTH), height = float(SCREEN_HEIGHT);
    // The band is 32 lines on a 448-line screen and grows with the height, to 64 at 896; the strip
    // of 4 above it does not.
    const float y = g_fHorizonZ, t = g_fHorizonTilt, band = 32.0f * height / 448.0f;
    CSprite2d::Draw2DPolygon(0.0f, y + t, width, y - t, 0.0f, y + t + 4.0f, width, y - t + 4.0f, g_ColourBottom);
    const float y1 = y + 4.0f, y2 = y1 + band;
    CSprite2d::Draw2DPolygon(0.0f, y1 + t, width, y1 - t, 0.0f, y2 + t, width, y2 - t, g_ColourBottom, g_ColourBottom,
                             g_ColourTop, g_ColourTop);
    // A low or strongly tilted horizon can put a corner of the upper edge below the screen; taking
    // the largest value keeps the bottom edge from rising above it.
    const float bottom = std::max(height, std::max(y2 + t, y2 - t));
    CSprite2d::Draw2DPolygon(0.0f, y2 + t, width, y2 - t, 0.0f, bottom, width, bottom, g_ColourTop, g_ColourTop,
                             CRGBA(50, 30, 30, 128), CRGBA(50, 30, 30, 128));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(zWrite));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(fog));
    QvlRenderStateSet(QVLRS_LIGHTING, QvlRSValue(lighting));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(zTest));
}

void Clouds::RenderSkyDome() {
    int32_t cull = 0;
    QvlRenderStateGet(QVLRS_CULLMODE, &cull);
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    // The first two layers add their light to the sky. The third switches to alpha blending inside
    // the loop, which works only because it is drawn last.
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_ONE));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_ONE));
    const cycleInterpolate& cycle = CTimeCycle::m_currentCycle;
    const MaterialColour colours[kMaxSkyDomeLayers] = {
        {{cycle.cloudColour[0].red, cycle.cloudColour[0].green, cycle.cloudColour[0].blue, 255}},
        {{cycle.cloudColour[1].red, cycle.cloudColour[1].green, cycle.cloudColour[1].blue, 255}},
        {{255, 255, 255, 125}},
    };
    CVector centre = CameraService().Position();
    // The layers follow the camera across the ground but not in height, so climbing does not lift
    // the sky.
    centre.z = 0.0f;
    // Advances per call, not per second. The angle is not wrapped: the second layer turns by 0.7
    // of it, so going from 360 back to 0 would make that layer jump by 252 degrees.
    g_fSkyDomeRotZ -= 0.314159f * cycle.cloudValue;
    for (int i = 0; i < g_iSkyDomeCount && i < kMaxSkyDomeLayers; ++i) {
        CClump* clump = g_SkyDome[i].clump;
        float angle = 0.0f;
        CVector at = centre;
        if (i < 2) {
            angle = g_fSkyDomeRotZ * (1.0f - 0.3f * float(i));
        } else {
            QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
            QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
            // The third layer drifts along an arc: at offset 0 it is 110 units off in x, and at
            // either end 0 in x and 180 in y. A full run takes about 9000 calls.
            g_fSkyDomeOfsX += 0.04f;
            if (g_fSkyDomeOfsX > 180.0f) g_fSkyDomeOfsX = -180.0f;
            at += CVector(-110.0f * std::cos(0.5f * g_fSkyDomeOfsX * kDegrees), -g_fSkyDomeOfsX, 0.0f);
            at.z = 20.0f;
        }
        if (clump == nullptr || clump->GetFrame() == nullptr) continue;
        MaterialColour colour = colours[i];
        clump->ForAllAtomics(SetAtomicColourCB, &colour);
        CMatrix& m = clump->GetFrame()->GetLocal();
        const float c = std::cos(angle * kDegrees), s = std::sin(angle * kDegrees);
        // A turn about the vertical axis, with the layer shrunk to 0.94 sideways and its height
        // kept.
        m.right = CVector(0.94f * c, 0.94f * s, 0.0f);
        m.forward = CVector(-0.94f * s, 0.94f * c, 0.0f);
        m.up = CVector(0.0f, 0.0f, 1.0f);
        m.pos = at;
        clump->GetFrame()->UpdateElements();
        const bool applied = CMaterial::sm_bApplyMatColor;
        clump->Render(false, false);
        CMaterial::sm_bApplyMatColor = applied;  // the world's models keep their own setting
    }
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(cull));
}

// Peaks at 180 at 03:00 and is 0 at midnight and from 06:00 on, so no moon shows in the evening.
// At 02:00 under half cover it is (180 - 60) * 0.5 = 60. The caller multiplies it by the moon's
// colour factors and clamps.
float Clouds::MoonBrightness(float minutes, float cover) {
    const float off = std::fabs(minutes - 180.0f);
    if (!(off < 180.0f)) return 0.0f;
    return (180.0f - off) * (1.0f - cover);
}

// Full from 21:00 to 04:59, with an hour's rise before and an hour's fall after: 20:30 gives 127
// and 05:15 gives 191. Multiplying before the integer division keeps the fraction.
int Clouds::StarBrightness(int hours, int minutes, float cover) {
    int s = 0;
    if (hours >= 21 || hours <= 4) {
        s = 255;
    } else if (hours == 20) {
        s = minutes * 255 / 60;
    } else if (hours == 5) {
        s = (60 - minutes) * 255 / 60;
    }
    return int(float(s) * (1.0f - cover));
}

float Clouds::GetLunarValue(int daysPassed) {
    if (g_Moon.cycleDays <= 0) return 0.0f;
    // The extra addition and modulo bring a negative day into range: -1 in a 28-day cycle gives
    // 27.
    const int day = ((daysPassed % g_Moon.cycleDays) + g_Moon.cycleDays) % g_Moon.cycleDays;
    // Runs from left on day 0 towards right, which the last day does not quite reach; day 7 of 28
    // is a quarter of the way.
    return g_Moon.left + (float(day) / float(g_Moon.cycleDays)) * (g_Moon.right - g_Moon.left);
}

void Clouds::RenderMoonAndStars() {
    if (!CGameState::IsOutSide(CGameState::currArea) && CGameState::currArea != 32) return;
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_ONE));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_ONE));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
    // The thicker of cloud and fog counts; they are not added up.
    const float cover = std::max(Weather::CloudCoverage, Weather::Foggyness);
    const IGameTime& clock = GameTime();
    const float minutes = float(clock.ClockHours()) * 60.0f + float(clock.ClockMinutes()) +
                          float(clock.ClockSeconds()) / 60.0f;
    const CVector camera = CameraService().Position();
    // The phase is worked out and the moon still drawn whole: the mask is
    // kept for a phase shadow nothing draws.
    (void)GetLunarValue(clock.DaysPassed());
    const float b = MoonBrightness(minutes, cover);
    CTexture* moon = CCoronas::gpCoronaTexture[kCoronaMoon];
    if (b > 0.0f && moon != nullptr) {
        // Held at a fixed offset from the camera, so travelling does not bring the moon nearer.
        DrawSprite(moon, camera + g_Moon.position, g_Moon.size, SkyByte(b * g_Moon.red), SkyByte(b * g_Moon.green),
                   SkyByte(b * g_Moon.blue));
    }
    const int s = StarBrightness(clock.ClockHours(), clock.ClockMinutes(), cover);
    CTexture* star = CCoronas::gpCoronaTexture[kCoronaStar];
    if (s > 0 && star != nullptr) {
        for (int i = 0; i < kNumStars; ++i) {
            const CVector at = camera + CVector(g_fStarCoorsX[i], g_fStarCoorsY[i], g_fStarCoorsZ[i]);
            // Each star loses a fresh 0 to 46.5 percent on every draw, which makes it twinkle.
            const uint8_t grey = SkyByte(float(s) * (1.0f - 0.015f * float(visuals::VisualRandom() & 31)));
            DrawSprite(star, at, 0.8f * g_fStarSizes[i], grey, grey, grey);
        }
        // The north star varies less, from 0.5 to about 0.7 of full, but its size of 5 is far
        // above the 0.4 the others reach.
        const uint8_t grey = SkyByte(float(s) * (0.5f + 0.0015625f * float(visuals::VisualRandom() & 127)));
        DrawSprite(star, camera + g_Moon.northStar + CVector(0.0f, -90.0f, 0.0f), 5.0f, grey, grey, grey);
    }
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
    NrRenderer::Draw2dSetZ(0.0f, nullptr);
}
