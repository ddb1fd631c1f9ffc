/*
 * Works out where an arm's hand should be and how it is turned, either to meet a partner's hand or
 * to hold on to a vehicle. Update is the entry: it has the target written to m_vTarget and
 * m_qTarget, chooses between blending in and out, runs the base driver, and then updates the
 * matching driver of the ped's follower. Along a chain of peds the leader's driver therefore goes
 * first, and the updated flag keeps that order.
 */
#include "game/anim/ReachDriver.h"

#include <algorithm>
#include <cmath>

#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/BlendDriverGroup.h"
#include "game/anim/IKEffector.h"
#include "game/anim/MotionPed.h"

namespace {

const CVector kReachDown(0.0f, 0.0f, -1.0f);

struct ReachArm {
    CVector shoulder;
    float length = 0.0f;
};

// The shoulder, elbow and hand of an effector's chain on its object.
bool ReachArmOf(MotionPed* ped, const AM_IKEffector* effector, ReachArm* out) {
    AM_RenObj* object = ped != nullptr ? ped->GetMotionObject() : nullptr;
    if (object == nullptr || effector == nullptr || effector->m_pChain == nullptr) return false;
    const int shoulder = static_cast<int>(effector->m_pChain->m_nMidJoint);
    const int elbow = static_cast<int>(effector->m_pChain->m_nEndJoint);
    const CMatrix* s = object->GetJointMatrix(shoulder);
    const CMatrix* e = object->GetJointMatrix(elbow);
    // Relies on the skeleton numbering the hand directly after the elbow.
    const CMatrix* h = object->GetJointMatrix(elbow + 1);
    if (s == nullptr || e == nullptr || h == nullptr) return false;
    out->shoulder = s->pos;
    // The bone lengths are summed, so bending the elbow does not change the result: 0.3 and 0.25
    // give 0.55 in any pose.
    out->length = (s->pos - e->pos).Magnitude() + (e->pos - h->pos).Magnitude();
    return true;
}

// The quaternion of the matrix whose rows are a, b and c.
CQuaternion ReachRotationOfRows(const CVector& a, const CVector& b, const CVector& c) {
    CMatrix m;
    m.right = a;
    m.forward = b;
    m.up = c;
    return QuaternionOf(m);
}

}  // namespace

int ReachDriver::GetStaticType() {
    // The id is drawn once, on the first call, and stays the same afterwards.
    static const int id = NewTypeId();
    return id;
}

ReachDriver::ReachDriver(MotionPed* ped, AM_IKEffector* effector) : m_pPed(ped), m_pEffector(effector) { Init(); }

void ReachDriver::Init() {
    m_nPriority = 0;
    m_vTarget = CVector(0.0f, 0.0f, 0.0f);
    m_qTarget = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
}

// False means it is not this driver's turn yet, and Update leaves without marking it updated. True
// lets Update go on, with *blendOut set when the reach should be let go.
bool ReachDriver::ReachForPartner(bool* blendOut) {
    const bool choice = m_pPed->IsMotionFlagSet(MotionPed::kFlagHandSide);
    MotionPed* leader = m_pPed->GetAllyLeader();
    MotionPed* partner = nullptr;
    int partnerArm = MotionPed::kRightArm;
    if (leader != nullptr) {
        partner = leader;
        partnerArm = choice ? MotionPed::kLeftArm : MotionPed::kRightArm;
        const ReachDriver* theirs = leader->GetReachDriver(partnerArm);
        // The leader updates this driver once its own is done.
        if (theirs != nullptr && !theirs->IsUpdated() && theirs->IsActive()) return false;
    } else {
        partner = m_pPed->GetAllyFollower();
        partnerArm = choice ? MotionPed::kRightArm : MotionPed::kLeftArm;
    }
    if (partner == nullptr) return false;
    // True for a led ped with the flag set and for an unled one with it clear. It picks the side
    // of the thickness offset and the facing of the hand.
    const bool plus = (leader != nullptr) == choice;

    ReachArm theirArm;
    ReachArm ownArm;
    if (!ReachArmOf(partner, partner->GetArmEffector(partnerArm), &theirArm) ||
        !ReachArmOf(m_pPed, m_pEffector, &ownArm)) {
        *blendOut = true;
        return true;
    }

    CVector d = theirArm.shoulder - ownArm.shoulder;
    const CMatrix own = m_pPed->GetPlacementMatrix();
    const CVector ownSide = choice ? own.right : -own.right;
    const CMatrix theirs = partner->GetPlacementMatrix();
    const CVector theirSide = choice ? -theirs.right : theirs.right;
    if (s_CheckTargetLimit) {
        // The line between the shoulders is checked from the partner's end first, hence the
        // negation, and then from our own. Hitting either limit starts the blend-out, but a target
        // is still computed.
        CVector back = -d;
        const bool limitedBack = back.LimitDirection(theirSide, s_dirLimit);
        d = -back;
        const bool limited = d.LimitDirection(ownSide, s_dirLimit);
        if (limitedBack || limited) *blendOut = true;
    }
    const float dist = d.Magnitude();
    // Shoulders on top of each other give no direction to reach in.
    if (!(dist > 0.00001f)) {
        *blendOut = true;
        m_vTarget = theirArm.shoulder;
        return true;
    }
    d = d / dist;
    CVector axis = CrossProduct(d, kReachDown);
    // Kept unit length so that the turn and the rows are rotations.
    if (axis.MagnitudeSqr() > 0.0f) axis.Normalize();
    const float a = ownArm.length + handOffSetLength;
    const float b = theirArm.length + handOffSetLength;
    // Letting go starts before the arms are fully stretched: with a + b = 1.2 and a tolerance of
    // 0.1, beyond a distance of 1.1.
    if (dist + s_FallOffTollerance > a + b) *blendOut = true;
    CVector hand;
    // Shoulders at the full reach (to rounding) still give a straight arm.
    if (dist <= a + b + 0.0001f) {
        // The law of cosines gives the angle at our shoulder in the triangle of both arms and the
        // line between the shoulders. With a = b = 0.5 and dist = 0.8, c is 0.8 and theta about 37
        // degrees. The clamp keeps acos from returning NaN when c falls outside -1 to 1.
        const float c = std::clamp((a * a + dist * dist - b * b) / (2.0f * a * dist), -1.0f, 1.0f);
        const float theta = std::acos(c);
        CMatrix turn;
        turn.SetRotation(axis, theta);
        d = Multiply3x3(turn, d);
        // Uses the bare arm length, not a, so the hand joint stops handOffSetLength short of the
        // meeting point.
        hand = ownArm.shoulder + d * ownArm.length + axis * (plus ? s_handOffSetThickness : -s_handOffSetThickness);
    } else {
        *blendOut = true;
        hand = theirArm.shoulder;
    }
    const CVector f = d;
    CVector up;
    // In both branches the third row equals the first crossed with the second, so flipping the
    // axis still leaves a proper rotation.
    if (plus) {
        up = CrossProduct(axis, f);
        axis = -axis;
    } else {
        up = CrossProduct(f, axis);
    }
    m_qTarget = ReachRotationOfRows(f, axis, up);
    m_vTarget = hand;
    return true;
}

void ReachDriver::HoldOnToVehicle() {
    CMatrix vehicle;
    CVector offset;
    if (!m_pPed->IsMotionFlagSet(MotionPed::kFlagAnchoredToVehicle) || !m_pPed->GetAnchorVehicle(&vehicle, &offset)) {
        // The last target stays in place when there is nothing to hold.
        return;
    }
    m_vTarget = vehicle.pos + Multiply3x3(vehicle, offset);
    CVector f = vehicle.forward;
    f.z = 0.0f;
    f.Normalize();
    const CVector r = CrossProduct(f, kReachDown);
    m_qTarget = ReachRotationOfRows(-f, r, -CrossProduct(r, f));
}

void ReachDriver::Update(float dt) {
    if (m_pPed == nullptr) return;
    // An inactive driver starts out as blending out and nothing below clears that, so Update
    // activates it again only when s_EnableBlendOut is off.
    bool blendOut = !IsActive();
    if (m_pPed->IsMotionFlagSet(MotionPed::kFlagHoldingHands)) {
        if (!ReachForPartner(&blendOut)) return;
    } else {
        HoldOnToVehicle();
    }
    if (blendOut && s_EnableBlendOut) {
        SetBlendOutTime(s_BlendOut);
        DeActivate();
    } else {
        SetBlendInTime(s_BlendIn);
        Activate();
    }
    BlendDriverBasic::Update(dt);
    // Has to be set before the follower is updated, because its ReachForPartner turns back while
    // the leader's active driver is not yet marked.
    SetIsUpdated(true);

    MotionPed* follower = m_pPed->GetAllyFollower();
    if (follower == nullptr || m_pEffector == nullptr) return;
    // Hands pair crosswise, our right with the follower's left. An effector that matches neither
    // arm leaves -1, and nobody is passed the update.
    int theirArm = -1;
    if (m_pEffector == m_pPed->GetArmEffector(MotionPed::kRightArm)) theirArm = MotionPed::kLeftArm;
    if (m_pEffector == m_pPed->GetArmEffector(MotionPed::kLeftArm)) theirArm = MotionPed::kRightArm;
    ReachDriver* next = theirArm >= 0 ? follower->GetReachDriver(theirArm) : nullptr;
    // A driver already updated this frame is left alone, so that a ring of
    // peds leading each other cannot update for ever.
    if (next == nullptr || next == this || next->IsUpdated()) return;
    next->Update(dt);
    // The follower's group did not make this call itself, so it is told about the update.
    if (BlendDriverGroup* group = next->GetBlendDriverGroup()) group->notifyUpdate();
}
