/*
 * Sorts blend drivers into five groups by kind and decides which groups may apply their targets in
 * a frame. Init has to run before the rest, as it gives the groups their object, ped, joints and
 * arm effectors. Reset then opens each frame and tells the ped whether a joint group is active,
 * and Update marks groups ready, with joint group B taking precedence over group A and the root.
 */
#include "game/anim/MotionController.h"

#include "game/anim/MotionPed.h"

void CMotionController::Init(AM_RenObj* object, MotionPed* ped) {
    m_pObject = object;
    m_pPed = ped;
    // The casts give the braced list a single element type, which it needs because joint and IK
    // groups are different classes.
    for (BlendDriverGroup* g : {static_cast<BlendDriverGroup*>(&m_RootGroup), static_cast<BlendDriverGroup*>(&m_JointGroupA),
                                static_cast<BlendDriverGroup*>(&m_JointGroupB), static_cast<BlendDriverGroup*>(&m_IKGroupA),
                                static_cast<BlendDriverGroup*>(&m_IKGroupB)}) {
        g->SetObject(object);
    }
    for (JointBlendDriverGroup* g : {&m_RootGroup, &m_JointGroupA, &m_JointGroupB}) g->SetPed(ped);
    m_RootGroup.SetJoint(0, false);
    m_JointGroupA.SetJoint(0, true);
    m_JointGroupB.SetJoint(1, true);
    InitEffectors();
}

void CMotionController::InitEffectors() {
    // Init may pass a null ped or object; the IK groups then keep whatever effectors they had.
    if (m_pPed == nullptr || m_pObject == nullptr) return;
    m_IKGroupA.SetObject(m_pObject);
    m_IKGroupB.SetObject(m_pObject);
    m_IKGroupA.SetEffector(m_pPed->GetArmEffector(MotionPed::kRightArm));
    m_IKGroupB.SetEffector(m_pPed->GetArmEffector(MotionPed::kLeftArm));
}

void CMotionController::AddDriver(IBlendDriver* driver, int kind) {
    switch (kind) {
    case kKindJoint: m_JointGroupA.AddDriver(driver); break;
    case kKindLeftArm: m_IKGroupB.AddDriver(driver); break;
    case kKindRightArm: m_IKGroupA.AddDriver(driver); break;
    case kKindRoot: m_RootGroup.AddDriver(driver); break;
    default: m_JointGroupB.AddDriver(driver); break;
    }
}

void CMotionController::RemoveDriver(IBlendDriver* driver) {
    m_JointGroupA.RemoveDriver(driver);
    m_JointGroupB.RemoveDriver(driver);
    m_IKGroupA.RemoveDriver(driver);
    m_IKGroupB.RemoveDriver(driver);
}

void CMotionController::RemoveAllDrivers() {
    m_JointGroupA.RemoveAllDrivers();
    m_JointGroupB.RemoveAllDrivers();
    m_IKGroupA.RemoveAllDrivers();
    m_IKGroupB.RemoveAllDrivers();
}

void CMotionController::Update(float) {
    if (m_pObject == nullptr) return;
    // Group B comes first because its activity decides whether group A and the root group are
    // marked at all.
    m_JointGroupB.SetTargetReady(true);
    if (m_JointGroupB.IsActive()) {
        // Joint B holds the whole ped: A has nothing left to do.
        m_JointGroupA.RemoveAllDrivers();
    } else {
        m_JointGroupA.SetTargetReady(true);
        m_RootGroup.SetTargetReady(true);
    }
    m_IKGroupA.SetTargetReady(true);
    m_IKGroupB.SetTargetReady(true);
}

void CMotionController::Reset() {
    for (BlendDriverGroup* g : {static_cast<BlendDriverGroup*>(&m_RootGroup), static_cast<BlendDriverGroup*>(&m_JointGroupA),
                                static_cast<BlendDriverGroup*>(&m_JointGroupB), static_cast<BlendDriverGroup*>(&m_IKGroupA),
                                static_cast<BlendDriverGroup*>(&m_IKGroupB)}) {
        g->Reset();
    }
    // Only the two joint groups count here; an active root or arm group alone reports false.
    if (m_pPed != nullptr) m_pPed->SetMotionControllerAdjusting(m_JointGroupA.IsActive() || m_JointGroupB.IsActive());
}
