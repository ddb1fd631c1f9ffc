/*
 * Runs the fade state machine of blend drivers and converts between matrices and unit quaternions.
 * Activate and DeActivate choose a fading state, SetRunningState places the timer to match the
 * present weight, and Update turns the timer into the current weight until the state settles in
 * kOn or kOff. Type numbers follow the order of first request, so they should not be stored
 * between runs.
 */
#include "game/anim/BlendDriver.h"

#include <cmath>

#include "game/anim/BlendDriverGroup.h"

namespace {
// Below this a blend time takes effect at once (a frame at 60 Hz).
constexpr float kShortestBlend = 1.0f / 60.0f;
}  // namespace

int IBlendDriver::NewTypeId() {
    static int next = 0;
    return ++next;
}

int IBlendDriver::GetStaticType() {
    static const int id = NewTypeId();
    return id;
}

int BlendDriverBasic::GetStaticType() {
    static const int id = NewTypeId();
    return id;
}

void IBlendDriver::Release() {
    // The count starts at 0, so a driver nobody called AddRef on is deleted by its first Release.
    if (--m_nRefs <= 0) delete this;
}

void IBlendDriver::SetBlendDriverGroup(BlendDriverGroup* group) {
    m_pGroup = group;
    onBind();
}

void BlendDriverBasic::Activate() {
    if (m_eState == kOn || m_eState == kBlendingIn) return;
    SetRunningState(kBlendingIn);
}

void BlendDriverBasic::DeActivate() {
    if (m_eState == kOff || m_eState == kBlendingOut) return;
    SetRunningState(kBlendingOut);
}

// The timer is derived from the weight: at 0.5 of a full 1, a 0.2 s blend-out starts at 0.1, and
// Update again yields 1 - 0.1 / 0.2 = 0.5, so reversing a fade does not jump.
void BlendDriverBasic::SetRunningState(RunState state) {
    m_eState = state;
    // A zero full weight has no share to continue from.
    const float share = m_fWeight != 0.0f ? m_fCurrentWeight / m_fWeight : 0.0f;
    if (state == kBlendingIn) {
        m_fTimer = share * m_fBlendInTime;
    } else if (state == kBlendingOut) {
        m_fTimer = m_fBlendOutTime * (1.0f - share);
    } else {
        m_fTimer = 0.0f;
    }
}

void BlendDriverBasic::Update(float dt) {
    switch (m_eState) {
    case kBlendingIn:
        m_fCurrentWeight = m_fBlendInTime >= kShortestBlend ? m_fWeight * m_fTimer / m_fBlendInTime : m_fWeight;
        // The weight above used the timer before this step, so the update that reaches kOn can
        // leave a partial weight, which the next one completes.
        m_fTimer += dt;
        if (m_fTimer >= m_fBlendInTime) {
            m_fTimer = m_fBlendInTime;
            m_eState = kOn;
        }
        break;
    case kBlendingOut:
        if (m_fBlendOutTime >= kShortestBlend) {
            m_fCurrentWeight = m_fWeight * (1.0f - m_fTimer / m_fBlendOutTime);
        } else {
            m_fCurrentWeight = 0.0f;
            m_eState = kOff;
        }
        m_fTimer += dt;
        if (m_fTimer >= m_fBlendOutTime) {
            m_fTimer = m_fBlendOutTime;
            m_eState = kOff;
        }
        break;
    case kOn:
        m_fCurrentWeight = m_fWeight;
        break;
    case kOff:
        m_fCurrentWeight = 0.0f;
        break;
    }
}

CQuaternion NormalisedQuaternion(const CQuaternion& q) {
    const float len = std::sqrt(q.Dot(q));
    if (!(len > 0.0f)) return CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    return CQuaternion(q.x / len, q.y / len, q.z / len, q.w / len);
}

CMatrix MakeMatrix(const CQuaternion& rotation, const CVector& position) {
    CMatrix m;
    m.SetRotate(rotation);
    m.pos = position;
    return m;
}

CQuaternion QuaternionOf(const CMatrix& m) {
    CQuaternion q;
    q.Set(m);
    return NormalisedQuaternion(q);
}
