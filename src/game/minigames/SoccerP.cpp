/*
 * Runs a kick at a goal: a drifting sight is steered over the goal's plane, and a button press
 * turns its place into a hit position. Update moves the sight in m_vAimPos, measured from the
 * goal's centre; Render2D turns that into the 0 to 1 fractions of m_afAim, and GetHitPos and
 * GetHitTarget read those fractions. A kick leaves the game running until the landing number it
 * adds has expired, which is counted in Render2D, so both methods have to be called each frame.
 * The goal has to be set before its targets for them to be laid onto its plane.
 */
#include "game/minigames/SoccerP.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameLinks.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"

namespace {

const Minigame::TexDef kSoccerTextures[] = {{0, "HUDIcon_soccer", "HUDIcon_soccer_x"}};
const CRGBA kColIcon(235, 235, 235, 255);
constexpr int kSightHudTexture = 8;
constexpr int kKickDialog = 1;
const CVector kUp(0.0f, 0.0f, 1.0f);

struct DefaultTarget {
    float x, y, z;
};
constexpr DefaultTarget kDefaultTargets[6] = {{69.7939f, -87.054f, 7.62712f}, {69.8189f, -89.389f, 7.62712f},
                                              {69.8539f, -91.824f, 7.62712f}, {69.7939f, -87.054f, 5.68212f},
                                              {69.8189f, -89.389f, 5.68212f}, {69.8539f, -91.824f, 5.68212f}};

float Horizontal(const CVector& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

SoccerP::SoccerP() {
    m_Category = kOther;
    m_Name = SOCCERP;
    LoadTextures(1, kSoccerTextures, "soccer");
}

SoccerP::~SoccerP() {
    UnloadTextures();
    m_pPed = nullptr;
    m_pProjectile = nullptr;
}

void SoccerP::Start() {
    m_bRunning = true;
    m_bSuccess = m_bHUD = false;
    ClearNumbers();
    m_bKicked = false;
    m_afMeterSpeed[0] = m_afMeterSpeed[1] = 0.04f;
    m_afAim[0] = m_afAim[1] = 0.5f;
    // Emptied before SetGoalArea, which would otherwise lay the previous round's targets onto the
    // new goal.
    m_nNumTargets = 0;
    m_vAimAccel = m_vAimVel = m_vAimPos = CVector2D(0.0f, 0.0f);
    m_bAimMoved = false;
    SetGoalArea(CVector(69.8389f, -92.414f, 5.15712f), CVector(69.8239f, -86.369f, 5.15712f), 2.89f);
    SetTargetCount(6);
    for (int i = 0; i < 6; ++i) {
        const DefaultTarget& t = kDefaultTargets[i];
        SetTarget(i, CVector(t.x, t.y, t.z), CVector2D(1.36f, 0.84f), 0);
    }
}

void SoccerP::End() {
    m_bRunning = false;
    m_bHUD = false;
}

void SoccerP::StartAiming() {
    m_bRunning = true;
    m_bSuccess = false;
    m_bKicked = false;
    m_afAim[0] = m_afAim[1] = 0.5f;
}

CVector SoccerP::GoalDirection() const {
    CVector d = m_vGoalB - m_vGoalA;
    d.Normalize();
    return d;
}

void SoccerP::SetGoalArea(const CVector& a, const CVector& b, float height) {
    m_vGoalA = a;
    m_vGoalB = b;
    m_fGoalWidth = (b - a).Magnitude();
    m_fGoalHeight = height;
    m_bGoalSet = true;
    // Targets already placed follow the goal to its new plane, and their values go back to 0, so
    // values have to be set after the goal.
    for (int i = 0; i < m_nNumTargets; ++i) SetTarget(i, m_avTargetPos[i], m_avTargetSize[i], 0);
}

void SoccerP::SetTargetCount(int count) { m_nNumTargets = std::clamp(count, 0, kTargets); }

void SoccerP::SetTarget(int index, const CVector& at, const CVector2D& size, int value) {
    index = std::clamp(index, 0, kTargets - 1);
    CVector pos = at;
    if (m_bGoalSet) {
        // Onto the goal's plane along its horizontal normal.
        const CVector n = CrossProduct(GoalDirection(), kUp);
        // Moves the point along n by its distance from the plane. For the first default target, n
        // is about (1, 0.0025, 0) and the distance about 0.032, so x goes from 69.794 to about
        // 69.826 while z stays. The two goal ends need the same height, or n is shorter than one
        // unit and the point stops short of the plane.
        pos = at + DotProduct(n, m_vGoalA - at) * n;
    }
    m_avTargetPos[index] = pos;
    m_avTargetSize[index] = size;
    m_anTargetValue[index] = value;
}

CVector SoccerP::GetHitPos() const {
    // The second fraction grows downwards, so it is turned over to give a height. With a goal 2.89
    // high, a fraction of 0.25 gives 0.75 * 2.89, about 2.17 above the goal line.
    const float u = m_afAim[0], v = 1.0f - m_afAim[1];
    return m_vGoalA + (u * (m_vGoalB - m_vGoalA).Magnitude()) * GoalDirection() + (v * m_fGoalHeight) * kUp;
}

// The ped is tested before the targets, so one standing at the hit point wins over a target there.
// Where targets overlap, the lowest index is returned. Target sizes are full extents: a width of
// 1.36 reaches 0.68 to each side.
int SoccerP::GetHitTarget() const {
    const CVector hit = GetHitPos();
    if (const CPed* ped = m_pPed.Get()) {
        const CVector d = ped->GetPosition() - hit;
        if (std::fabs(d.z) < 1.2f && Horizontal(d) < 0.4f) return kHitPed;
    }
    for (int i = 0; i < m_nNumTargets; ++i) {
        const CVector d = hit - m_avTargetPos[i];
        if (std::fabs(d.z) <= 0.5f * m_avTargetSize[i].y && Horizontal(d) <= 0.5f * m_avTargetSize[i].x) return i;
    }
    return kHitNothing;
}

void SoccerP::AddNumber(int value, const CVector& at) { AddLandingNumber(m_aNumbers, value, at); }

void SoccerP::ClearNumbers() { ClearLandingNumbers(m_aNumbers); }

void SoccerP::UpdateAimFractions() {
    // Maps -half to +half of the goal onto 0 to 1: in a goal 6 wide, x = 1.5 gives 0.5 * (1 + 1.5
    // / 3) = 0.75. A goal without extent gives the middle instead of dividing by zero.
    m_afAim[0] = m_fGoalWidth > 0.0f ? 0.5f * (1.0f + m_vAimPos.x / (0.5f * m_fGoalWidth)) : 0.5f;
    m_afAim[1] = m_fGoalHeight > 0.0f ? 0.5f * (1.0f + m_vAimPos.y / (0.5f * m_fGoalHeight)) : 0.5f;
}

void SoccerP::Update() {
    // While the kick question is open the music is paused and the objective's clock held; the
    // clock is released further down, on the first running frame with no box open. Answer 2 ends
    // the game without success.
    if (m_Dialog.IsOpen() && m_Dialog.DialogId() == kKickDialog) {
        sndStream* music = StreamManager::m_Streams[0];
        if (music != nullptr && music->IsPlaying()) music->Pause();
        MinigameLinks().SetObjectiveTimePaused(true);
        if (m_Dialog.GetDialogResponse() == 2) m_bRunning = m_bSuccess = false;
        return;
    }
    if (!m_bRunning || DialogBoxType::NumActiveBoxes != 0) return;
    MinigameLinks().SetObjectiveTimePaused(false);
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_B, 0)) {
        m_bKicked = true;
        // The number's life doubles as the timer for the end of the attempt: DrawNumbers clears
        // m_bRunning when it runs out. Until then m_bKicked holds the sight still.
        AddNumber(0, GetHitPos());
        m_bSuccess = true;
        return;
    }
    if (m_bKicked) return;
    const float step = CTimer::ms_fTimeStep;
    m_vAimAccel = CVector2D(-0.01f * Platform_GetUserInputState(UserInput::INPUT_STICK_X, 0),
                            -0.01f * Platform_GetUserInputState(UserInput::INPUT_STICK_Y, 0));
    // With the stick at rest, a sight that has been moved once is pushed on along its own course,
    // so it keeps drifting instead of stopping under the player's aim.
    if (m_vAimAccel.MagnitudeSqr() == 0.0f) {
        if (m_bAimMoved) {
            CVector2D along = m_vAimVel;
            along.Normalise();
            m_vAimAccel = 0.005f * along;
        }
    } else {
        m_bAimMoved = true;
    }
    m_vAimVel += step * m_vAimAccel;
    // Speed is held between 0.03 and 0.1, compared as squares (0.0009 and 0.01). A speed of 0.2 is
    // scaled by 0.1 / 0.2 and keeps its direction. The lower limit applies once the sight has been
    // moved; a velocity of exactly zero has no direction to scale, so it restarts along x.
    if (m_vAimVel.MagnitudeSqr() > 0.01f) m_vAimVel *= 0.1f / m_vAimVel.Magnitude();
    if (m_bAimMoved && m_vAimVel.MagnitudeSqr() < 0.0009f) {
        if (m_vAimVel.MagnitudeSqr() > 0.0f) {
            m_vAimVel *= 0.03f / m_vAimVel.Magnitude();
        } else {
            m_vAimVel = CVector2D(0.03f, 0.0f);
        }
    }
    m_vAimPos += step * m_vAimVel;
    // Half extents, because m_vAimPos is measured from the goal's centre.
    BounceSight(m_vAimPos.x, m_vAimVel.x, 0.5f * m_fGoalWidth);
    BounceSight(m_vAimPos.y, m_vAimVel.y, 0.5f * m_fGoalHeight);
}

// Counts the numbers' lives down in seconds; a life of 0 marks a free entry. The expiry of any
// entry ends the game, whether the kick or an outside AddNumber call put it there.
void SoccerP::DrawNumbers() {
    for (LandingNumber& n : m_aNumbers) {
        if (n.life == 0.0f) continue;
        n.life -= CTimer::ms_fTimeStep / 50.0f;
        if (n.life <= 0.0f) {
            // The kick's two seconds are up: the attempt is over.
            n.life = 0.0f;
            m_bRunning = false;
        }
    }
}

void SoccerP::Render2D() {
    DrawNumbers();
    if (m_bHUD) {
        const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
        for (int i = 0; i < m_nBallsToKick; ++i) {
            // Icons run from right to left: the first is centred 48 units in from the right edge,
            // the second 82, the third 116, each unit scaled by px.
            const float c = float(SCREEN_WIDTH) - 48.0f * px - 34.0f * px * float(i);
            CSprite2d::DrawRect(c - 16.0f * px, 385.0f - 16.0f * py, c + 16.0f * px, 385.0f + 16.0f * py,
                                GameTexture(0), kColIcon, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
        }
        // Has to come before GetHitPos below, which reads the fractions. A kick in Update
        // therefore uses the sight as last drawn, and with m_bHUD off the fractions stay as they
        // are.
        UpdateAimFractions();
        // Without depth testing, nothing standing in front of the goal can hide the sight.
        QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
        QvlRenderStateSetValue(QVLRS_ZTEST, 0);
        QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 1);
        QvlRenderStateSetValue(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
        QvlRenderStateSetValue(QVLRS_DESTBLEND, QVLBLEND_INVSRCALPHA);
        QvlRenderStateSetValue(QVLRS_CULLMODE, 0);
        const CVector h = GetHitPos();
        const CVector d = 0.15f * GoalDirection(), up = 0.15f * kUp;
        // Corners of a square 0.3 wide on the goal's plane, going round from the upper corner on
        // goal end A's side. The two triangles below share the edge from p1 to p3.
        const CVector p0 = h - d + up, p1 = h + d + up, p2 = h + d - up, p3 = h - d - up;
        NrRenderer::DrawTri3dBegin(CHud::m_HUDTexturePtrs[kSightHudTexture], nullptr, 0);
        NrRenderer::DrawTri3dSetAll(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p3.x, p3.y, p3.z, 0.0f, 0.0f, 1.0f, 0.0f,
                                    0.0f, 1.0f, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255);
        NrRenderer::DrawTri3dSetAll(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, p3.x, p3.y, p3.z, 1.0f, 0.0f, 1.0f, 1.0f,
                                    0.0f, 1.0f, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255);
        NrRenderer::DrawTri3dEnd();
    }
    if (m_Dialog.IsOpen()) m_Dialog.DrawDialog();
}
