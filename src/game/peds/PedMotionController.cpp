// The ped as the motion controller and its drivers see it: its arm and leg
// effectors, the controller's set-up and per-frame step, and the answers
// the drivers read.
#include <cstring>

#include "base/General.h"
#include "base/Timer.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/FloorMotionDriver.h"
#include "game/anim/IKEffector.h"
#include "game/anim/MotionController.h"
#include "game/anim/ReachDriver.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedFacialAnimControl.h"

namespace {

// The effector slots, in order, by chain name.
constexpr const char* kPedEffectorChains[CPed::kNumEffectors] = {"RightLeg", "LeftLeg", "Right", "LeftArm"};
// Slots 0 and 1 are the legs and 2 and 3 the arms, so arm n lives in slot 2 + n. The order of
// kPedEffectorChains must keep to this.
constexpr int kPedFirstArmSlot = 2;
// Marks an arm effector as a reach driver's.
constexpr uint32_t kPedReachEffectorBit = 1u << 29;

}  // namespace

// Matches the skeleton's IK chains to the four slots by name, then hands the results to the reach
// drivers, the leg array, the floor driver and the controller. The slots are cleared first, both
// to drop pointers from an earlier call and because the matching loop takes a non-null slot as
// already filled. A skeleton without a chain leaves its slot null, so users of the slots must test
// for that.
void CPed::InitEffectors() {
    AM_RenObj* object = m_pAnimInstance;
    for (AM_IKEffector*& effector : m_apEffectors) effector = nullptr;
    const AM_Hierarchy* hierarchy =
        object != nullptr && object->m_pModel != nullptr ? object->m_pModel->m_pHierarchy : nullptr;
    if (hierarchy != nullptr && hierarchy->m_pIKChains != nullptr) {
        for (unsigned int chain = 0; chain < hierarchy->m_numIKChains; ++chain) {
            const char* name = hierarchy->m_pIKChains[chain].m_szName;
            for (int slot = 0; slot < kNumEffectors; ++slot) {
                // The first chain with a matching name wins; a later chain of the same name is
                // passed over once the slot is filled.
                if (m_apEffectors[slot] != nullptr || std::strcmp(name, kPedEffectorChains[slot]) != 0) continue;
                RV_AnimationManager::gAnimationManager.AddIKEffector(object, chain, &m_apEffectors[slot]);
            }
        }
    }
    for (int arm = 0; arm < 2; ++arm) {
        AM_IKEffector* effector = m_apEffectors[kPedFirstArmSlot + arm];
        if (effector != nullptr) effector->m_nFlags |= kPedReachEffectorBit;
        // Bind is called even with a null effector, so the driver is told that the arm has none
        // instead of keeping an earlier one.
        if (m_apReachDrivers[arm] != nullptr) m_apReachDrivers[arm]->Bind(this, effector);
    }
    for (int leg = 0; leg < 2; ++leg) m_apLegEffectors[leg] = m_apEffectors[leg];
    if (m_pFloorMotionDriver != nullptr) m_pFloorMotionDriver->SetPed(this);
    // The controller comes last, when the slots are filled and the drivers are bound.
    if (m_pMotionController != nullptr) m_pMotionController->InitEffectors();
}

// The animation callback; user must be the CPed. The order matters: SyncMotionDriverFlags writes
// the booleans that UpdateMotionDrivers reads, the drivers are added before the controller steps,
// and the feet are adjusted after that step. The time step counts fiftieths of a second, so a step
// of 1 gives the controller 0.02.
void CPed::AnimProcControlCB(AM_RenObj*, void* user) {
    auto* ped = static_cast<CPed*>(user);
    if (ped == nullptr) return;
    if (ped->m_pFacialAnimControl != nullptr) ped->m_pFacialAnimControl->Update();
    ped->CalcHeadParametricTimes();
    ped->SyncMotionDriverFlags();
    ped->UpdateMotionDrivers();
    if (ped->m_pMotionController != nullptr) ped->m_pMotionController->Update(CTimer::ms_fTimeStep / 50.0f);
    ped->IKAdjustFeet();
}

// Turns ped flags into driver requests. m_bFloorMotion and m_bFloorMotionHold are never both true:
// while skating, the no-tilt flag selects between them, and otherwise both are false.
void CPed::SyncMotionDriverFlags() {
    const bool skating = m_PedFlags.Get(kPedFlagSkateboarding) || m_PedFlags.Get(kPedFlagSkateLocomotion);
    const bool noTilt = m_PedFlags.Get(kPedFlagNoFloorTilt);
    m_bFloorMotion = skating && !noTilt;
    m_bFloorMotionHold = skating && noTilt;
    m_bReach = m_PedFlags.Get(kPedFlagHoldingHands);
    m_bReachSide = m_PedFlags.Get(kPedFlagHandHoldingSide);
}

// Puts the floor driver in one of three states (added and on, off, or deactivated), then lets at
// most one arm reach. The floor part comes first because the arm part returns early when either
// reach driver is missing, leaving both arms as they were.
void CPed::UpdateMotionDrivers() {
    CMotionController* controller = m_pMotionController;
    FloorMotionDriver* floor = m_pFloorMotionDriver;
    if (floor != nullptr) {
        floor->SetIsUpdated(true);
        if (m_bFloorMotion) {
            if (controller != nullptr) controller->AddDriver(floor, CMotionController::kKindRoot);
            floor->SetRunningState(IBlendDriver::kOn);
        } else if (m_bFloorMotionHold) {
            floor->SetRunningState(IBlendDriver::kOff);
        } else {
            floor->DeActivate();
        }
    }
    ReachDriver* first = m_apReachDrivers[0];
    ReachDriver* second = m_apReachDrivers[1];
    if (first == nullptr || second == nullptr) return;
    const auto add = [controller](ReachDriver* driver, int kind) {
        if (controller != nullptr) controller->AddDriver(driver, kind);
    };
    if (m_bReach) {
        first->SetIsUpdated(false);
        second->SetIsUpdated(false);
        // A follower reaches with the other arm than the one it is told.
        const bool useFirst = m_PedAlly.IsAllyFollower() ? !m_bReachSide : m_bReachSide;
        if (useFirst) {
            add(first, CMotionController::kKindRightArm);
            second->DeActivate();
        } else {
            add(second, CMotionController::kKindLeftArm);
            first->DeActivate();
        }
    } else if (m_bReachRefresh) {
        first->SetIsUpdated(false);
        second->SetIsUpdated(false);
        ReachDriver* driver = m_bReachRefreshSide ? first : second;
        if (controller != nullptr) controller->RemoveDriver(driver);
        add(driver, m_bReachRefreshSide ? CMotionController::kKindRightArm : CMotionController::kKindLeftArm);
    } else {
        first->DeActivate();
        second->DeActivate();
    }
}

CMatrix CPed::GetPlacementMatrix() const {
    CMatrix m;
    GetTransform(&m);
    return m;
}

// Prefers the matrix held for drawing, brought up to date first, and falls back to the ped's own
// transform when there is none.
CMatrix CPed::GetSceneGraphMatrix() {
    UpdateQvlMatrix();
    if (const CMatrix* m = GetQvlMatrix()) return *m;
    return GetPlacementMatrix();
}

// The arm is checked before it is used as an index, so another value gives null and not a leg's
// effector or a read past the array.
AM_IKEffector* CPed::GetArmEffector(int arm) const {
    return arm == kRightArm || arm == kLeftArm ? m_apEffectors[kPedFirstArmSlot + arm] : nullptr;
}

ReachDriver* CPed::GetReachDriver(int arm) const {
    return arm == kRightArm || arm == kLeftArm ? m_apReachDrivers[arm] : nullptr;
}

MotionPed* CPed::GetAllyLeader() const { return m_PedAlly.m_pAllyLeader.Get(); }
MotionPed* CPed::GetAllyFollower() const { return m_PedAlly.m_pAllyFollower.Get(); }
bool CPed::HasStandingEntity() const { return m_pStandingOnEntity != nullptr; }
CVector CPed::GetWalkableGroundNormal() const {
    // Before the ped first lands there is no normal: the floor is level.
    return m_vecWalkableGroundNormal.MagnitudeSqr() > 0.0f ? m_vecWalkableGroundNormal : CVector(0.0f, 0.0f, 1.0f);
}
// Answers for probes 0 to 3. The normal is written only when the answer is true, and a caller that
// needs just the yes or no may pass null.
bool CPed::GetFootProbeContact(int probe, CVector* normal) const {
    if (probe < 0 || probe >= 4 || m_aFootProbes[probe].m_pEntity == nullptr) return false;
    if (normal != nullptr) *normal = m_aFootProbes[probe].m_normal;
    return true;
}

// Places the ped at a corrected pose. The position and heading are set before UpdateQvlMatrix so
// that the drawn matrix follows them, and the stored heading is wrapped before the intention
// direction is reset. The velocity replaces m_vecMoveSpeed; it is not added to it.
void CPed::ApplyMotionFixUp(const CMatrix& upright, float heading, const CVector& velocity) {
    SetPosition(upright.pos);
    SetHeading(heading);
    UpdateQvlMatrix();
    m_fCurrentHeading = CGeneral::LimitRadianAngle(heading);
    ResetMotionIntentionDirection();
    m_vecMoveSpeed = velocity;
    // The root rotation of the movement is reset to the identity with the
    // movement's fields.
}

// The pointer leads into the action tree, so it must not be kept beyond the tree's life.
AnimationCycleInfo* CPed::GetAnimationCycleInfo() {
    return m_pPedActionTree != nullptr ? &m_pPedActionTree->m_CycleInfo : nullptr;
}

CVector CPed::GetMotionIntentionDirection() const {
    return m_pPedActionTree != nullptr ? m_pPedActionTree->m_IntentionVectors[0] : CVector(0.0f, 0.0f, 0.0f);
}
