// The two-bone IK solve on an animated object's built joint matrices: the
// limb (upper, middle and end joints) bends in the middle joint's hinge so
// that its end reaches the effector's goal, the clavicle turning towards a
// target out of reach when allowed.
#include <cmath>
#include <initializer_list>

#include "base/Maths.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "game/anim/AnimationManager.h"

namespace {

// Works on a copy, so the vector passed in keeps its length.
CVector Unit(const CVector& v) {
    CVector u = v;
    u.Normalize();
    return u;
}

CMatrix RotationAt(const CMatrix& m, const CVector& at) {
    CMatrix r = m;
    r.pos = at;
    return r;
}

// The rotation part of m, without its position.
CMatrix TurnOf(const CMatrix& m) { return RotationAt(m, CVector(0.0f, 0.0f, 0.0f)); }

// The upper joint's first direct child other than the middle joint takes
// the upper joint's new matrix (a twist bone riding on the upper arm).
class IKAdjustMidBones : public AM_RenObjHierarchyVisiter {
public:
    IKAdjustMidBones(AM_RenObj* object, int upper, int middle) : m_pObject(object), m_nUpper(upper), m_nMiddle(middle) {}
    bool visit(int joint) override {
        // The middle joint is passed over because ProcessIKChain has by then given it its own
        // solved matrix, which a copy of the upper joint's would overwrite.
        if (joint == m_nMiddle || m_pObject->m_aParents[joint] != m_nUpper) return false;
        *m_pObject->EditJointMatrix(joint) = *m_pObject->GetJointMatrix(m_nUpper);
        CFlagsBase::SetFlagAsBitfield(m_pObject->m_aDirtyJoints, joint, true);
        return true;
    }

private:
    AM_RenObj* m_pObject;
    int m_nUpper;
    int m_nMiddle;
};

}  // namespace

// Turns from onto to, both expected as unit vectors, about the axis across them. With op 0 m
// becomes the turn, with 1 the turn is applied before m, in m's own axes, and with 2 after it.
void RotateToVector(CMatrix& m, const CVector& from, const CVector& to, int op) {
    const float dot = DotProduct(from, to);
    // Directions that already agree leave m untouched, even for op 0, so m must come in with a
    // usable value. Written as a negation, the test also returns when dot is NaN.
    if (!(dot < 1.0f)) return;
    CVector axis = CrossProduct(from, to);
    // The cross product vanishes for opposite vectors. For from (1,0,0) the x axis would vanish
    // too, so y is taken: the axis is (0,0,1) and the angle ACos(-1), half a turn.
    if (axis.Normalize() == 0.0f) {
        // Opposite directions: any axis across from turns it onto to.
        axis = CrossProduct(from, std::fabs(from.x) < 0.9f ? CVector(1.0f, 0.0f, 0.0f) : CVector(0.0f, 1.0f, 0.0f));
        axis.Normalize();
    }
    CMatrix turn;
    turn.SetRotation(axis, CMaths::ACos(dot));
    switch (op) {
        case 0: m = turn; break;
        case 1: m = m * turn; break;
        case 2: m = turn * m; break;
        default: break;
    }
}

// Brings m_vTarget, and where possible m_qEndRotation, up to date. A socket on a target object
// gives its current place, a socket alone gives its own translation and rotation, and without a
// socket m_vTarget stays as it was set.
void AM_IKEffector::updateTarget(AM_RenObj* object, float step) {
    CMatrix targetWorld;
    if (m_pTargetSocket != nullptr && m_pTargetObject != nullptr) {
        auto* target = const_cast<AM_RenObj*>(m_pTargetObject);
        // The other object is updated first so that its socket is read in this step's pose. The
        // object being solved is left out, as its own update would start again in the middle of
        // the solve.
        if (target != object) {
            const bool attached = (target->m_nFlags & AM_RenObj::kAttached) != 0 && target->m_pParent != nullptr;
            // A target attached to this very object gets just its attachment updated; updating its
            // parent, as the next case does, would mean updating the object being solved.
            if (attached && target->m_pParent == object) {
                object->UpdateAttachmentPosition(target, step, 1);
            } else if (attached) {
                RV_AnimationManager::gAnimationManager.Update(target->m_pParent, step, 1, nullptr);
            } else {
                RV_AnimationManager::gAnimationManager.Update(target, step, 1, nullptr);
            }
        }
        RV_AnimationManager::gAnimationManager.GetCurSocketOrientation(target, -1, &targetWorld, m_pTargetSocket);
        m_vTarget = targetWorld.pos;
    } else if (m_pTargetSocket != nullptr) {
        m_vTarget = m_pTargetSocket->GetTranslation();
        targetWorld.SetRotate(m_pTargetSocket->GetRotation());
        targetWorld.pos = m_vTarget;
    }
    if (m_pOwnSocket == nullptr || m_pTargetSocket == nullptr || m_pChain == nullptr) return;
    // The end joint turned so that its own socket takes the target socket's
    // orientation: W x inverse(own socket now) x the end joint now.
    CMatrix own;
    // On failure m_qEndRotation keeps its earlier value, while m_vTarget has already been renewed.
    if (RV_AnimationManager::gAnimationManager.GetCurSocketOrientation(object, -1, &own, m_pOwnSocket) != 0) return;
    const CMatrix* end = object->GetJointMatrix(static_cast<int>(m_pChain->m_nEndJoint) + 1);
    if (end == nullptr) return;
    CMatrix ownInverse;
    ownInverse.Invert(&own);
    // The own socket is the end joint times a fixed local turn S, so inverse(own) x end equals
    // inverse(S), and the product is the end rotation that puts the socket on W. Positions are
    // stripped first because just the rotation is wanted.
    CMatrix wanted = TurnOf(targetWorld) * TurnOf(ownInverse) * TurnOf(*end);
    wanted.Reorthogonalize();
    m_qEndRotation.Set(wanted);
}

void AM_RenObj::ProcessIKChain(AM_IKEffector* effector, float step) {
    if (effector == nullptr || effector->m_pChain == nullptr || m_pAnimHierarchy == nullptr) return;
    const AM_2B_IK_Chain& chain = *effector->m_pChain;
    // The chain's m_nMidJoint serves as the upper joint and its m_nEndJoint as the middle one; the
    // end is the joint numbered right after. With 5 and 6 the limb is 5, 6, 7, so the skeleton's
    // numbering must keep these two adjacent.
    const int upper = static_cast<int>(chain.m_nMidJoint);
    const int middle = static_cast<int>(chain.m_nEndJoint);
    const int end = middle + 1;
    if (upper < 0 || middle < 0 || upper >= GetNumJoints() || end >= GetNumJoints()) return;
    // Has to come before the target and end rotation are copied below, since it may change both.
    effector->updateTarget(this, step);
    const bool endRotation = effector->applyEndEffectorRotation();
    CQuaternion endTurn = effector->m_qEndRotation;
    const CVector target = effector->m_vTarget;

    CVector u = GetJointMatrix(upper)->pos, m = GetJointMatrix(middle)->pos, e = GetJointMatrix(end)->pos;
    // The bone lengths are measured from the current pose and not stored anywhere; the solve turns
    // the bones and keeps these lengths.
    const float l1 = (u - m).Magnitude(), l2 = (m - e).Magnitude(), length = l1 + l2;
    CVector goal = u + GetToTargetLimits(u, target, chain.m_fMaxReach, chain.m_fMinReach, length);
    if (CompareVector(e.x, e.y, e.z, goal.x, goal.y, goal.z, 0.001f)) return;

    const int parent = m_aParents[upper];
    // The clavicle helps when the target is farther from the upper joint than the straight limb is
    // long, and when the upper joint has a parent to turn.
    if ((effector->m_nFlags & AM_IKEffector::kClavicle) != 0 && (u - target).Magnitude() > length && parent >= 0) {
        // A copy, because TransformJoint changes the parent's matrix while the old one is still
        // needed for the inverse.
        const CMatrix p = *GetJointMatrix(parent);
        const float lc = (p.pos - u).Magnitude();
        const float d = (target - p.pos).Magnitude();
        CVector toTarget = Unit(target - p.pos);
        const CVector toUpper = Unit(u - p.pos);
        float angle = AM_IKEffector::s_ClavLimit;
        // When clavicle and limb together can reach, the needed turn is computed; otherwise the
        // full limit stands. a1 is the present angle at the clavicle between upper joint and
        // target, a2 the one that leaves the target exactly one limb length away. With lc 3,
        // length 4, d 5 and the target now 5.83 off, these are 90 and 53.1 degrees: a turn of
        // 36.9, capped by the limit.
        if (std::fabs(lc + length) - d > 0.001f) {
            const float a1 = std::fmax(0.0f, CosineLaw(lc, d, (u - target).Magnitude()));
            const float a2 = std::fmax(0.0f, CosineLaw(lc, d, length));
            if (a1 > 0.0f && a2 > 0.0f) angle = std::fmin(std::fabs(a1 - a2), AM_IKEffector::s_ClavLimit);
        }
        if (std::fabs(angle) > 1e-5f) {
            toTarget.LimitDirection(toUpper, std::cos(angle));
            toTarget.Normalize();
            CMatrix turned = TurnOf(p);
            RotateToVector(turned, toUpper, toTarget, 2);
            turned.pos = p.pos;
            CMatrix inverse;
            inverse.Invert(&p);
            // The new matrix times the old one's inverse is the change itself, which can be
            // applied to the joints below as well. Both share p.pos, so the parent turns in place.
            TransformJoint(parent, turned * inverse, true, false, 0.0f, 0);
            // The limb has moved with the clavicle, so its positions and the goal measured from u
            // must be taken again.
            u = GetJointMatrix(upper)->pos, m = GetJointMatrix(middle)->pos, e = GetJointMatrix(end)->pos;
            goal = u + GetToTargetLimits(u, target, chain.m_fMaxReach, chain.m_fMinReach, length);
        }
    }

    const float fade = effector->GetBlendAmount();
    // An amount of 0 skips the blend and leaves the goal whole; 0.25 takes the end a quarter of
    // the way from its current place, and its rotation likewise.
    if (fade != 0.0f) {
        if (endRotation) {
            CQuaternion now;
            now.Set(*GetJointMatrix(end));
            endTurn = CQuaternion::Slerp(now, endTurn, fade);
        }
        goal = e + fade * (goal - e);
    }

    const float d = (goal - u).Magnitude();
    const CVector dir = Unit(goal - u);
    if (DotProduct(Unit(e - u), dir) > 0.9995f) return;

    // The upper bone turns onto the goal, then back by the bend angle in
    // the hinge plane.
    const CVector hinge = Unit(GetJointMatrix(middle)->up);
    // The angle at the upper joint in the triangle of l1, l2 and d, opposite l2. With all three at
    // 0.3 it is 60 degrees; when d equals the limb's length the limb is straight and the bend 0.
    const float bend = std::fabs(length - d) <= 0.001f ? 0.0f : std::fmax(0.0f, CosineLaw(d, l1, l2));
    CMatrix r1;
    RotateToVector(r1, Unit(m - u), dir, 0);
    // The hinge is carried along by the first turn, so that the bend happens about the limb's own
    // hinge in its new direction.
    const CVector turnedHinge = Unit(Multiply3x3(r1, hinge));
    CMatrix bendTurn;
    bendTurn.SetRotation(turnedHinge, bend);
    r1 = bendTurn * r1;
    // Copied before the upper joint is overwritten: its inverse is needed afterwards to find the
    // middle joint's place in the old frame.
    const CMatrix upperOld = *GetJointMatrix(upper);
    CMatrix upperNew = r1 * TurnOf(upperOld);
    upperNew.Reorthogonalize();
    upperNew.pos = u;
    *EditJointMatrix(upper) = upperNew;

    // The middle joint keeps its place in the upper bone's frame and points
    // at the goal.
    CMatrix upperInverse;
    upperInverse.Invert(&upperOld);
    const CVector middleLocal = Multiply4x3(upperInverse, m);
    const CVector middleNew = Multiply4x3(upperNew, middleLocal);
    CMatrix middleTurn;
    RotateToVector(middleTurn, Unit(middleNew - u), Unit(goal - middleNew), 0);
    // The rotation is built from the upper bone's new one plus the turn that aims it at the goal;
    // the middle joint's old rotation does not enter.
    CMatrix middleMatrix = middleTurn * TurnOf(upperNew);
    middleMatrix.Reorthogonalize();
    middleMatrix.pos = middleNew;
    *EditJointMatrix(middle) = middleMatrix;

    // The end still has its old matrix here, and both branches measure their change against it.
    const CMatrix endOld = *GetJointMatrix(end);
    if (endRotation) {
        CMatrix wanted;
        wanted.SetRotate(endTurn);
        wanted.pos = goal;
        CMatrix endInverse;
        endInverse.Invert(&endOld);
        TransformJoint(end, wanted * endInverse, true, false, 0.0f, 0);
    } else {
        // Without a wanted rotation the visitor is given a plain offset, from the end's old
        // position to the goal, with no turn in it.
        AdjustJointVisitor follow(this, goal - endOld.pos);
        VisitChildren(end, &follow, true);
    }
    // Must follow the write of the upper joint, whose new matrix is what the visitor copies.
    IKAdjustMidBones twist(this, upper, middle);
    VisitChildren(upper, &twist, false);
    for (int joint : {upper, middle, end}) CFlagsBase::SetFlagAsBitfield(m_aDirtyJoints, joint, true);
}
