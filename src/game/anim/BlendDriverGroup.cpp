/*
 * Gathers the proposals of several drivers into one position and rotation and bends an animated
 * pose to it. A frame begins with Reset; once the target is declared ready, notifyUpdate runs the
 * drivers through Update, waits until each one present reports itself updated, then lets
 * updateContstraint build m_qTarget and m_vTarget and applyContstraint put them on the pose. The
 * target starts from the animated joint, and the priorities are laid over it in turn. The joint
 * group moves the pose and may carry the ped along, while the IK group hands the target to an
 * effector and solves its chain.
 */
#include "game/anim/BlendDriverGroup.h"

#include <cfloat>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/IKEffector.h"
#include "game/anim/MotionPed.h"

// Serves as a marker, not as a place: Update stores it unchanged, so GetAverageVelocity can test
// for it by plain equality.
const CVector BlendDriverGroup::s_InvalidPosition(FLT_MAX, FLT_MAX, FLT_MAX);

namespace {

// The frame's step in seconds (the time step counts fiftieths).
float GroupFrameStep() { return CTimer::ms_fTimeStep / 50.0f; }

// With the translation gone, a product of such matrices is a pure turn; JointBlendDriverGroup
// works out the positions separately.
CMatrix RotationPart(const CMatrix& m) {
    CMatrix r = m;
    r.pos = CVector(0.0f, 0.0f, 0.0f);
    return r;
}

}  // namespace

BlendDriverGroup::~BlendDriverGroup() { RemoveAllDrivers(); }

bool BlendDriverGroup::HasDriver(const IBlendDriver* driver) const {
    for (const IBlendDriver* d : m_apDrivers) {
        if (d != nullptr && d == driver) return true;
    }
    return false;
}

int BlendDriverGroup::GetNumDrivers() const {
    int n = 0;
    for (const IBlendDriver* d : m_apDrivers) n += d != nullptr ? 1 : 0;
    return n;
}

// The reference and the group pointer are in place before Activate runs, so the driver can already
// rely on both there. m_bActive is not raised here; the next Update that does its work sets it.
void BlendDriverGroup::AddDriver(IBlendDriver* driver) {
    if (driver == nullptr || HasDriver(driver)) return;
    for (IBlendDriver*& place : m_apDrivers) {
        if (place != nullptr) continue;
        place = driver;
        driver->AddRef();
        driver->SetBlendDriverGroup(this);
        driver->Activate();
        return;
    }
}

// The place is emptied and the driver's pointer to the group cleared before Release, because
// giving up the reference may end the driver's life and nothing may touch it afterwards.
void BlendDriverGroup::RemoveDriver(IBlendDriver* driver) {
    for (IBlendDriver*& place : m_apDrivers) {
        if (place == nullptr || place != driver) continue;
        place = nullptr;
        driver->SetBlendDriverGroup(nullptr);
        driver->Release();
    }
}

void BlendDriverGroup::RemoveAllDrivers() {
    for (IBlendDriver*& place : m_apDrivers) {
        if (place == nullptr) continue;
        IBlendDriver* driver = place;
        place = nullptr;
        driver->SetBlendDriverGroup(nullptr);
        driver->Release();
    }
}

// Drivers, m_bActive and the last target survive, since the next Update needs them to record where
// the target was before.
void BlendDriverGroup::Reset() {
    m_bUpdated = false;
    m_bTargetReady = false;
    m_nUpdates = 0;
    for (IBlendDriver* d : m_apDrivers) {
        if (d != nullptr) d->SetIsUpdated(false);
    }
}

void BlendDriverGroup::SetTargetReady(bool ready) {
    m_bTargetReady = ready;
    if (ready) notifyUpdate();
}

// May run several times in a frame: m_bUpdated keeps the drivers from being stepped twice, and
// m_nUpdates limits how often the pose is changed before the next Reset.
void BlendDriverGroup::notifyUpdate() {
    if (m_bTargetReady) Update(GroupFrameStep());
    if (!m_bActive) {
        applyContstraint(false);
        return;
    }
    int present = 0;
    for (const IBlendDriver* d : m_apDrivers) {
        if (d == nullptr) continue;
        if (!d->IsUpdated()) return;  // waits for the rest
        ++present;
    }
    // The count can be zero while m_bActive is still true, when drivers were removed after Update;
    // the pose is then left alone.
    if (present > 0 && m_nUpdates < s_MaxUpdates) {
        ++m_nUpdates;
        updateContstraint();
        applyContstraint(true);
    }
}

void BlendDriverGroup::Update(float dt) {
    // The flag goes up before any driver runs, so a call that comes back here from within a
    // driver's update returns at once.
    if (m_bUpdated) return;
    m_bUpdated = true;
    // m_vTarget still holds the earlier result here, because updateContstraint runs later. It
    // counts as a previous position only if the group was active; otherwise the marker keeps a
    // stale one out of the velocity.
    if (m_bActive) {
        m_vPrevious = m_vTarget;
        m_nPreviousTime = CTimer::m_snTimeInMilliseconds;
    } else {
        m_vPrevious = s_InvalidPosition;
        m_nPreviousTime = 0;
    }
    for (IBlendDriver* d : m_apDrivers) {
        if (d != nullptr) d->Update(dt);
    }
    bool any = false;
    // A second pass, after all drivers have been stepped, drops those that have just switched off,
    // so they take no part in this frame's blend. When none is left the group goes inactive and
    // notifyUpdate lets go of the pose.
    for (IBlendDriver*& place : m_apDrivers) {
        if (place == nullptr) continue;
        if (place->GetRunningState() == IBlendDriver::kOff) {
            IBlendDriver* driver = place;
            place = nullptr;
            driver->SetBlendDriverGroup(nullptr);
            driver->Release();
            continue;
        }
        any = true;
    }
    m_bActive = any;
}

// Weights are scaled to shares that add up to one, but the result is the largest raw weight, so
// the level as a whole still fades. Weights 0.5 and 0.25 give shares of 2/3 and 1/3 and return
// 0.5.
float BlendDriverGroup::blendPriority(int priority, CVector* position, CQuaternion* rotation) const {
    float total = 0.0f;
    float largest = 0.0f;
    for (const IBlendDriver* d : m_apDrivers) {
        if (d == nullptr || d->GetPriority() != priority) continue;
        total += d->GetWeight();
        if (d->GetWeight() > largest) largest = d->GetWeight();
    }
    // Nothing has been written to position or rotation in this case, so the caller must check the
    // result before using them.
    if (!(total > 0.0f)) return 0.0f;
    bool first = true;
    float share = 0.0f;
    for (const IBlendDriver* d : m_apDrivers) {
        if (d == nullptr || d->GetPriority() != priority) continue;
        const float c = d->GetWeight();
        if (first) {
            if (!(c > 0.0f)) continue;
            first = false;
            share = c / total;
            *rotation = d->GetRotation();
            *position = d->GetPosition() * share;
            continue;
        }
        // Each rotation is mixed in by its part of the share so far, which gives all of them their
        // due: three equal weights use the steps 1/2 and then 1/3 after the first.
        const float b = c / total;
        if (!(b > 0.0f)) continue;
        share += b;
        *rotation = NormalisedQuaternion(CQuaternion::Slerp(*rotation, d->GetRotation(), b / share));
        *position += d->GetPosition() * b;
    }
    return largest;
}

void BlendDriverGroup::updateContstraint() {
    // Both bounds start at 0, so the range always takes in priority 0. Numbers without a driver
    // come back from blendPriority with weight 0 and are skipped.
    int lowest = 0;
    int highest = 0;
    bool any = false;
    for (const IBlendDriver* d : m_apDrivers) {
        if (d == nullptr) continue;
        any = true;
        if (d->GetPriority() < lowest) lowest = d->GetPriority();
        if (d->GetPriority() > highest) highest = d->GetPriority();
    }
    if (!any) return;
    CMatrix current;
    // Starting afresh from the animated joint keeps a partial weight from piling up over frames.
    // Without a joint matrix the former target stays as the base.
    if (getCurrentTargetMatrix(&current)) {
        m_qTarget = QuaternionOf(current);
        m_vTarget = current.pos;
    }
    // Lower numbers go last and so prevail.
    for (int p = highest; p >= lowest; --p) {
        CVector position;
        CQuaternion rotation(0.0f, 0.0f, 0.0f, 1.0f);
        const float w = blendPriority(p, &position, &rotation);
        // Each level covers the result so far by its weight. If priority 1 at full weight puts x
        // at 4 and priority 0 then asks for x = 0 with weight 0.25, x becomes 4 * 0.75 + 0 = 3.
        if (!(w > 0.0f)) continue;
        m_qTarget = NormalisedQuaternion(CQuaternion::Slerp(m_qTarget, rotation, w));
        m_vTarget = m_vTarget * (1.0f - w) + position * w;
    }
}

CVector BlendDriverGroup::GetAverageVelocity(float dt) const {
    if (m_vPrevious == s_InvalidPosition || std::fabs(dt) <= 0.00001f) return CVector(0.0f, 0.0f, 0.0f);
    return (m_vTarget - m_vPrevious) / dt;
}

bool JointBlendDriverGroup::getCurrentTargetMatrix(CMatrix* out) const {
    const CMatrix* m = m_pObject != nullptr ? m_pObject->GetJointMatrix(m_nJoint) : nullptr;
    if (m == nullptr) return false;
    *out = *m;
    return true;
}

void JointBlendDriverGroup::applyContstraint(bool active) {
    if (!active || m_pObject == nullptr) return;
    // The joint is read as the starting point of the move, so stale matrices must be rebuilt first
    // or the move would be measured from an old pose.
    if ((m_pObject->m_nFlags & AM_RenObj::kMatricesStale) != 0) m_pObject->buildMatrixStackHierarchy();
    const CMatrix* joint = m_pObject->GetJointMatrix(m_nJoint);
    if (joint == nullptr) return;
    // The ped's placement rides along with the pose's rigid move, as every
    // joint does in ConstrainPose.
    const bool carryPed = m_pPed != nullptr && m_bFixUp && s_dofixup;
    CMatrix placed;
    // Taken before ConstrainPose, as is the copy of the joint below; afterwards the old placement
    // and the old joint could no longer be relied on.
    if (carryPed) placed = m_pPed->GetSceneGraphMatrix();
    const CMatrix before = *joint;
    const CMatrix target = MakeMatrix(m_qTarget, m_vTarget);
    m_pObject->ConstrainPose(m_nJoint, target, true, GroupFrameStep());
    if (!carryPed) return;
    CMatrix inverse;
    inverse.Invert(&before);
    // The turn that leads from the joint's old rotation to its new one; reorthogonalizing takes
    // out rounding drift.
    CMatrix turn = RotationPart(target) * RotationPart(inverse);
    turn.Reorthogonalize();
    turn.pos = CVector(0.0f, 0.0f, 0.0f);
    CMatrix moved;
    // The ped's offset from the old joint is turned and set down at the new one. With no turn, a
    // joint going from (0, 0, 1) to (1, 0, 1) takes a ped at the origin to (1, 0, 0).
    moved.pos = placed.pos - before.pos;
    CMatrix carried = turn * RotationPart(placed);
    carried.Reorthogonalize();
    carried.pos = target.pos + (turn * moved).pos;
    fixPedPosition(carried);
}

void JointBlendDriverGroup::fixPedPosition(const CMatrix& frameMatrix) {
    // A tilted joint must not tip the ped over, so only the heading and the position of the move
    // are kept.
    CMatrix upright = frameMatrix;
    upright.ForceUpVector(CVector(0.0f, 0.0f, 1.0f));
    upright.forward.Normalize();
    upright.right.Normalize();
    if (m_pObject != nullptr && m_pObject->m_pRootFrame != nullptr) {
        m_pObject->m_pRootFrame->GetLocal() = upright;
        m_pObject->m_pRootFrame->UpdateElements();
    }
    const float heading =
        CGeneral::LimitRadianAngle(CGeneral::GetRadianAngleBetweenPoints(upright.forward.x, upright.forward.y, 0.0f, 0.0f));
    const float since = static_cast<float>(CTimer::m_snTimeInMilliseconds - m_nPreviousTime);
    if (m_pPed != nullptr) m_pPed->ApplyMotionFixUp(upright, heading, GetAverageVelocity(since));
}

bool IKBlendDriverGroup::getCurrentTargetMatrix(CMatrix* out) const {
    if (m_pEffector == nullptr || m_pEffector->m_pChain == nullptr || m_pObject == nullptr) return false;
    // The blend starts from the joint numbered one above the chain's end joint.
    const CMatrix* m = m_pObject->GetJointMatrix(static_cast<int>(m_pEffector->m_pChain->m_nEndJoint) + 1);
    if (m == nullptr) return false;
    *out = *m;
    return true;
}

// The drivers' weights are already worked into the target, so the effector's own blend times are
// cleared whether it is switched on or off.
void IKBlendDriverGroup::applyContstraint(bool active) {
    if (m_pEffector == nullptr) return;
    m_pEffector->m_fBlendTimer = 0.0f;
    m_pEffector->m_fBlendTime = 0.0f;
    if (!active || s_DisableIKDrivers) {
        m_pEffector->m_nFlags &= ~AM_IKEffector::kEnabled;
        return;
    }
    m_pEffector->m_nFlags |= AM_IKEffector::kEnabled;
    m_pEffector->SetTargetPos(m_vTarget, 0.0f);
    m_pEffector->m_qEndRotation = m_qTarget;
    if (m_pObject != nullptr) {
        // The chain is solved first, so that the attachments are placed on the finished pose.
        m_pObject->ProcessIKChain(m_pEffector, 0.0f);
        m_pObject->UpdateAttachmentPositions(0.0f, 1);
    }
}
