/*
 * Moves a sight over a dartboard by acceleration, velocity and position, scores the point it is
 * on, and draws the sight, the dart shadows and the fading score numbers. StartAiming sets the
 * sight off and Update steers it until a button clears m_bRunning; a throw also copies the point
 * into m_vThrowPos, which PlaySound judges later. AddShadow scores from m_vAimPos, so it has to
 * run before StartAiming puts the sight back. Shadows and numbers are drawn whether or not m_bHUD
 * is set, while the sight and the throw need it.
 */
#include "game/minigames/MGDarts.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/ModelIndices.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/physics/Projectile.h"
#include "game/weapons/ProjectileInfo.h"

namespace {

const Minigame::TexDef kDartsTextures[] = {{0, "dart_model", "dart_model_x"},
                                           {1, "dart_tally_ver", "dart_tally_ver_x"},
                                           {2, "dart_tally_hor", "dart_tally_hor_x"},
                                           {3, "dart_shad", "dart_shad_x"}};
const Minigame::SndDef kDartsSounds[] = {{0, "DartHit"}, {1, "DartMiss"}};
constexpr int kSightTexture = 0, kShadowTexture = 3;
constexpr int kHitSound = 0, kMissSound = 1;
constexpr int kDartsNumberText = 32;

const CRGBA kColDart(255, 255, 255, 255);
const CRGBA kColNumEdge(16, 16, 16, 64);
const CRGBA kColNum(235, 235, 128, 255);
// Inner bull, outer bull, triple ring in and out, double ring in and out.
constexpr float kfRadius[6] = {4.88664f, 11.01215f, 67.44939f, 74.33199f, 113.56277f, 120.44535f};
// Clockwise from the top; the last repeats the top sector.
constexpr int knPoints[21] = {20, 1, 18, 4, 13, 6, 10, 15, 2, 17, 3, 19, 7, 16, 8, 11, 14, 9, 12, 5, 20};

// Converts a height in screen units to the sight's own y units. In widescreen this is the inverse
// of the factor Render2D applies to m_vAimPos.y, so a start height of 162.5 is drawn 162.5 screen
// units below the sight's origin.
float VerticalScale() {
    return CSprite2d::IsWideScreen() ? CSprite2d::s_gPAR_x / CSprite2d::s_gPAR_y : CSprite2d::s_gInverse_PAR_y;
}

void SetState(QvlRenderState state, intptr_t value) { QvlRenderStateSetValue(state, value); }

}  // namespace

MGDarts::MGDarts() {
    m_Category = kOther;
    m_Name = DARTS;
}

void MGDarts::Start() {
    m_bRunning = true;
    m_bHUD = false;
    // StartAiming clears m_bSuccess, so the previous result is held here and put back afterwards.
    const bool success = m_bSuccess;
    StartAiming();
    m_bSuccess = success;
    m_nDart = 1;
    m_nDartParam = m_nGame = 0;
    m_afUnused[0] = m_afUnused[1] = 0.0f;
    m_nNumShadows = 0;
    ClearNumbers();
    LoadTextures(4, kDartsTextures, "MG_Darts");
    LoadSounds(2, kDartsSounds, "Darts");
}

void MGDarts::End() {
    m_bRunning = false;
    m_bHUD = false;
    UnloadTextures();
    UnloadSounds();
}

void MGDarts::StartAiming() {
    m_bRunning = true;
    m_bSuccess = false;
    m_vAimAccel = CVector2D(0.0f, 0.0f);
    m_vAimVel = CVector2D(0.5f, 0.0f);
    m_vAimPos = CVector2D(0.0f, kStartY * VerticalScale());
}

// The sight's y grows downwards and the result's y upwards, hence the sign change. The outer edge
// of the double ring directly right of the centre, (120.44535, 0), gives x = 0.175.
CVector MGDarts::GetTargetPos() const {
    return CVector(m_vAimPos.x / kUnitsPerMetre, -m_vAimPos.y / kUnitsPerMetre, 0.0f);
}

int MGDarts::PointsAt(const CVector2D& at) {
    const float r = at.Magnitude();
    if (r < kfRadius[0]) return 50;
    if (r < kfRadius[1]) return 25;
    constexpr float kPi = 3.14159265358979f;
    // With x passed first and y pointing down, the angle is pi at the top, pi/2 on the right and 0
    // at the bottom, so pi - a grows clockwise. The added pi/20 is half a sector and centres the
    // 20 on the top. Directly right gives 5.5, index 5, score 6; just left of the top gives almost
    // 20.5, index 20, which is why the table repeats its first entry.
    const float a = std::atan2(at.x, at.y);
    const int index = std::clamp(int((kPi - a + kPi / 20.0f) / (kPi / 10.0f)), 0, 20);
    const int value = knPoints[index];
    if (r < kfRadius[2]) return value;
    if (r < kfRadius[3]) return 3 * value;
    if (r < kfRadius[4]) return value;
    if (r < kfRadius[5]) return 2 * value;
    return 0;
}

void MGDarts::AddNumber(int value, const CVector& at) { AddLandingNumber(m_aNumbers, value, at); }

void MGDarts::ClearNumbers() { ClearLandingNumbers(m_aNumbers); }

void MGDarts::AddShadow(const CVector& at, const CVector& normal) {
    // A full table drops the score number as well as the shadow, because AddNumber is called below
    // this test.
    if (m_nNumShadows >= kShadows) return;
    const CVector p = at - 0.02f * normal;
    MARROWFEN_TRACE("MGDarts::AddShadow", GetTargetPoints());
    AddNumber(GetTargetPoints(), p);
    // For a normal of (0, 1, 0), a is (1, 0, 0) and b is (0, 0, 1), so the quad hangs 0.1 down
    // from p and 0.1 to one side. The corners run round its edge, which the two triangles in
    // Render2D rely on. A normal along z makes both vectors zero and shrinks the quad to a point.
    const CVector a = CrossProduct(normal, CVector(0.0f, 0.0f, 1.0f));
    const CVector b = CrossProduct(a, normal);
    CVector* corners = m_aShadows[m_nNumShadows];
    corners[0] = p + 0.1f * a;
    corners[1] = p;
    corners[2] = p - 0.1f * b;
    corners[3] = p + 0.1f * a - 0.1f * b;
    ++m_nNumShadows;
}

void MGDarts::PlaySound(const CVector&) {
    // Judges the stored throw, not the argument. A throw 150 units out scores 0 but still plays
    // the hit, since the miss begins beyond 170.
    const int slot = m_vThrowPos.MagnitudeSqr() > kMissRadius * kMissRadius ? kMissSound : kHitSound;
    if (gpScreamer != nullptr) gpScreamer->PlaySoundWii(SoundId(slot), 1, 0);
}

void MGDarts::RemoveProjectiles() {
    for (int i = 0; i < CProjectileInfo::kNumProjectiles; ++i) {
        const CProjectile* dart = CProjectileInfo::GetProjectile(i);
        if (dart != nullptr && dart->m_nModelIndex == MI_DART) CProjectileInfo::RemoveProjectile(i, false);
    }
    // Render2D draws the first m_nNumShadows entries, so zeroing the count hides the shadows and
    // frees their places without touching the corners.
    m_nNumShadows = 0;
}

void MGDarts::Update() {
    if (!m_bRunning) return;
    if (m_bHUD && Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_B, 0)) {
        m_vThrowPos = m_vAimPos;
        m_bRunning = false;
        m_bSuccess = true;
    }
    // Tested after the throw, so when both buttons are pressed in one update the cancel wins and
    // m_bSuccess ends up false.
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_A, 0)) {
        m_bRunning = false;
        m_bSuccess = false;
    }
    const float step = CTimer::ms_fTimeStep;
    m_vAimAccel = CVector2D(-0.5f * Platform_GetUserInputState(UserInput::INPUT_STICK_X, 0),
                            -0.5f * Platform_GetUserInputState(UserInput::INPUT_STICK_Y, 0));
    if (m_vAimAccel.x == 0.0f && m_vAimAccel.y == 0.0f) {
        // Let go, the sight keeps drifting along its path.
        CVector2D along = m_vAimVel;
        along.Normalise();
        m_vAimAccel = 0.03f * along;
    }
    m_vAimVel += step * m_vAimAccel;
    const float speedSqr = m_vAimVel.MagnitudeSqr();
    // Keeps the speed between 0.5 and 6 by comparing squares: a speed of 10 has the square 100 and
    // is scaled by 6 / 10. A speed of zero has no direction to scale and would divide by zero, so
    // it gets a new push along x.
    if (speedSqr > 36.0f) {
        m_vAimVel *= 6.0f / std::sqrt(speedSqr);
    } else if (speedSqr < 0.25f) {
        if (speedSqr > 0.0f) {
            m_vAimVel *= 0.5f / std::sqrt(speedSqr);
        } else {
            m_vAimVel = CVector2D(0.5f, 0.0f);
        }
    }
    m_vAimPos += step * m_vAimVel;
    BounceSight(m_vAimPos.x, m_vAimVel.x, kBoundX);
    BounceSight(m_vAimPos.y, m_vAimVel.y, kStartY / CSprite2d::s_gPAR_y);
}

void MGDarts::Render2D() {
    if (m_nNumShadows > 0) {
        SetState(QVLRS_ZWRITE, 1);
        SetState(QVLRS_ZTEST, 1);
        SetState(QVLRS_ALPHAUPDATE, 1);
        SetState(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
        SetState(QVLRS_DESTBLEND, QVLBLEND_INVSRCALPHA);
        SetState(QVLRS_CULLMODE, 0);
        static constexpr int kTriangles[6] = {0, 1, 2, 0, 2, 3};
        static constexpr float kUV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRILIST;
        NrRenderer::DrawPrimitive3dBegin(GameTexture(kShadowTexture), nullptr, 0);
        for (int s = 0; s < m_nNumShadows; ++s) {
            for (int k : kTriangles) {
                NrRenderer::DrawVertex3dSetAll(m_aShadows[s][k], kUV[k][0], kUV[k][1], 0xFFFFFFFFu);
            }
        }
        NrRenderer::DrawPrimitive3dEnd();
    }
    for (LandingNumber& n : m_aNumbers) {
        if (n.life == 0.0f) continue;
        // t runs from 0 at life 2 to 1 at life 0. Life is reduced before the screen test below, so
        // a number out of view still ages.
        const float t = 1.0f - 0.5f * n.life;
        n.life = std::max(0.0f, n.life - CTimer::ms_fTimeStep / 50.0f);
        if (n.inWorld) {
            CVector screen;
            if (!g_CameraManager.WorldToScreen(n.world, &screen, false)) continue;
            n.screen = CVector2D(screen.x, screen.y);
        }
        const float x = n.screen.x, y = n.screen.y - 10.0f - 50.0f * t * t;
        // Opacity rises as a square over the first fifth and falls as a square over the rest: 0.25
        // at t = 0.1, 1 at 0.2, 0.75 at 0.6 and 0 at 1.
        const float f = t < 0.2f ? (t / 0.2f) * (t / 0.2f) : 1.0f - ((t - 0.2f) / 0.8f) * ((t - 0.2f) / 0.8f);
        char16_t text[kDartsNumberText] = {};
        CFont::AddFormatParamNum(float(n.value));
        CFont::FormatText(text, TextManager::Get("MGDA_NUMBER"), kDartsNumberText);
        CFont::Reset();
        CFont::SetScale(TextSizeEnum::SMALL);
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetCentreSize(400.0f);
        CFont::SetDropShadow(0, CRGBA(0, 0, 0, 0));
        CRGBA edge = kColNumEdge;
        edge.alpha = uint8_t(float(edge.alpha) * std::clamp(f, 0.0f, 1.0f));
        CFont::SetColor(edge);
        // Four copies shifted by 2 units make the outline. The coloured number is printed last so
        // that it lies on top.
        CFont::PrintString(x + 2.0f, y, text);
        CFont::PrintString(x, y + 2.0f, text);
        CFont::PrintString(x - 2.0f, y, text);
        CFont::PrintString(x, y - 2.0f, text);
        CRGBA colour = kColNum;
        colour.alpha = uint8_t(float(colour.alpha) * std::clamp(f, 0.0f, 1.0f));
        CFont::SetColor(colour);
        CFont::PrintString(x, y, text);
    }
    if (!m_bHUD) return;
    // The shadow pass turns depth testing and writing on, so both are switched off again before
    // the flat sight is drawn.
    SetState(QVLRS_ZTEST, 0);
    SetState(QVLRS_ZWRITE, 0);
    SetState(QVLRS_ALPHAUPDATE, 1);
    SetState(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
    SetState(QVLRS_DESTBLEND, QVLBLEND_INVSRCALPHA);
    const float s = CSprite2d::IsWideScreen() ? CSprite2d::s_gPAR_y / CSprite2d::s_gPAR_x : CSprite2d::s_gPAR_y;
    const float cx = CSprite2d::GetStartX(HorizontalEnum::CENTRE) - 2.0f + m_vAimPos.x;
    const float cy = CSprite2d::GetStartY(VerticalEnum::CENTRE) - 1.0f + m_vAimPos.y * s;
    const float hw = 48.0f * CSprite2d::s_gPAR_x, hh = 48.0f * s;
    CSprite2d::DrawRect(cx - hw, cy - hh, cx + hw, cy + hh, GameTexture(kSightTexture), kColDart,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}
