/*
 * Sets targets for a ped's eyelids, eyes, mouth and eyebrows, and turns the mouth value into joint
 * rotation. A speech handle puts the mouth in lip-sync, where its value is read afresh from the
 * installed amplitude reader at each update. PedFacialAnimControl::Update then hands that value to
 * ApplyJaw, which rotates joints of the pose already on the ped's object, so the animation has to
 * be applied first. The joint indices are static and shared between peds, while the eyebrow
 * animation ids are cached for each ped.
 */
#include "game/peds/PedFacialAnimControl.h"

#include <numbers>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/peds/Ped.h"
#include "game/tuning/PedButes.h"

namespace {

constexpr float kFacialDegToRad = std::numbers::pi_v<float> / 180.0f;

int FacialNow() { return static_cast<int>(CTimer::m_snTimeInMilliseconds); }

const AM_Hierarchy* FacialHierarchyOf(const CPed* ped) {
    const AM_RenObj* object = ped != nullptr ? ped->m_pAnimInstance : nullptr;
    return object != nullptr && object->m_pModel != nullptr ? object->m_pModel->m_pHierarchy : nullptr;
}

int FacialAnimIdOf(const AM_Hierarchy* hierarchy, const char* name) {
    const unsigned hash = HashUCstring(name);
    // Starts at -1 so that a lookup which writes no index reads as not found.
    int index = -1;
    RV_AnimationManager::gAnimationManager.GetAnimIndex(nullptr, &hash, &index, 1, hierarchy, 0);
    return index;
}

}  // namespace

void PedEyeLidControl::SetState(int state, int ms) {
    m_nState = state;
    if (state == 0) {
        // State 0 draws its own wait and ignores ms. A divisor of 2 turns a draw of 4000 into
        // 2000, so a larger divisor shortens the wait; it must not be zero.
        m_nNextTime = static_cast<int>(static_cast<float>(base::Random(3000, 5000)) / m_fBlinkDivisor);
    } else {
        m_nNextTime = ms;
    }
}

void PedEyeControl::SetState(int state, float value, int ms) {
    m_nState = state;
    // In 51 cases of 100 the eyes look the other way.
    const float x = base::Random(0, 100) <= 50 ? -value : value;
    // SetDest takes the direction from the current value: at 0 with speed 6, a destination of -3
    // stores a speed of -6.
    m_X.SetDest(x, m_fSpeed);
    m_nTimeSet = FacialNow();
    if (ms == -1) m_nPause = base::Random(m_siPauseMin, m_siPauseMax);
    // State 0 holds three times as long, so a drawn pause of 1000 becomes 3000.
    if (state == 0) m_nPause *= 3;
}

void PedEyeControl::GotoPosition(float x, float y) {
    m_X.SetDest(x, m_fSpeed);
    m_Y.SetDest(y, m_fSpeed);
}

void PedEyeControl::SetSpeed(float speed) {
    m_fSpeed = speed;
    // Setting the same destination again gives the new speed the right sign for a move under way.
    // An axis already at its destination is snapped back to it by its next update.
    m_X.SetDest(m_X.m_fDest, speed);
    m_Y.SetDest(m_Y.m_fDest, speed);
}

void PedMouthControl::SetSpeed(float speed) {
    m_fSpeed = speed;
    m_Mouth.SetDest(m_Mouth.m_fDest, speed);
}

void PedMouthControl::SetLipSyncSound(uint32_t handle) {
    m_nLipSyncHandle = handle;
    m_nState = handle != 0 ? kLipSync : kStill;
    // The mouth drops to 0 at once, with no destination left, so nothing of the previous sound or
    // movement carries over.
    m_Mouth = FloatControl{};
}

void PedMouthControl::Update() {
    // The time step counts fiftieths of a second, so a step of 1.0 gives 20 ms. The cast drops any
    // fraction of a millisecond.
    const int ms = static_cast<int>(CTimer::ms_fTimeStep / 50.0f * 1000.0f);
    m_Mouth.Update(static_cast<float>(ms));
    if (m_nState == kLipSync) {
        // In lip-sync the amplitude replaces whatever the move above produced, and the zero speed
        // below keeps the next update from drifting away from it. Without an installed reader the
        // mouth stays shut.
        m_Mouth.m_fValue = ms_pfnAmplitude != nullptr ? ms_pfnAmplitude(m_nLipSyncHandle) : 0.0f;
        m_Mouth.m_fSpeed = 0.0f;
    }
}

PedEyeBrowControl::PedEyeBrowControl(CPed* ped) : m_pPed(ped) { CacheAnims(); }

void PedEyeBrowControl::CacheAnims() {
    static constexpr const char* kNames[kExpressions] = {nullptr, "C_PLAYER/EBROW_MAD", "C_PLAYER/EBROW_SURPRISE",
                                                         "C_PLAYER/EBROW_CONFUSED", nullptr};
    const AM_Hierarchy* hierarchy = FacialHierarchyOf(m_pPed);
    for (int i = 0; i < kExpressions; ++i) {
        // An id of 0 marks an expression without an animation, or no ped at all. A named animation
        // gets -1 when the ped has no hierarchy yet, and keeps it until CacheAnims runs again.
        m_aAnimIds[i] = 0;
        if (m_pPed != nullptr && kNames[i] != nullptr)
            m_aAnimIds[i] = hierarchy != nullptr ? FacialAnimIdOf(hierarchy, kNames[i]) : -1;
    }
}

void PedEyeBrowControl::SetState(int expression, int ms) {
    m_nExpression = expression;
    m_nStateStart = FacialNow();
    m_nStateDuration = ms;
}

void PedEyeBrowControl::SetAutoControl(bool on) {
    if (on) return;
    SetState(0, 0);
    m_bAuto = false;
}

void PedEyeBrowControl::Update() {
    // An expression set at 10000 for 2000 ms is still held at 12000 and dropped at the first
    // update after that. The reset stores a duration of 0, so it does not repeat every frame.
    if (m_nStateDuration != 0 && FacialNow() - m_nStateStart > m_nStateDuration) SetState(0, 0);
}

// The eyebrows look up their animations while this is being built, so the ped's animation object
// should already exist by then.
PedFacialAnimControl::PedFacialAnimControl(CPed* ped) : m_pPed(ped), m_EyeBrow(ped) { m_EyeBrow.SetState(0, 0); }

int PedFacialAnimControl::GetJointIndex(const AM_RenObj* object, const char* name) {
    const AM_Hierarchy* hierarchy = object != nullptr ? object->GetHierarchy() : nullptr;
    if (hierarchy == nullptr || hierarchy->m_pJoints == nullptr) return -1;
    const uint32_t hash = HashUCstring(name);
    for (int i = 0; i < hierarchy->m_numJoints; ++i)
        if (hierarchy->m_pJoints[i].m_hash == hash) return i;
    return -1;
}

void PedFacialAnimControl::ApplyJaw(AM_RenObj* object, float mouth) {
    if (object == nullptr) return;
    // The value -2 means not looked up yet, while -1 means the joint was not found and is not
    // searched for again. A null object returns before this, leaving the lookup to the first real
    // one.
    if (ms_nJawJoint == -2) {
        ms_nJawJoint = GetJointIndex(object, "Jaw");
        ms_nEyesJoint = GetJointIndex(object, "Eyes");
    }
    const PlayerButes& butes = PlayerButes::Current();
    const Vector3 axis(0.0f, 0.0f, 1.0f);
    const struct {
        int joint;
        float degrees;
    } turns[] = {{ms_nJawJoint, butes.m_fJawMaxAngle}, {ms_nEyesJoint, butes.m_fSecondJawMaxAngle}};
    for (const auto& turn : turns) {
        // A closed mouth leaves the animated pose as it is.
        if (turn.joint < 0 || turn.joint >= object->GetNumJoints() || mouth * turn.degrees == 0.0f) continue;
        // The turn is added to the matrix as it stands, so a second call on the same pose would
        // open the jaw further. A mouth of 0.5 with a maximum of 20 degrees turns it by 10
        // degrees, about 0.175 radians.
        if (CMatrix* m = object->EditJointMatrix(turn.joint)) m->PreConcatRotation(axis, mouth * turn.degrees * kFacialDegToRad);
    }
}

void PedFacialAnimControl::Update() {
    // The mouth moves first so that the jaw below follows this frame's value and not the last
    // one's.
    m_Mouth.Update();
    // An open mouth, by whose face it is (the ped's model).
    if (m_pPed != nullptr && m_Mouth.m_Mouth.m_fValue > 0.0f)
        MARROWFEN_TRACE("PedFacialAnimControl::Jaw", int(m_pPed->m_nModelIndex), m_pPed->IsPlayer(), m_Mouth.m_Mouth.m_fValue);
    if (m_pPed != nullptr) ApplyJaw(m_pPed->m_pAnimInstance, m_Mouth.m_Mouth.m_fValue);
    m_EyeBrow.Update();
}
