// The ped's face and head: its facial control and the head's look times.
#include <cmath>
#include <algorithm>
#include <numbers>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Matrix.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFacialAnimControl.h"
#include "game/tuning/PedButes.h"

// Turning it on twice keeps the existing control, and turning it off without one does nothing,
// since delete accepts null. The pointer is cleared after the delete so that a later call with
// true builds a new control.
void CPed::SetFacialAnimControl(bool on) {
    if (on) {
        if (m_pFacialAnimControl == nullptr) m_pFacialAnimControl = new PedFacialAnimControl(this);
    } else {
        delete m_pFacialAnimControl;
        m_pFacialAnimControl = nullptr;
    }
}

// Turns the direction of the HeadDir socket into two fractions, yaw in [0] and pitch in [1]. Both
// start at 0.5, so each early return leaves them at the middle.
void CPed::CalcHeadParametricTimes() {
    m_afHeadTrackParametric[0] = 0.5f;
    m_afHeadTrackParametric[1] = 0.5f;
    const AM_RenObj* object = m_pAnimInstance;
    if (object == nullptr || object->m_pModel == nullptr) return;
    static const uint32_t s_HeadDir = HashUCstring("HeadDir");
    const AM_Socket* socket = object->m_pModel->GetSocket(s_HeadDir);
    if (socket == nullptr) return;
    const CMatrix* joint = object->GetJointMatrix(socket->m_joint);
    if (joint == nullptr) return;
    CMatrix local;
    local.SetRotate(socket->GetRotation());
    CMatrix world;
    CMatrix::Multiply(world, local, *joint);
    const CVector axis = world.GetUp();
    const float yaw = CGeneral::LimitRadianAngle(CGeneral::GetHeading(axis) - GetHeading());
    // The max avoids a division by zero, and the clamp keeps rounding from pushing acos outside
    // its domain. A value of 0.5 gives 90 - 60 = 30 degrees of pitch.
    const float along = std::clamp(axis.z / std::max(axis.Magnitude(), 1e-6f), -1.0f, 1.0f);
    const float pitch = CGeneral::LimitRadianAngle(std::numbers::pi_v<float> / 2.0f - std::acos(along));
    const PlayerButes& butes = PlayerButes::Current();
    constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
    // Equal limits would divide by zero, so they give 0.5. With limits of -60 and 60 degrees, 30
    // gives 90 / 120 = 0.75, and 80 is clamped to 1.
    const auto time = [](float angle, float minimum, float maximum) {
        if (maximum == minimum) return 0.5f;
        return std::clamp((angle - minimum) / (maximum - minimum), 0.0f, 1.0f);
    };
    m_afHeadTrackParametric[0] = time(yaw, butes.m_fHeadTurnMin0 * kDegToRad, butes.m_fHeadTurnMax0 * kDegToRad);
    m_afHeadTrackParametric[1] = time(pitch, butes.m_fHeadTurnMin1 * kDegToRad, butes.m_fHeadTurnMax1 * kDegToRad);
}
