/*
 * Follows the player's vehicle from behind, easing its look-at point, direction, distance, height
 * and field of view towards values from a tuning record. Each frame first reads the input, which
 * also sets the step that scales most of the easing, then blends the working record towards the
 * record that fits the vehicle, and from it derives distance, direction, target and finally
 * position; each stage uses results of the earlier ones. Update passes the result to the camera
 * manager, while UpdateAsComponent takes its step from the caller and leaves the result in output
 * members. Reset puts the camera straight in its place, whereas Switch starts from the view of the
 * camera before it.
 */
#include "game/camera/controllers/VehicleCameraController.h"

#include <algorithm>
#include <cmath>

#include "game/camera/controllers/CameraLink.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/peds/Ped.h"
#include "game/tuning/CameraButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr float kVehPi = 3.14159265f;
constexpr int kVehLookSideControl = 18;
constexpr int kVehTargetControl = 6;
constexpr int kVehLookBackControl = -1;  // unassigned: reads 0

const VehicleCamButes& VehicleDefaultButes() { return DefaultShot<VehicleCamButes>(); }

// When the flat part is shorter than about 0.03 the vector comes back unnormalised with ok false,
// and callers keep the direction they had.
CVector FlatNormal(CVector v, bool* ok) {
    v.z = 0.0f;
    *ok = v.MagnitudeSqr() > 0.001f;
    if (*ok) v.Normalize();
    return v;
}

}  // namespace

void VehicleCamSpeedRate::Update() {
    m_fPreviousRate = m_fRate;
    m_fPreviousSmoothed = m_fSmoothed;
    const float range = m_fCeiling - m_fFloor;
    // Maps the speed to 0..1 between floor and ceiling: with 0.2 and 1.0 a speed of 0.6 gives 0.5.
    // An empty range becomes a plain switch at the ceiling, which avoids dividing by zero.
    m_fRate = range > 0.0f ? std::clamp((m_fSpeed - m_fFloor) / range, 0.0f, 1.0f) : (m_fSpeed >= m_fCeiling ? 1.0f : 0.0f);
    // Smoothed per call, not by the step: after a jump of the rate from 0 to 1 it reads 0.3, 0.51,
    // 0.657. Its change between calls tells the field of view whether the vehicle speeds up or
    // brakes.
    m_fSmoothed = 0.7f * m_fSmoothed + 0.3f * m_fRate;
}

// Eases the field of view at a pace that depends on recent speed changes. The change memory holds
// the strongest recent change, negative for braking, so the pace stays raised for a while after
// the change itself has ended.
void VehicleCamFov::Update() {
    m_fTarget = (1.0f - m_fRate) * m_fAtRest + m_fRate * m_fAtSpeed;
    if (m_fRateChange < -0.015f) {
        // A memory of the opposite sign is replaced at once, since the minimum of a positive and a
        // negative value is the negative one.
        m_fChangeMemory = std::min(m_fChangeMemory, m_fRateChange);
    } else if (m_fRateChange > 0.005f) {
        m_fChangeMemory = std::max(m_fChangeMemory, m_fRateChange);
    } else if (m_fChangeMemory > 0.0f) {
        // Fades towards zero and stops there, so a fading memory never changes sign. A peak of
        // 0.125 needs a summed step of 1 to fall to the 0.005 threshold below.
        m_fChangeMemory = std::max(0.0f, m_fChangeMemory - 0.12f * m_fStep);
    } else if (m_fChangeMemory < 0.0f) {
        m_fChangeMemory = std::min(0.0f, m_fChangeMemory + 0.12f * m_fStep);
    }
    if (m_fChangeMemory < -0.015f) {
        // Braking raises the pace six times as fast as speeding up: from 1 to the limit of 4 takes
        // a summed step of 0.5 against 3. In steady driving it sinks slowly back to 1.
        m_fApproach += 6.0f * m_fStep;
    } else if (m_fChangeMemory > 0.005f) {
        m_fApproach += m_fStep;
    } else {
        m_fApproach -= 0.5f * m_fStep;
    }
    m_fApproach = std::clamp(m_fApproach, 1.0f, 4.0f);
    m_fCurrent += (m_fTarget - m_fCurrent) * m_fApproach * m_fStep;
    m_fOutput = m_fCurrent;
    m_fLastStep = m_fStep;
}

void VehicleCamFov::Reset() {
    m_fTarget = (1.0f - m_fRate) * m_fAtRest + m_fRate * m_fAtSpeed;
    m_fCurrent = m_fOutput = m_fTarget;
}

void VehicleCamDistance::Update() {
    // Closes a share of gain times step of the gap: a gain of 2 and a step of 0.02 cover 4% of it.
    m_fOutput += (((1.0f - m_fRate) * m_fAtRest + m_fRate * m_fAtSpeed) - m_fOutput) * m_fGain * m_fStep;
}

// The working record belongs to the controller and is the only one written; the records of the
// tuning tree serve as blend goals.
VehicleCameraController::VehicleCameraController() : m_pWorking(std::make_unique<VehicleCamButes>()) {
    m_pWorking->Reset();
    m_fOutFov = camlink::GetFOV();
    GlobalButes::RegisterCB(&VehicleCameraController::ReloadButeCB, this);
}

VehicleCameraController::~VehicleCameraController() {
    // Must name the same function and pointer as the registration, or a later reload would call
    // into a destroyed controller.
    GlobalButes::UnRegisterCB(&VehicleCameraController::ReloadButeCB, this);
}

// Looks the record pointers up again after the tuning data is reloaded. StartUp also drops a shot
// chosen by name, so it has to be set again afterwards.
void VehicleCameraController::ReloadButeCB(void* data) {
    auto* self = static_cast<VehicleCameraController*>(data);
    self->ShutDown();
    self->StartUp();
}

void VehicleCameraController::StartUp() {
    m_bComponent = false;
    m_pShot = nullptr;
    constexpr const char* kBranch = "VehicleCamShots";
    m_pRegular = FindShot<VehicleCamButes>(kBranch, "Regular");
    m_pFly = FindShot<VehicleCamButes>(kBranch, "Fly");
    m_pGoKart = FindShot<VehicleCamButes>(kBranch, "GoKart");
    m_pFormulaKart = FindShot<VehicleCamButes>(kBranch, "FormulaKart");
    m_pLawnMower = FindShot<VehicleCamButes>(kBranch, "LawnMower");
    m_pMoped = FindShot<VehicleCamButes>(kBranch, "Moped");
    m_pArcadeRaceCar = FindShot<VehicleCamButes>(kBranch, "ArcadeRaceCar");
    m_bInAir = m_bLookBack = m_bPrevLookBack = m_bPrevLookLeft = m_bPrevLookRight = false;
    m_bLookLeft = m_bLookRight = m_bForwardCached = false;
    // A rate of 1 copies the goal whole, so the working record holds real values before the first
    // frame.
    UpdateButes(1.0f);
}

// A null or unknown name leaves no shot set, which returns the camera to the automatic choice. The
// result is true in either case.
bool VehicleCameraController::SetShot(const char* name) {
    m_pShot = name != nullptr ? FindShot<VehicleCamButes>("VehicleCamShots", name) : nullptr;
    return true;
}

// A shot chosen by name wins over everything. Vehicle types 0 and 1 then go by vehicle class and
// never reach the Fly record, which serves other types in the air. The result is never null, as
// the built-in defaults stand in for a missing Regular record.
const VehicleCamButes* VehicleCameraController::ChooseGoal() const {
    const VehicleCamButes* regular = m_pRegular != nullptr ? m_pRegular : &VehicleDefaultButes();
    if (m_pShot != nullptr) return m_pShot;
    const CVehicle* vehicle = camlink::VehicleOf(camlink::Player());
    if (vehicle != nullptr && (vehicle->m_vehicleType == 0 || vehicle->m_vehicleType == 1)) {
        switch (vehicle->GetVehicleClass()) {
            case 7: if (m_pGoKart != nullptr) return m_pGoKart; break;
            case 6: if (m_pLawnMower != nullptr) return m_pLawnMower; break;
            case 8: if (m_pMoped != nullptr) return m_pMoped; break;
            case 10: if (m_pArcadeRaceCar != nullptr) return m_pArcadeRaceCar; break;
            default: break;
        }
        return regular;
    }
    if (m_bInAir && m_pFly != nullptr) return m_pFly;
    return regular;
}

void VehicleCameraController::UpdateButes(float rate) {
    const VehicleCamButes* goal = ChooseGoal();
    float r = rate;
    // Zero asks for a gradual blend scaled by the frame step; any other rate is used as given.
    if (rate == 0.0f) {
        int which = 0;
        // A record that is also the named shot keeps index 0, so named shots share one blend rate
        // whichever record they point to.
        if (goal == m_pFly && goal != m_pShot) which = 1;
        if ((goal == m_pRegular || goal == &VehicleDefaultButes()) && goal != m_pShot) which = 2;
        r = m_fStepFactor * camlink::VehicleBlendRate(which);
    }
    // With r = 0.1 a float becomes 0.9 of its old value plus 0.1 of the goal, while whole-number
    // fields switch to the goal at once. Output and first input may be the same record.
    BlendShotRecords(*m_pWorking, *m_pWorking, *goal, 1.0f - r, r, WholeFieldsFrom::Second);
}

void VehicleCameraController::Reset() {
    if (camlink::Player() == nullptr) return;
    UpdateButes(1.0f);
    ResetBase();
}

// Places the camera without easing. The working record must already hold the wanted values, which
// is why Reset copies the goal first.
void VehicleCameraController::ResetBase() {
    const CPed* player = camlink::Player();
    if (player == nullptr) return;
    const VehicleCamButes& b = *m_pWorking;
    m_fCameraHeightOffset = b.m_fCameraHeight;
    m_fHeightBlend = 1.0f;
    m_vecCameraVelocity = m_vecTargetVelocity = CVector();
    m_fTargetSmoothing = m_fPositionSmoothing = 0.1f;
    m_bForwardCached = false;
    m_nSpeedEffectStart = camlink::Now();
    m_SpeedRate.Reset();
    // Comes before the forward vector below, which depends on the in-air state.
    UpdateInAir();
    m_Fov.m_fCurrent = camlink::GetFOV();
    m_Fov.m_fRate = 0.0f;
    m_Fov.m_fAtRest = b.m_fFovAtRest;
    m_Fov.m_fAtSpeed = b.m_fFovAtSpeed;
    m_Fov.m_fStep = 0.0001f;
    m_Fov.Reset();
    m_Distance.m_fRate = 0.0f;
    m_Distance.m_fGain = 1.0f;
    m_Distance.m_fAtRest = b.m_fDistanceAtRest;
    m_Distance.m_fAtSpeed = b.m_fDistanceAtSpeed;
    m_Distance.Reset();
    m_vecTarget = player->GetPosition() + CVector(0.0f, 0.0f, b.m_fTargetHeight);
    m_vecCameraDir = CalcForwardVector();
    // The direction points from the camera to the target, so subtracting it times the distance
    // lands behind the vehicle.
    m_vecCamera = m_vecTarget - m_vecCameraDir * m_Distance.m_fOutput;
    m_vecCamera.z += b.m_fCameraHeight;
}

void VehicleCameraController::Switch() {
    m_vecCamera = camlink::Position();
    m_vecCameraVelocity = camlink::CameraVelocity();
    m_vecTargetVelocity = camlink::LookAtVelocity();
    m_vecTarget = camlink::LookAtPoint();
    // A very large inherited movement of the look-at point is dropped, not carried on.
    if (m_vecTargetVelocity.Magnitude() > 2.0f) m_vecTargetVelocity = CVector();
    // From zero the follow strength grows towards the record's values, so the view leaves the
    // inherited position gently. Reset starts at 0.1 instead and follows sooner.
    m_fTargetSmoothing = m_fPositionSmoothing = 0.0f;
    m_bForwardCached = false;
    m_nSpeedEffectStart = camlink::Now();
    m_SpeedRate.Reset();
    UpdateInAir();
    UpdateButes(1.0f);
    m_Fov.m_fRate = 0.0f;
    m_Fov.m_fApproach = 1.0f;
    m_Fov.m_fChangeMemory = 0.0f;
    m_Fov.m_fAtRest = m_Fov.m_fAtSpeed = m_pWorking->m_fFovAtRest;
    // Height, direction and distance are read back from the inherited view, so the first desired
    // position is where the camera already stands: a camera 5 behind and 2 above the target gives
    // distance 5 and offset 2.
    m_fCameraHeightOffset = m_vecCamera.z - m_vecTarget.z;
    m_fHeightBlend = 1.0f;
    CVector flat = m_vecTarget - m_vecCamera;
    flat.z = 0.0f;
    const float distance = flat.Magnitude();
    // A camera straight above or below its target has no flat direction; the old one is kept and a
    // division by zero avoided.
    if (distance > 0.0f) m_vecCameraDir = flat * (1.0f / distance);
    m_Distance.m_fOutput = distance;
    m_Distance.m_fGain = 1.0f;
    m_Distance.m_fRate = 0.0f;
    // Needs the working record filled, as it reads the input-off flag there. The look-back state
    // found here becomes the next frame's previous one, so a held control does not count as a
    // fresh change.
    UpdateInput();
    m_bPrevLookBack = m_bLookBack;
}

void VehicleCameraController::Update() {
    if (camlink::VehicleOf(camlink::Player()) == nullptr) return;
    m_bComponent = false;
    Frame();
    UpdateCameraManager();
}

void VehicleCameraController::UpdateAsComponent(float step) {
    if (camlink::VehicleOf(camlink::Player()) == nullptr) return;
    // Set before Frame, because UpdateInput would otherwise replace the caller's step with its
    // own.
    m_bComponent = true;
    m_fStepFactor = step;
    Frame();
    m_vecOutCamera = m_vecCamera;
    m_vecOutTarget = m_vecTarget;
    m_fOutFov = m_Fov.m_fOutput;
    m_fOutDistance = m_Distance.m_fOutput;
    m_fOutSpeedRate = m_SpeedRate.m_fSmoothed;
    m_bOutLookBack = m_bLookBack;
}

void VehicleCameraController::Frame() {
    // The forward vector is worked out at most once per frame; without this the camera would keep
    // following an old heading.
    m_bForwardCached = false;
    UpdateInput();
    UpdateInAir();
    UpdateButes(0.0f);
    UpdateFovSpeedEffect();
    UpdateCameraDir();
    UpdateTarget();
    UpdatePosition();
}

// Takes over a distance and height settled outside, so that the next frame eases from them and
// does not jump back to its own. Height differences under 0.01 are ignored, which keeps tiny
// corrections from restarting the slow height recovery.
void VehicleCameraController::SetCollisionFeedback(const CVector& a, const CVector& b, float distance,
                                                   int heightToo) {
    m_Distance.m_fOutput = distance;
    const float height = a.z - b.z;
    if (heightToo != 0 && std::fabs(height - m_fCameraHeightOffset) >= 0.01f) {
        m_fCameraHeightOffset = height;
        m_fHeightBlend = 0.0f;
    }
}

void VehicleCameraController::UpdateInput() {
    // A frame step of 1 gives 0.02; from 2.5 upwards the cap of 0.05 holds, so a long frame cannot
    // make the easing leap.
    if (!m_bComponent) m_fStepFactor = std::min(camlink::FrameStep() / 50.0f, 0.05f);
    m_bPrevLookBack = m_bLookBack;
    m_bPrevLookLeft = m_bLookLeft;
    m_bPrevLookRight = m_bLookRight;
    // Cleared before the early return, so look-back is released while input is blocked.
    m_bLookBack = false;
    if (camlink::BorderMode() || camlink::Blending() || m_pWorking->m_bInputOff != 0) return;
    m_bLookBack = camlink::Control(kVehLookBackControl) >= 0.01f;
    const float side = camlink::Control(kVehLookSideControl);
    m_bLookLeft = side < -0.5f;
    m_bLookRight = side > 0.5f;
}

void VehicleCameraController::UpdateInAir() {
    const CPed* player = camlink::Player();
    if (player == nullptr) return;
    const CVector p = player->GetPosition();
    bool found = false;
    // The probe starts one unit above the player, so ground slightly higher than the player's
    // origin is still found.
    const float ground = CWorld::FindGroundZFor3DCoord(p.x, p.y, p.z + 1.0f, &found, 0);
    // Without ground the height is hugely negative, so the player counts as not in the air.
    const float height = found ? p.z - ground : -1.0e11f;
    m_bInAir = height > camlink::VehicleInAirHeight();
}

void VehicleCameraController::UpdateFovSpeedEffect() {
    const CVehicle* vehicle = camlink::VehicleOf(camlink::Player());
    const VehicleCamButes& b = *m_pWorking;
    m_SpeedRate.m_fSpeed = vehicle != nullptr ? vehicle->m_vecMoveSpeed.Magnitude() : 0.0f;
    m_SpeedRate.m_fFloor = b.m_fSpeedFloor;
    m_SpeedRate.m_fCeiling = b.m_fSpeedCeiling;
    m_SpeedRate.Update();
    float boost = 1.0f;
    // Unsigned subtraction stays right when the clock wraps round.
    const uint32_t elapsed = camlink::Now() - m_nSpeedEffectStart;
    if (elapsed < 1000) {
        const float s = float(elapsed) / 1000.0f;
        // Follows half a sine wave: 0 at the start, 12.5 at 500 and close to 25 just before 1000,
        // after which the factor is 1. The field of view therefore stands still at first and then
        // catches up quickly.
        boost = 25.0f * 0.5f * (1.0f + std::sin(kVehPi * (s - 0.5f)));
    }
    // Starts from the field of view in use now, so a change made elsewhere is eased out, not
    // overwritten in one jump.
    m_Fov.m_fCurrent = camlink::GetFOV();
    m_Fov.m_fRate = m_SpeedRate.m_fRate;
    m_Fov.m_fRateChange = m_SpeedRate.m_fSmoothed - m_SpeedRate.m_fPreviousSmoothed;
    m_Fov.m_fAtRest = b.m_fFovAtRest;
    m_Fov.m_fAtSpeed = b.m_fFovAtSpeed;
    m_Fov.m_fStep = m_fStepFactor * boost;
    m_Fov.Update();
    m_Distance.m_fRate = m_SpeedRate.m_fRate;
    // Sharing the pace of the field of view makes both react together to braking and speeding up.
    // The distance uses the plain step, without the boost.
    m_Distance.m_fGain = m_Fov.m_fApproach;
    m_Distance.m_fAtRest = b.m_fDistanceAtRest;
    m_Distance.m_fAtSpeed = b.m_fDistanceAtSpeed;
    m_Distance.m_fStep = m_fStepFactor;
    m_Distance.Update();
}

CVector VehicleCameraController::CalcForwardVector() {
    if (m_bForwardCached) return m_vecForward;
    const CPed* player = camlink::Player();
    const CVehicle* vehicle = camlink::VehicleOf(player);
    if (vehicle == nullptr) return m_vecForward;
    CVector f = player->GetForwardVector();
    // Upside down, the reversed vector is taken as the heading.
    if (player->GetUpVector().z < 0.0f) f = -f;
    // The vehicles keep no wheel-contact state yet: a bike counts as on its
    // wheels while it is not in the air.
    const bool grounded = vehicle->m_vehicleType == 0 || !m_bInAir;
    bool ok = false;
    const CVector flat = FlatNormal(f, &ok);
    if (grounded && ok) {
        m_vecForward = flat;
    } else {
        // In the air, or with the nose pointing almost straight up or down, the direction of
        // travel stands in for the heading. If the vehicle hardly moves either, the last heading
        // stays.
        const CVector moving = FlatNormal(vehicle->m_vecMoveSpeed, &ok);
        if (ok) m_vecForward = moving;
    }
    m_bForwardCached = true;
    return m_vecForward;
}

// The first case that applies wins: a target while its control is held, then looking back, then a
// side view, and otherwise an eased return to the heading. The first three set the direction at
// once.
void VehicleCameraController::UpdateCameraDir() {
    const CVector f = CalcForwardVector();
    const CPed* follow = camlink::FollowPed();
    const CVehicle* vehicle = camlink::VehicleOf(camlink::Player());
    bool ok = false;
    if (CEntity* target = camlink::TargetOf(follow); target != nullptr && camlink::Control(kVehTargetControl) != 0.0f &&
                                                      vehicle != nullptr) {
        const CVector d = FlatNormal(target->GetPosition() - vehicle->GetPosition(), &ok);
        if (ok) m_vecCameraDir = d;
    } else if (m_bLookBack || m_bLookBack != m_bPrevLookBack) {
        m_vecCameraDir = m_bLookBack ? -f : f;
    } else if (m_bLookLeft && vehicle != nullptr) {
        const CVector d = FlatNormal(vehicle->GetRightVector(), &ok);
        if (ok) m_vecCameraDir = d;
    } else if (m_bLookRight && vehicle != nullptr) {
        const CVector d = FlatNormal(vehicle->GetRightVector(), &ok);
        if (ok) m_vecCameraDir = -d;
    } else {
        m_vecCameraDir += (f - m_vecCameraDir) * (m_pWorking->m_fDirectionFollowRate * m_fStepFactor);
    }
}

void VehicleCameraController::UpdateTarget() {
    const CPed* player = camlink::Player();
    const VehicleCamButes& b = *m_pWorking;
    m_fTargetSmoothing += (b.m_fTargetSmoothing - m_fTargetSmoothing) * m_fStepFactor;
    const CVector goal = player->GetPosition() + CVector(0.0f, 0.0f, b.m_fTargetHeight);
    // With a smoothing of 0.1 and a step of 0.02 the point covers 18% of the gap. The cap of 0.7
    // keeps it from overshooting.
    const float k = std::min(90.0f * m_fTargetSmoothing * m_fStepFactor, 0.7f);
    const CVector next = goal * k + m_vecTarget * (1.0f - k);
    // The velocity is the movement made in this frame, so it must be taken before the old point is
    // overwritten.
    m_vecTargetVelocity = next - m_vecTarget;
    m_vecTarget = next;
}

void VehicleCameraController::UpdatePosition() {
    const VehicleCamButes& b = *m_pWorking;
    // After a height correction from outside this climbs from 0 to 1 over about 100 frames, so the
    // height returns slowly at first: with a step of 0.02 the first frame closes 1.8% of the gap,
    // later ones up to 30%.
    m_fHeightBlend = std::min(m_fHeightBlend + 0.01f, 1.0f);
    m_fCameraHeightOffset +=
        (b.m_fCameraHeight - m_fCameraHeightOffset) * std::min(90.0f * m_fHeightBlend * m_fStepFactor, 0.3f);
    m_fPositionSmoothing += (b.m_fPositionSmoothing - m_fPositionSmoothing) * m_fStepFactor;
    CVector desired = m_vecTarget - m_vecCameraDir * m_Distance.m_fOutput;
    desired.z += m_fCameraHeightOffset;
    // When look-back changes, the camera jumps to the other side; easing would carry it through
    // the vehicle. The blend below then changes nothing and the velocity comes out as about zero.
    if (m_bLookBack != m_bPrevLookBack) m_vecCamera = desired;
    const float k = std::min(90.0f * m_fPositionSmoothing * m_fStepFactor, 0.83f);
    const CVector next = m_vecCamera * (1.0f - k) + desired * k;
    m_vecCameraVelocity = next - m_vecCamera;
    m_vecCamera = next;
}

void VehicleCameraController::UpdateCameraManager() {
    camlink::Hand(m_vecCamera, m_vecTarget, m_vecCameraVelocity, m_vecTargetVelocity);
    camlink::SetFOV(m_Fov.m_fOutput);
}
