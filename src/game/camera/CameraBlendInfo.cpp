/*
 * Blends the camera picture from one saved view to another over time. Start names the two cameras
 * and sets the clock, Save fills each side, and GetBlend mixes them through CalcBlend, which also
 * ends the blend once the run is complete. Both sides must be saved before GetBlend, as the result
 * is drawn from them and not from the frame passed in.
 */
#include "game/camera/CameraBlendInfo.h"

#include <cmath>

#include "base/General.h"
#include "base/Maths.h"
#include "base/Timer.h"

CameraBlendInfo g_CamBlendInfo;

namespace {
constexpr float kBlendPi = 3.14159265f;
int32_t NowMs() { return int32_t(CTimer::m_snTimeInMilliseconds); }
}  // namespace

void CameraBlendInfo::Start(int from, int to, int ms) {
    m_Sides[0].m_Type = from;
    m_Sides[1].m_Type = to;
    m_fFactor = 0.0f;
    m_bBlending = false;
    // No time means a cut: blending stays off and GetFactorForCamera answers 1 for any camera.
    if (ms == 0) return;
    m_Start = NowMs();
    m_Duration = ms;
    m_bBlending = true;
    m_bForward = true;
}

void CameraBlendInfo::Reverse(int ms) {
    if (!m_bBlending) return;
    float f = CalcFactor();
    if (m_bForward) f = 1.0f - f;  // the part of the run not yet done
    if (ms != -1) m_Duration = ms;
    // Backdates the start so that the view does not jump: turned at 0.3 of 1000 ms, f is 0.7, the
    // start lies 700 ms back and CalcFactor again gives 1 - 0.7 = 0.3.
    m_Start = NowMs() - int32_t(float(m_Duration) * f);
    m_bForward = !m_bForward;
    m_fFactor = f;
}

float CameraBlendInfo::CalcFactor() const {
    float t = m_Duration != 0 ? float(NowMs() - m_Start) / float(m_Duration) : 0.0f;
    t = std::fmin(std::fmax(t, 0.0f), 1.0f);
    return m_bForward ? t : 1.0f - t;
}

float CameraBlendInfo::GetFactorForCamera(int type) const {
    if (!m_bBlending) return 1.0f;
    // The shares are linear, not eased as the picture is; if both sides have the same type, the
    // first one answers.
    if (type == m_Sides[0].m_Type) return 1.0f - m_fFactor;
    if (type == m_Sides[1].m_Type) return m_fFactor;
    return 0.0f;
}

// Forward and up trade places because CalcBlend takes yaw and pitch from forward; RestoreMatrix
// swaps them back.
void CameraBlendInfo::SaveMatrix(CMatrix* side, const CMatrix& frame) {
    side->right = frame.right;
    side->forward = frame.up;  // the frame's at row
    side->up = frame.forward;  // the frame's up row
    side->pos = frame.pos;
}

void CameraBlendInfo::RestoreMatrix(const CMatrix& side, CMatrix* frame) {
    frame->right = side.right;
    frame->forward = side.up;
    frame->up = side.forward;
    frame->pos = side.pos;
}

void CameraBlendInfo::Save(int side, const CMatrix& frame, float heading, float fov) {
    CameraSingleBlendInfo& s = m_Sides[side & 1];
    SaveMatrix(&s.m_Matrix, frame);
    s.m_fHeading = heading;
    s.m_fFOV = fov;
}

void CameraBlendInfo::Restore(int side, CMatrix* frame, float* heading, float* fov) const {
    const CameraSingleBlendInfo& s = m_Sides[side & 1];
    RestoreMatrix(s.m_Matrix, frame);
    *heading = s.m_fHeading;
    *fov = s.m_fFOV;
}

void CameraBlendInfo::CalcBlend(CMatrix* out, float* heading, float* fov) {
    const float f = CalcFactor();
    if ((f <= 0.0f && !m_bForward) || (f >= 1.0f && m_bForward)) m_bBlending = false;
    // Eases in and out: f of 0, 0.25, 0.5 and 1 gives about 0, 0.15, 0.5 and 1.
    const float s = 0.5f * (1.0f + std::sin(kBlendPi * (f - 0.5f)));
    m_fFactor = f;
    const CMatrix& a = m_Sides[0].m_Matrix;
    const CMatrix& b = m_Sides[1].m_Matrix;
    const CVector p = a.pos + (b.pos - a.pos) * s;
    const float dyaw = s * CGeneral::AngleDiff(CGeneral::GetYaw(a.forward), CGeneral::GetYaw(b.forward));
    const float dpitch = s * CGeneral::AngleDiff(CGeneral::GetPitch(a.forward), CGeneral::GetPitch(b.forward));
    CMatrix m = a;
    m.pos = CVector(0.0f, 0.0f, 0.0f);
    // The right row points to the picture's left: a turn about it by minus
    // the pitch difference raises the look by that difference.
    CVector axis = a.right;
    axis.Normalize();
    // Pitch goes first, because axis is the right row of a and fits m only until the yaw turn.
    m.PostConcatRotation(axis, -dpitch);
    m.PostConcatRotation(CVector(0.0f, 0.0f, 1.0f), dyaw);
    // Set after both turns, so that they cannot move the position.
    m.pos = p;
    *out = m;
    *fov = m_Sides[0].m_fFOV + s * (m_Sides[1].m_fFOV - m_Sides[0].m_fFOV);
    *heading = CMaths::ATan2(out->forward.x, out->forward.y);
}

void CameraBlendInfo::GetBlend(CMatrix* frame, float* heading, float* fov) {
    CMatrix game;
    SaveMatrix(&game, *frame);
    CalcBlend(&game, heading, fov);
    RestoreMatrix(game, frame);
}
