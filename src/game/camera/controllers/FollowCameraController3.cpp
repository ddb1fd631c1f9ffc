/*
 * Picks the tuning record that suits what the followed ped is doing, turns the user's input into
 * yaw and pitch steps, and drives the base class's solver with them. Named shots are blended into
 * one record, m_pCurrent, which the base reads through a pointer. Update settles vehicle state,
 * shot and fight mode before it reads the input, because the input is scaled by the current
 * record. The solver's result in m_Output is then raised over the ped's head at close range and
 * handed to the camera manager, followed by the field of view. Flags remember which set of shots
 * is loaded, so the special shots are copied in on a change of state and not on each frame.
 */
#include "game/camera/controllers/FollowCameraController3.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "game/camera/controllers/CameraLink.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/camera/controllers/VehicleCameraController.h"
#include "game/core/Pools.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/tuning/CameraButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"

namespace {

constexpr float kFc3Pi = 3.14159265f;
constexpr float s_HeadRadius = 0.3f;
// Width of the band in which the close-range clearance may rest, so small movements of the head do
// not move the camera.
constexpr float s_FreeZone = 0.05f;
constexpr float s_ElevatedTargetDist = 0.3f;
constexpr const char* kFollowShots = "FollowCam3Shots";

const FollowCam3Butes& FollowDefaultShot() { return DefaultShot<FollowCam3Butes>(); }

// The higher of the skeleton's joints 2 and 14, and never below a sixth of
// the ped's height. A ped whose pose stands still off screen (a player's
// never does), or one without a skeleton, has its head at nine tenths of
// its height.
float FollowHeadHeight(const CPed& ped) {
    const float z = ped.GetPosition().z;
    const float estimate = z + 0.9f * ped.GetHeight();
    if (!ped.IsPlayer() && camlink::PoseFrozenOffScreen(ped)) return estimate;
    CVector a, b;
    const bool hasA = camlink::JointPosition(ped, 2, &a), hasB = camlink::JointPosition(ped, 14, &b);
    if (!hasA && !hasB) return estimate;
    float h = z + 0.16f * ped.GetHeight();
    if (hasA) h = std::max(h, a.z);
    if (hasB) h = std::max(h, b.z);
    return h;
}

// A tall hat lifts the camera over it; the wardrobe is the player's, so
// only the player wears it.
float FollowHatRise(const CPed& ped) {
    // This is a factor on the clearance above the look-at point, not a length, so 1.0 leaves the
    // clearance as it is.
    return ped.IsPlayer() ? CClothingManager::getInstance()->GetCameraRiseForHat() : 1.0f;
}

// The weapons keep no range values yet: no held weapon counts as ranged.
bool FollowHoldsRangedWeapon(const CPed&) { return false; }

bool FollowIsSkating(const CPed* ped) {
    return camlink::PedFlag(ped, kPedFlagSkateboarding) || camlink::PedFlag(ped, kPedFlagSkateLocomotion);
}

}  // namespace

FollowCameraController3::FollowCameraController3() : m_pCurrent(std::make_unique<FollowCam3Butes>()) {
    m_pCurrent->Reset();
    // The base keeps this raw pointer, so shots are blended into the record in place. Replacing
    // the object m_pCurrent owns would need another SetTuning call.
    SetTuning(m_pCurrent.get());
    GlobalButes::RegisterCB(&FollowCameraController3::ReloadButeCB, this);
}

FollowCameraController3::~FollowCameraController3() {
    // Function and data must match the pair given in the constructor, or a later reload would call
    // back into a destroyed controller.
    GlobalButes::UnRegisterCB(&FollowCameraController3::ReloadButeCB, this);
}

// The data pointer is the controller registered in the constructor. Going through ShutDown and
// StartUp drops the shot pointers and looks them up again by name, so none found before the reload
// stays in use.
void FollowCameraController3::ReloadButeCB(void* data) {
    auto* self = static_cast<FollowCameraController3*>(data);
    self->ShutDown();
    self->StartUp();
    self->SetupCrosshairButes();
}

// Falls back to the default shot for an unknown name, so callers can use the result without a null
// test. SetShot searches directly instead, because it has to report a missing name.
const FollowCam3Butes* FollowCameraController3::Shot(const char* name) const {
    const FollowCam3Butes* shot = FindShot<FollowCam3Butes>(kFollowShots, name);
    return shot != nullptr ? shot : &FollowDefaultShot();
}

void FollowCameraController3::CopyShot(const FollowCam3Butes* shot) {
    // Weights 0 and 1 make the blend a plain overwrite of the current record.
    if (shot != nullptr) BlendShotRecords(*m_pCurrent, *m_pCurrent, *shot, 0.0f, 1.0f, WholeFieldsFrom::Heavier);
}

void FollowCameraController3::SetupCrosshairButes() { m_pCrosshairButes = CrosshairButes::s_pCrosshairButes; }

void FollowCameraController3::StartUp() {
    m_Movement.m_bLookBackChange = false;
    m_bShotOverride = false;
    m_bCrouchShot = m_bVehicleShot = m_bWaterShot = m_bSpecialShot = false;
    // Set to the opposite of the real state on purpose: ChooseAreaShots loads shots when the flag
    // disagrees with where the camera is. Outside, the flag becomes true, the outside branch runs,
    // loads its two shots and clears it again.
    m_bIndoorShot = camlink::IsOutside();
    m_Vehicle.UpdateActive();
    UpdateButes();
    m_Fight.StartUp();
    m_Vehicle.StartUp();
    SetupCrosshairButes();
}

// With both shot pointers null, UpdateFightTransition leaves the current record as it is until
// shots are chosen again.
void FollowCameraController3::ShutDown() {
    m_pRegularShot = nullptr;
    m_pFightShot = nullptr;
    m_Fight.ShutDown();
    m_Vehicle.ShutDown();
}

// A given position wins over a direction; with neither, the camera is placed from the target's own
// facing. The vehicle state is refreshed before UpdateButes, which branches on it, and the shot is
// settled before the base computes positions from the tuning.
void FollowCameraController3::ResetFrom(const CVector* direction, const CVector* position, bool collide) {
    CEntity* target = camlink::FollowTarget();
    // With nothing to follow the camera stays where it is.
    if (target == nullptr) return;
    m_Vehicle.UpdateActive();
    UpdateButes();
    m_Input.m_nSubStep = 0;
    const CVector at = CalcTargetPos();
    if (position != nullptr) {
        ResetToLocation(*position, at, collide);
    } else {
        CVector forward = direction != nullptr ? *direction : target->GetForwardVector();
        const CPed* ped = camlink::FollowPed();
        // A skater holding on from behind has its facing reversed, but a direction passed in by
        // the caller is used as given.
        if (direction == nullptr && FollowIsSkating(ped) && camlink::PedFlag(ped, kPedFlagHoldsOnFromBehind)) {
            forward = -forward;
        }
        forward.z = 0.0f;
        // A direction pointing straight up or down has nothing left once flattened, so the world's
        // +y axis stands in for it.
        if (forward.Normalize() == 0.0f) forward = CVector(0.0f, 1.0f, 0.0f);
        ResetDefault(at, forward);
    }
    // Makes the next Update check for a fight at once instead of waiting out the rest of the 300
    // ms interval.
    m_fNextFightCheck = float(camlink::Now());
    UpdateCameraManagerFov(1.0f);
    m_YawBlocked.m_fFactor = 0.0f;
}

void FollowCameraController3::Reset() { ResetFrom(nullptr, nullptr, true); }
void FollowCameraController3::ResetWithDirection(CVector direction) { ResetFrom(&direction, nullptr, true); }
void FollowCameraController3::ReseToPosition(CVector position, bool collide) { ResetFrom(nullptr, &position, collide); }

// Takes over from the camera's present position and look-at point. Unlike ResetFrom it does not
// snap the field of view, which eases towards its goal in the following updates.
void FollowCameraController3::Switch() {
    m_Input.m_nSubStep = 0;
    ResetToLocation(camlink::Position(), camlink::LookAtPoint(), true);
    m_fNextFightCheck = float(camlink::Now());
    m_YawBlocked.m_fFactor = 0.0f;
}

// A null name ends the override and snaps back to the shot for the present state when on foot.
// While an override is on, UpdateButes and UpdateFightTransition return early, so the copied
// record stays untouched. An unknown name also ends any earlier override, but returns false.
bool FollowCameraController3::SetShot(const char* name) {
    if (name == nullptr) {
        m_bShotOverride = false;
        m_Vehicle.UpdateActive();
        UpdateButes();
        UpdateFightTransition(1.0f);
        return true;
    }
    if (const FollowCam3Butes* shot = FindShot<FollowCam3Butes>(kFollowShots, name)) {
        CopyShot(shot);
        m_bShotOverride = true;
        m_Vehicle.UpdateActive();
        UpdateButes();
        UpdateFightTransition(1.0f);
        return true;
    }
    m_bShotOverride = false;
    m_Vehicle.UpdateActive();
    UpdateButes();
    return false;
}

void FollowCameraController3::SetSafeZone(float duration, float distance, bool mirror, CVector direction,
                                          float pitchRange, float yawRange) {
    m_SafeZone.m_bActive = true;
    m_SafeZone.m_fStart = float(camlink::Now()) / 1000.0f;
    m_SafeZone.m_fDuration = duration;
    m_SafeZone.m_fDistance = distance;
    m_SafeZone.m_bMirror = mirror;
    CVector reference = direction;
    if (const CEntity* target = camlink::FollowTarget()) {
        // The direction is given in the target's own axes, x right, y forward and z up, so (0, 1,
        // 0) means straight ahead of it. It is turned into world space once, here, and does not
        // follow later turns of the target. Without a target it is taken as a world direction.
        reference = target->GetRightVector() * direction.x + target->GetForwardVector() * direction.y +
                    target->GetUpVector() * direction.z;
    }
    m_SafeZone.m_vecReference = reference;
    // The x component holds the pitch limit and y the yaw limit, each symmetric about the
    // reference.
    m_SafeZone.m_vecAngleMin = CVector(-pitchRange, -yawRange, 0.0f);
    m_SafeZone.m_vecAngleMax = CVector(pitchRange, yawRange, 0.0f);
}

// Starts from zero even if a pullback is already running. The start time is in seconds, the unit
// FollowCameraStartPointPullback::Update takes.
void FollowCameraController3::SetStartPointPullback(float duration, float amount, bool roundTrip) {
    m_Pullback.m_bActive = true;
    m_Pullback.m_bRising = true;
    m_Pullback.m_bRoundTrip = roundTrip;
    m_Pullback.m_fStart = float(camlink::Now()) / 1000.0f;
    m_Pullback.m_fDuration = duration;
    m_Pullback.m_fAmount = amount;
    m_Pullback.m_fValue = 0.0f;
}

float FollowCameraController3::GetIdealFOV() const { return m_pCurrent->m_fIdealFov; }

float FollowCameraController3::GetGroundDist() const {
    const CEntity* target = camlink::FollowTarget();
    if (target == nullptr) return 0.0f;
    return std::max(0.0f, target->GetPosition().z - m_vecTargetGround.z);
}

CVector FollowCameraController3::GetCameraDirForMovement() const {
    CVector d = m_Output.m_vecLookAt - m_Output.m_vecCamera;
    d.Normalize();
    // Looking back turns the view round, so the direction is negated to keep movement relative to
    // the normal view.
    return m_Movement.m_bLookingBack ? -d : d;
}

void FollowCameraController3::ChooseAreaShots(bool crouching) {
    const bool outside = camlink::IsOutside();
    if (outside && m_bIndoorShot) {
        m_pRegularShot = Shot(crouching ? "CrouchOutside" : "RegularOutside");
        m_pFightShot = Shot("FightOutside");
        m_bIndoorShot = false;
        // Full weight makes going in or out a cut rather than a gradual blend.
        UpdateFightTransition(1.0f);
    } else if (!outside && !m_bIndoorShot) {
        m_pRegularShot = Shot(crouching ? "Crouch" : "Regular");
        m_pFightShot = Shot("Fight");
        m_bIndoorShot = true;
        UpdateFightTransition(1.0f);
    }
}

// Tests the states in order of priority: override, vehicle, skating, water, then crouching and
// area. Each special state copies its shot once on entry and returns. On leaving one,
// m_bIndoorShot is set to the opposite of the real area, as in StartUp, so that ChooseAreaShots
// reloads the ordinary pair.
void FollowCameraController3::UpdateButes() {
    if (m_bShotOverride) return;
    const CPed* ped = camlink::FollowPed();
    const bool outside = camlink::IsOutside();
    if (InVehicleMode()) {
        if (!m_bVehicleShot) {
            // Regular and fight share one shot here, so the fight flag makes no difference to the
            // tuning in this state.
            m_pRegularShot = m_pFightShot = Shot("Vehicle");
            CopyShot(m_pRegularShot);
            m_bVehicleShot = true;
            m_bIndoorShot = m_bSpecialShot = false;
        }
        return;
    }
    if (m_bVehicleShot) {
        m_bVehicleShot = false;
        m_bIndoorShot = outside;
    }
    if (FollowIsSkating(ped)) {
        if (!m_bSpecialShot || m_bSkateShotOutside != outside) {
            m_pRegularShot = m_pFightShot = Shot(outside ? "SkateboardOutside" : "Skateboard");
            CopyShot(m_pRegularShot);
            m_bSpecialShot = true;
            m_bSkateShotOutside = outside;
            m_bIndoorShot = !outside;
        }
        return;
    }
    if (m_bSpecialShot) {
        m_bSpecialShot = false;
        m_bIndoorShot = outside;
    }
    if (ped != nullptr && ped->IsInLiquid()) {
        if (!m_bWaterShot) {
            m_pRegularShot = m_pFightShot = Shot("Water");
            CopyShot(m_pRegularShot);
            m_bWaterShot = true;
        }
        return;
    }
    if (m_bWaterShot) {
        m_bWaterShot = false;
        m_bIndoorShot = outside;
    }
    const bool crouching = camlink::PedFlag(ped, kPedFlagCrouching);
    if (crouching != m_bCrouchShot) {
        // Blended in by the fight transition rather than jumped to.
        m_bCrouchShot = crouching;
        if (crouching) m_pRegularShot = Shot(outside ? "CrouchOutside" : "Crouch");
        else m_pRegularShot = Shot(outside ? "RegularOutside" : "Regular");
    }
    ChooseAreaShots(crouching);
}

// A k of 0 stands for the per-frame step of one tenth; 1 snaps. Repeated tenths close the gap ever
// more slowly: a difference of 10 becomes 9, then 8.1, and about 3.5 after ten updates.
void FollowCameraController3::UpdateFightTransition(float k) {
    if (m_bShotOverride || InVehicleMode()) return;
    const FollowCam3Butes* shot = m_bInFight ? m_pFightShot : m_pRegularShot;
    if (shot == nullptr) return;
    const float w = k == 0.0f ? 0.1f : k;
    BlendShotRecords(*m_pCurrent, *m_pCurrent, *shot, 1.0f - w, w, WholeFieldsFrom::Heavier);
}

void FollowCameraController3::UpdateFightMode() {
    const CPed* ped = camlink::FollowPed();
    const float now = float(camlink::Now());
    if (ped == nullptr || now < m_fNextFightCheck) return;
    // The fight flag and second target are worked out afresh at each check and hold their values
    // for the 300 ms between checks.
    m_fNextFightCheck = now + 300.0f;
    m_bInFight = false;
    camlink::SetSecondFightTarget(nullptr);
    CVector flat = m_Output.m_vecCamera - ped->GetPosition();
    flat.z = 0.0f;
    // Distances are compared as squares: 2.25 means the camera is within 1.5 units of the ped,
    // measured on the flat.
    const bool near = m_pCurrent->m_bAutoFight != 0 && flat.Magnitude2DSqr() < 2.25f;
    float best = 100000.0f;
    CPed* closest = nullptr;
    if (CPools::ms_pPedPool != nullptr) {
        const int size = CPools::ms_pPedPool->GetSize();
        for (int i = 0; i < size; ++i) {
            CPed* other = CPools::ms_pPedPool->GetSlot(i);
            if (other == nullptr || other == ped) continue;
            // The peds keep no offensive objectives yet: only a ped in
            // combat with the followed ped as its target is fighting it.
            if (other->GetTarget() != ped || !other->IsInCombat()) continue;
            const float d2 = (other->GetPosition() - ped->GetPosition()).MagnitudeSqr();
            if (d2 < 400.0f) m_bInFight = true;
            if (!near) break;
            // Within 2.5 units, the nearest opponent becomes the second fight target, which raises
            // the close camera a little more.
            if (d2 < 6.25f && d2 < best) {
                best = d2;
                closest = other;
            }
        }
    }
    if (closest != nullptr) camlink::SetSecondFightTarget(closest);
    // Leading or following an ally selects the fight shot even with no opponent about.
    if (ped->m_PedAlly.IsAllyLeader() || ped->m_PedAlly.IsAllyFollower()) m_bInFight = true;
}

void FollowCameraController3::UpdateInput() {
    const CPed* ped = camlink::FollowPed();
    const FollowCam3Butes& t = *m_pCurrent;
    m_Input.m_fYawStep = m_Input.m_fPitchStep = 0.0f;
    m_Input.m_bLookBack = false;
    m_Input.m_bHanging = camlink::PedFlag(ped, kPedFlagHanging);
    if (!camlink::BorderMode() && camlink::UserInputEnabled()) {
        float elevation = 0.0f, closeness = 0.0f, clearance = 0.0f;
        if (ped != nullptr) CalcCamElevationForPed(*ped, elevation, closeness, clearance);
        // Close to the ped the yaw is quickened by up to 60 percent; a closeness of 0.5 gives a
        // factor of 1.3.
        m_Input.m_fYawStep =
            camlink::DeltaYaw() * camlink::FrameStep() * t.m_fYawInputScale * (1.0f + 0.6f * closeness);
        m_Input.m_fPitchStep = -camlink::DeltaPitch() * camlink::FrameStep() * t.m_fPitchInputScale;
    }
    if (InVehicleMode() && m_Vehicle.Camera().GetOutLookBack()) {
        m_Input.m_bLookBack = true;
        m_Input.m_fPitchStep = 0.0f;
        m_Input.m_fYawStep = -m_Input.m_fYawStep;
    }
    // A frame step of 1 is a fiftieth of a second, so this yields seconds.
    m_Input.m_fTimeStep = camlink::FrameStep() / 50.0f;
    m_Input.m_vecTarget = CalcTargetPos();
}

void FollowCameraController3::UpdateLookback() {
    const bool wanted = m_Input.m_bLookBack;
    if (wanted == m_Movement.m_bLookingBack) return;
    m_Movement.m_bLookingBack = wanted;
    // The change flag is up just for the length of the reset, so the base can tell this reset from
    // others.
    m_Movement.m_bLookBackChange = true;
    Reset();
    m_Movement.m_bLookBackChange = false;
    m_Input.m_bLookBack = wanted;
}

void FollowCameraController3::UpdateCrosshair() {
    // Starting from a default record means that an early return drops last frame's target.
    m_Crosshair = FollowCamCrosshair();
    const CPed* player = camlink::Player();
    if (player == nullptr || camlink::Control(6) == 0.0f || !FollowHoldsRangedWeapon(*player) || camlink::Blending()) {
        return;
    }
    const CEntity* target = camlink::TargetOf(player);
    if (target == nullptr) return;
    m_Crosshair.m_bShown = true;
    m_Crosshair.m_vecPosition = target->GetPosition();
    m_Crosshair.m_fSize = m_pCrosshairButes != nullptr ? m_pCrosshairButes->m_fSize : 1.0f;
}

void FollowCameraController3::Update() {
    // Nothing to follow: the camera stays where it was put.
    if (camlink::FollowTarget() == nullptr) return;
    m_Vehicle.UpdateActive();
    UpdateButes();
    UpdateFightMode();
    UpdateFightTransition(0.0f);
    UpdateInput();
    UpdateLookback();
    UpdateCrosshair();

    // Read after UpdateLookback, so whatever a reset there did to the output is not counted as
    // camera movement. These values include last frame's close-range raise, as do the ones they
    // are compared with below.
    const CVector lastCamera = m_Output.m_vecCamera, lastLookAt = m_Output.m_vecLookAt;
    const CVector from = m_Movement.m_vecLastTarget, to = m_Input.m_vecTarget;
    m_Input.m_vecPrevTarget = to;
    const float yaw = m_Input.m_fYawStep / 3.0f, pitch = m_Input.m_fPitchStep / 3.0f;
    const float step = m_Input.m_fTimeStep;
    for (int i = 0; i < 3; ++i) {
        m_Input.m_nSubStep = i;
        m_Input.m_fYawStep = yaw;
        m_Input.m_fPitchStep = pitch;
        // Spreads the target's movement over the sub-steps: a move of 0.9 is solved at 0.3, 0.6
        // and 0.9. Yaw, pitch and time are split the same way, so the sub-steps add up to one
        // whole frame.
        m_Input.m_vecTarget = from + (to - from) * (float(i + 1) / 3.0f);
        m_Input.m_fTimeStep = step / 3.0f;
        FollowCameraBase::Update();
    }
    m_Input.m_nSubStep = 0;
    // The field of view is eased once per frame with this value, so the whole step must be back in
    // place before UpdateCameraManager runs.
    m_Input.m_fTimeStep = step;
    UpdateCloseElevation();
    UpdateCameraManager(m_Output.m_vecLookAt - lastLookAt, m_Output.m_vecCamera - lastCamera);
}

void FollowCameraController3::CalcCamElevationForPed(const CPed& ped, float& elevation, float& closeness,
                                                     float& clearance) const {
    const FollowCam3Butes& t = *m_pCurrent;
    const float h = FollowHeadHeight(ped);
    const float lookZ = m_Desired.m_vecLookAt.z;
    // Clamps last frame's clearance to a band 0.05 wide, measured from the desired look-at point.
    // With the head at 1.7 and the look-at at 1.5 the band is 0.5 to 0.55: an old value of 0.52
    // stays, while 0.4 becomes 0.5.
    clearance = std::max(h + s_HeadRadius - lookZ, std::min(h + s_HeadRadius + s_FreeZone - lookZ, m_fCloseBlend));
    CVector flat = ped.GetPosition() - m_Output.m_vecCamera;
    flat.z = 0.0f;
    const float d = flat.Magnitude();
    const float span = t.m_fCloseElevationNone - t.m_fCloseElevationFull;
    // Runs from 0 at the None distance to 1 at the Full distance. Equal distances would divide by
    // zero, so they give a plain on-off switch.
    closeness = span != 0.0f ? std::clamp((t.m_fCloseElevationNone - d) / span, 0.0f, 1.0f)
                             : (d <= t.m_fCloseElevationFull ? 1.0f : 0.0f);
    elevation = 0.0f;
    if (closeness != 0.0f) {
        float rise = FollowHatRise(ped);
        if (camlink::SecondFightTarget() != nullptr) rise += 0.1f;
        // Eases both ends of the ramp with a sine: 0, 0.5 and 1 stay put, while 0.25 drops to
        // about 0.15.
        closeness = 0.5f * (1.0f + std::sin(kFc3Pi * (closeness - 0.5f)));
        // At full closeness this brings the camera to the scaled clearance above the look-at
        // point. The result is negative when the camera is already higher, which lowers it.
        elevation = closeness * (m_Output.m_vecLookAt.z + clearance * rise - m_Output.m_vecCamera.z);
    }
}

void FollowCameraController3::UpdateCloseElevation() {
    const CPed* ped = camlink::FollowPed();
    if (ped == nullptr) return;
    float elevation = 0.0f, closeness = 0.0f, clearance = 0.0f;
    CalcCamElevationForPed(*ped, elevation, closeness, clearance);
    if (const CPed* grapple = ped->GetGrappleTarget()) {
        float e2 = 0.0f, c2 = 0.0f, k2 = 0.0f;
        CalcCamElevationForPed(*grapple, e2, c2, k2);
        // In a grapple the larger value of the two peds counts, so the camera clears both heads.
        elevation = std::max(elevation, e2);
        closeness = std::max(closeness, c2);
        clearance = std::max(clearance, k2);
    }
    m_Output.m_vecCamera.z += elevation;
    const bool half = camlink::SecondFightTarget() != nullptr && camlink::PedFlag(ped, kPedFlagOnGround);
    // Raising the look-at point by half tilts the view down at a ped on the ground: for a rise of
    // 0.4 it gains 0.2.
    m_Output.m_vecLookAt.z += half ? 0.5f * elevation : elevation;
    const CVector dir = m_Movement.m_vecDirection;
    const CVector goal = m_Output.m_vecCamera - dir * s_ElevatedTargetDist;
    // The fight factor cancels this pull: at 1 the mix is the look-at point itself and nothing
    // moves, at 0 the point goes towards the one just off the camera.
    const CVector mixed = goal * (1.0f - m_FightBlend.m_fFactor) + m_Output.m_vecLookAt * m_FightBlend.m_fFactor;
    m_Output.m_vecLookAt += (mixed - m_Output.m_vecLookAt) * closeness;
    if (m_pCurrent->m_bCloseFade != 0 && m_pCurrent->m_fCloseFadeRange > 0.0f) {
        CVector flat = m_Output.m_vecCamera - ped->GetPosition();
        flat.z = 0.0f;
        const float a = m_pCurrent->m_fCloseFadeRange;
        // Offset and range apply to the squared flat distance. With offset 0.25 and range 0.75 the
        // ped is invisible at 0.5 units or nearer and solid from 1 unit on.
        const float fade = std::clamp(a - (flat.Magnitude2DSqr() - m_pCurrent->m_fCloseFadeOffset), 0.0f, a) / a;
        const_cast<CPed*>(ped)->SetAlpha(int(255.0f * (1.0f - fade)), false);
    }
    // Stored after both peds have been measured, so both start from last frame's value. The call
    // in UpdateInput does not store its clearance.
    m_fCloseBlend = clearance;
}

void FollowCameraController3::UpdateCameraManager(const CVector& lookAtMove, const CVector& cameraMove) {
    // The moves arrive with the look-at first but are passed on with the camera first.
    camlink::Hand(m_Output.m_vecCamera, m_Output.m_vecLookAt, cameraMove, lookAtMove);
    UpdateCameraManagerFov(0.0f);
}

void FollowCameraController3::UpdateCameraManagerFov(float k) {
    const bool vehicle = InVehicleMode();
    float rate = k;
    // A k of 0 asks for time-based easing, thirty times quicker in a vehicle. The cap at 1
    // prevents overshoot: a rate of 2 over 0.02 seconds gives 0.04 on foot, but 1.2, cut to 1, in
    // a vehicle.
    if (rate == 0.0f) rate = std::min(m_pCurrent->m_fFovRate * m_Input.m_fTimeStep * (vehicle ? 30.0f : 1.0f), 1.0f);
    const float goal = vehicle ? m_Vehicle.Camera().GetOutFov() : m_pCurrent->m_fIdealFov;
    camlink::SetFOV((1.0f - rate) * camlink::GetFOV() + rate * goal);
}
