/*
 * Holds the camera on an arm from a pivot near the followed ped, or on a socket of a prop, and
 * turns the ped with the view. Update runs in a strict order: crouch sets offset and pivot, a new
 * shot or first frame chooses the orientation, input is smoothed into m_fHeading and m_fViewAngle,
 * and the arm is swept from those two angles. The target trace comes after the frame has been
 * placed because it reads the frame, and its result picks the crosshair now and scales the input
 * rate in the next update. Heading 0 looks along +y and grows towards -x; the view angle is
 * counted from straight up, so a level view is pi/2. Tuning is read through Butes(), since a
 * reload of the tuning tree drops the record held.
 */
#include "game/camera/controllers/OffsetCameraController.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Hash.h"
#include "game/ai/PedMemory.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraOffset.h"
#include "game/camera/controllers/CameraLink.h"
#include "game/camera/controllers/FirstPersonCameraController.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/tuning/CameraButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponEffects.h"
#include "game/world/CollisionQuery.h"
#include "game/world/World.h"

namespace {

constexpr float kOffPi = 3.14159265f;
constexpr float kOffDegrees = 180.0f / kOffPi;
constexpr float kOffRadians = kOffPi / 180.0f;
constexpr int kOffCrouchFlag = 2;
constexpr int kOffKeepHeadingFlag = 50;
constexpr int kOffArmFlags = 0x8F;
constexpr int kOffAimFlags = 0x10F;
constexpr int kOffTargetFlags = 0x18B;
constexpr float kOffAimReach = 50.0f;
constexpr int kOffTargetJoint = 13;
constexpr uint32_t kOffMirrorMs = 1000;
// Per second, the most the arm's free length changes.
constexpr float kOffArmRate = 3.0f;

float OffWrap(float a) { return CGeneral::LimitRadianAngle(a); }

// Unit look vector. Heading 0 with fromUp pi/2 gives (0, 1, 0), and heading pi/2 gives (-1, 0, 0).
// SetHeading and PositionForAngle rely on the same two conventions.
CVector OffDirection(float heading, float fromUp) {
    return CVector(-std::sin(heading) * std::sin(fromUp), std::cos(heading) * std::sin(fromUp), std::cos(fromUp));
}

// A zero vector is handed back as zero, so an arm without length adds no offset.
CVector OffNormal(const CVector& v) {
    CVector n = v;
    if (n.Magnitude() > 0.0f) n.Normalize();
    return n;
}

// What the arm's sweep passes through: what the camera ignores anyway, the
// followed ped and the vehicle it rides.
const CEntity* s_pOffArmPed = nullptr;
// The query takes a plain function without a context argument, so the two entities reach it
// through these globals. UpdateCamDistance sets them before its sweeps and clears them afterwards.
const CEntity* s_pOffArmVehicle = nullptr;
bool OffArmSkips(CEntity* e) {
    return e == s_pOffArmPed || (e != nullptr && e == s_pOffArmVehicle) || CWorld::CameraToIgnoreThisObject(e);
}

// The free length of a sphere swept from start to end.
float OffSweep(const CVector& start, const CVector& end, float radius) {
    // A sweep that meets nothing gives the whole length. Otherwise the fraction is scaled back to
    // a distance: 0.25 on a sweep of 4 gives 1.
    const float length = (end - start).Magnitude();
    CColPoint hit;
    SweptSphereCollisionQuery query(start, end, radius, kOffArmFlags, &hit, &OffArmSkips, false, false, nullptr);
    if (query.Process() == 0) return length;
    return std::clamp(query.m_bestFraction, 0.0f, 1.0f) * length;
}

// Looks under Weapons/Crosshairs. An unset name gives null without a search, and the cast to
// CrosshairButes relies on the class name passed to Find.
const CrosshairButes* OffFindCrosshair(const ActionTreeString& name) {
    const char* text = name.GetString();
    if (text == nullptr || text[0] == '\0') return nullptr;
    ActionTreeName path[3] = {ActionTreeName("Weapons"), ActionTreeName("Crosshairs"), ActionTreeName(text)};
    return static_cast<const CrosshairButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, path), CrosshairButes::m_MembersClassName));
}

// Saturates instead of wrapping: 300 becomes 255, where a bare cast would give 44.
uint8_t OffColour(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

OffsetCameraController::OffsetCameraController() {
    m_pButes = OffsetCamButes::s_pOffsetCamButes;
    const OffsetCamButes& b = Butes();
    m_vecCameraOffset = CVector(b.m_fCameraX, b.m_fCameraY, b.m_fCameraZ);
    m_vecPivot = CVector(b.m_fPivotX, b.m_fPivotY, b.m_fPivotZ);
    GlobalButes::RegisterCB(&OffsetCameraController::ReloadButeCB, this);
}

OffsetCameraController::~OffsetCameraController() {
    // The registry was given this raw pointer, so the same pair has to be withdrawn before the
    // object goes, or a later reload would call into a dead controller.
    GlobalButes::UnRegisterCB(&OffsetCameraController::ReloadButeCB, this);
}

void OffsetCameraController::ReloadButeCB(void* data) {
    auto* self = static_cast<OffsetCameraController*>(data);
    // Cleared before the crosshairs are looked up, because ResetCrosshairButes reads its names
    // through Butes(). From here until the next SetShot the default record is in use.
    self->m_pButes = nullptr;
    self->m_pShownCrosshair = nullptr;
    self->ResetCrosshairButes();
}

// A tuning tree without the default record still gets a working camera.
const OffsetCamButes& OffsetCameraController::Butes() const {
    if (m_pButes != nullptr) return *m_pButes;
    if (OffsetCamButes::s_pOffsetCamButes != nullptr) return *OffsetCamButes::s_pOffsetCamButes;
    return DefaultShot<OffsetCamButes>();
}

bool OffsetCameraController::SetShot(const char* name) {
    // A null, empty or unknown name falls back to the default record, so the call returns true
    // whatever it is given.
    m_pButes = name != nullptr && name[0] != '\0' ? FindShot<OffsetCamButes>("OffsetCamShots", name) : nullptr;
    if (m_pButes == nullptr) m_pButes = OffsetCamButes::s_pOffsetCamButes;
    const OffsetCamButes& b = Butes();
    CWeaponEffects::ClearCrossHair();
    m_pShownCrosshair = nullptr;
    ResetCrosshairButes();
    g_b3DOverlay = b.m_i3DOverlay != 0;
    if (g_b3DOverlay) {
        g_3DOverlayType = b.m_i3DOverlayType;
        const char* socket = b.m_s3DOverlaySocket.GetString();
        g_3DOverlaySocketHash = int32_t(HashUCstring(socket != nullptr ? socket : ""));
    } else {
        g_3DOverlayType = g_3DOverlaySocketHash = -1;
    }
    // Stays set until an Update runs to its end. For a prop shot with m_iFollowSocket 0 it makes
    // the socket aim the view once, after which the input takes over.
    m_bShotSet = true;
    // A prop shot takes its base heading from the socket, which UpdatePropMode does only while a
    // reset is pending.
    if (b.m_iPropMode != 0) m_bResetPending = true;
    UpdateIfShown();
    return true;
}

void OffsetCameraController::ResetCrosshairButes() {
    const OffsetCamButes& b = Butes();
    m_pTargetCrosshair = OffFindCrosshair(b.m_sTargetCrosshair);
    m_pFreeCrosshair = OffFindCrosshair(b.m_sFreeCrosshair);
    // A record that names just the target crosshair uses it for both cases; UpdateCrosshair still
    // picks a different colour from it for each.
    if (m_pFreeCrosshair == nullptr) m_pFreeCrosshair = m_pTargetCrosshair;
}

void OffsetCameraController::Clear() {
    const OffsetCamButes& b = Butes();
    // The heading itself is not touched here. This flag makes the next update take it from the
    // ped, or from the socket in prop mode.
    m_bResetPending = true;
    m_fSmoothedYaw = m_fYawInput = 0.0f;
    m_fPitchPosition = m_fPitchGoal = b.m_fInitialPitch;
    // Makes UpdateManual ignore the camera input until it has come to rest.
    m_bInputSettle = true;
    m_bShotSet = true;
    m_fCrouchHeight = m_fSmoothedCrouch = 0.0f;
    m_fBaseHeading = 0.0f;
    m_fSide = 0.5f;
    m_fAimPitchCopy = 0.5f;
    m_bMirroring = false;
    m_pProp = nullptr;
    CWeaponEffects::ClearCrossHair();
    m_pShownCrosshair = nullptr;
    g_b3DOverlay = false;
    g_3DOverlayType = g_3DOverlaySocketHash = -1;
    ResetCrosshairButes();
}

void OffsetCameraController::Reset() {
    // While this is set, Update leaves the control input and the field of view alone, and a prop
    // without the socket ends the update early.
    m_bResetting = true;
    Clear();
    UpdateIfShown();
    // Comes after the update, which may have faded the ped for a close camera.
    if (CPed* ped = camlink::FollowPed()) ped->SetAlpha(255, false);
    m_bResetting = false;
    // Has to be last: the update above clears the flag, and the next one must still choose its
    // starting orientation.
    m_bFirstFrame = true;
}

void OffsetCameraController::UpdateIfShown() {
    const bool shown = camlink::CurrentType() == CAMERA_OFFSET ||
                       (camlink::Blending() &&
                        (camlink::BlendSideType(0) == CAMERA_OFFSET || camlink::BlendSideType(1) == CAMERA_OFFSET));
    if (shown) Update();
}

// Reflects the heading about the base heading while the base turns half round. With base 0 and
// heading 0.3, the goal lies 0.3 short of the new base, and the side goes from about 0.595 to
// 0.405. This only sets the ends of the move; UpdateManual carries it out against the clock.
void OffsetCameraController::Mirror180() {
    const float oldBase = m_fBaseHeading;
    m_fBaseHeading = OffWrap(m_fBaseHeading + kOffPi);
    m_fMirrorGoalHeading = m_fBaseHeading - (m_fHeading - oldBase);
    m_fMirrorStartHeading = m_fHeading;
    m_nMirrorStart = camlink::Now();
    m_fSideStart = m_fSide;
    m_fSideGoal = 1.0f - m_fSide;
    m_bMirroring = true;
    CameraRotationLimit& limit = camlink::RotationLimit();
    // The base has already moved, so with the limit left on UpdateYaw could snap the heading into
    // the range around the new base. The limit is put away here, its direction turned half round,
    // and UpdateManual hands it back once the turn is over.
    if (!limit.IsEnabled()) return;
    CVector direction;
    limit.GetLimit(&m_fStoredPitchMin, &m_fStoredPitchMax, &m_fStoredYawMin, &m_fStoredYawMax, &direction);
    m_vecStoredLimitDirection = CVector(-direction.x, -direction.y, direction.z);
    m_bLimitStored = true;
    limit.SetEnabled(false);
    limit.SetEntity(nullptr);
}

// Moves just the goal; UpdatePitch lets the position follow. The ped's aim is written only when
// the record asks for it, while the copy is kept either way for GetParametric.
void OffsetCameraController::Pitch(float input) {
    m_fPitchGoal = std::clamp(m_fPitchGoal + input, 0.0f, 1.0f);
    if (Butes().m_iPitchDrivesAim != 0) {
        if (CPed* ped = camlink::FollowPed()) ped->m_fAimPitch = m_fPitchGoal;
    }
    m_fAimPitchCopy = m_fPitchGoal;
}

// Turns the current look vector about the vertical by the difference, which keeps its slope.
// Differences up to 0.0007 radians, about 0.04 degrees, leave the frame alone, but the heading is
// stored exactly so small steps still add up.
void OffsetCameraController::SetHeading(float h) {
    const CVector at = camlink::FrameAt();
    const float current = OffWrap(-std::atan2(at.x, at.y));
    const float turn = OffWrap(h - current);
    if (std::fabs(turn) > 0.0007f) {
        const float c = std::cos(turn), s = std::sin(turn);
        camlink::Aim(camlink::FramePosition(), CVector(at.x * c - at.y * s, at.x * s + at.y * c, at.z));
    }
    m_fHeading = h;
}

void OffsetCameraController::SetCamPosition(const CVector* p) {
    if (p != nullptr) camlink::Aim(*p, camlink::FrameAt());
}

float OffsetCameraController::PositionForAngle(float a) const {
    // The inverse of UpdatePitch's mapping, so that the view settles on the
    // point aimed at whatever the two limits are.
    const OffsetCamButes& b = Butes();
    const float range = b.m_fPitchLimitHigh - b.m_fPitchLimitLow;
    if (range == 0.0f) return 0.0f;
    // With limits 45 and 135, a level view of 90 degrees gives (180 - 45 - 90) / 90 = 0.5. The
    // zero range above is caught first because it is the divisor.
    return std::clamp((180.0f - b.m_fPitchLimitLow - a * kOffDegrees) / range, 0.0f, 1.0f);
}

// Finds the heading and pitch at which the shoulder camera, not the ped, looks at the point. The
// arm's sideways and vertical offsets are turned into angles and taken out: an offset of 0.5 at a
// flat distance of 5 turns the heading by asin(0.1), about 5.7 degrees. A point nearer than the
// offset has no such angle, so that correction is skipped.
void OffsetCameraController::LookAtPosition(const CVector& p) {
    const CEntity* followed = camlink::FollowTarget();
    if (followed == nullptr) return;
    const CVector d = p - (followed->GetPosition() + m_vecPivot);
    const CVector arm = m_vecCameraOffset - m_vecPivot;
    float heading = CGeneral::GetHeading(d);
    const float flat = std::sqrt(d.x * d.x + d.y * d.y);
    if (flat > 0.0f && std::fabs(arm.x / flat) <= 1.0f) heading += std::asin(arm.x / flat);
    const float length = d.Magnitude();
    const float lift = length > 0.0f && std::fabs(arm.z / length) <= 1.0f ? std::asin(arm.z / length) : 0.0f;
    const float a = kOffPi / 2.0f - (CGeneral::GetPitch(d) - lift);
    SetHeading(heading);
    // Position and goal are set together so that the view starts there instead of gliding in.
    m_fPitchPosition = m_fPitchGoal = PositionForAngle(a);
    // Otherwise UpdateManual would replace this heading with the ped's.
    m_bResetPending = false;
}

void OffsetCameraController::GetOrientationFromTarget() {
    CEntity* target = camlink::TargetOf(camlink::FollowPed());
    if (target == nullptr) return;
    CVector point = target->GetPosition();
    // A ped is aimed at by a joint, other entities by their position.
    if (target->GetType() == ENTITY_TYPE_PED) camlink::JointPosition(*target, kOffTargetJoint, &point);
    LookAtPosition(point);
}

void OffsetCameraController::GetOrientationFromFPCam() {
    const auto* fp = dynamic_cast<const FirstPersonCameraController*>(camlink::ControllerOf(CAMERA_FIRST_PERSON));
    if (fp == nullptr) return;
    const CVector eye = fp->GetPosition();
    const CVector forward = fp->GetForward();
    CColPoint hit;
    CEntity* entity = nullptr;
    // The first person eye and this camera stand in different places, so copying the direction
    // would shift the view off its spot. Aiming at the point hit keeps that spot in the centre;
    // with nothing hit within reach there is no point to correct for and the direction is used.
    if (CWorld::ProcessLineOfSight(eye, eye + forward * kOffAimReach, hit, entity, kOffAimFlags)) {
        LookAtPosition(hit.m_point);
        return;
    }
    m_fPitchPosition = m_fPitchGoal = PositionForAngle(kOffPi / 2.0f - CGeneral::GetPitch(forward));
    SetHeading(CGeneral::GetHeading(forward));
}

CVector OffsetCameraController::GetForward() const {
    // Same direction as OffDirection, built on a flat length of 1 with the slope as z: a view
    // angle of 45 degrees gives z = 1 before normalizing.
    CVector v(-std::sin(m_fHeading), std::cos(m_fHeading), std::tan(kOffPi / 2.0f - m_fViewAngle));
    v.Normalize();
    return v;
}

void OffsetCameraController::UpdateCrouch(const CPed& ped, float dt) {
    const OffsetCamButes& b = Butes();
    // Rate and drop have to be negative for these limits to work: max stops the fall at the drop,
    // min stops the rise at 0. With rate -2, drop -0.5 and dt 0.1 the height runs -0.2, -0.4,
    // -0.5.
    if (camlink::PedFlag(&ped, kOffCrouchFlag)) m_fCrouchHeight = std::max(m_fCrouchHeight + b.m_fCrouchRate * dt, b.m_fCrouchDrop);
    else m_fCrouchHeight = std::min(m_fCrouchHeight - b.m_fCrouchRate * dt, 0.0f);
    // Closes the last 0.01 at once, since moving by a share of the rest would never quite arrive.
    if (std::fabs(m_fCrouchHeight - m_fSmoothedCrouch) < 0.01f) m_fSmoothedCrouch = m_fCrouchHeight;
    else m_fSmoothedCrouch += (m_fCrouchHeight - m_fSmoothedCrouch) * b.m_fCrouchSmoothing;
    m_vecCameraOffset = CVector(b.m_fCameraX, b.m_fCameraY, b.m_fCameraZ + m_fSmoothedCrouch);
    // Offset and pivot get the same drop, so the whole arm sinks without changing its length. In
    // prop mode the pivot is zero and the arm starts at the socket itself.
    m_vecPivot = b.m_iPropMode != 0 ? CVector() : CVector(b.m_fPivotX, b.m_fPivotY, b.m_fPivotZ + m_fSmoothedCrouch);
}

void OffsetCameraController::UpdatePropMode(CPed& ped, bool* stop) {
    const OffsetCamButes& b = Butes();
    ActionContext* context = ped.GetContext();
    CEntity* prop = context != nullptr ? static_cast<CEntity*>(context->m_PropAnim.Get()) : nullptr;
    // The prop found last stands in when the action context has none. Without either, stop makes
    // Update return before it moves the camera.
    if (prop == nullptr) prop = m_pProp.Get();
    if (prop == nullptr) {
        *stop = true;
        return;
    }
    m_pProp = prop;
    const char* socketName = b.m_sPropSocket.GetString();
    CMatrix socket;
    // Outside a reset a missing socket does not stop the update; the camera goes on from the last
    // m_vecCamPos.
    if (!G_GetSocketMat(prop, HashUCstring(socketName != nullptr ? socketName : ""), &socket, false)) {
        *stop = m_bResetting;
        return;
    }
    m_vecCamPos = socket.pos;
    if (b.m_iFollowSocket == 0 && !m_bShotSet) return;
    const CVector v = socket.forward;
    const float pitch = (kOffPi / 2.0f - std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y))) * kOffDegrees + b.m_fPitchOffset;
    // This yaw is half a turn ahead of the heading, which the signs in the Aim call undo: a socket
    // facing +y gives 180 degrees and (sin 180, -cos 180) = (0, 1).
    float yaw = (kOffPi - std::atan2(v.x, v.y)) * kOffDegrees + b.m_fHeadingOffset;
    if (yaw > 360.0f) yaw -= 360.0f;
    const float p = pitch * kOffRadians, y = yaw * kOffRadians;
    camlink::Aim(m_vecCamPos, CVector(std::sin(y) * std::sin(p), -std::cos(y) * std::sin(p), std::cos(p)));
    if (!m_bResetPending) return;
    m_fBaseHeading = OffWrap(CGeneral::GetHeading(v) - b.m_fHeadingOffset * kOffRadians);
    SetHeading(m_fBaseHeading);
    m_bResetPending = false;
    UpdateCamDistance(m_vecCamPos);
    m_fPitchPosition = m_fPitchGoal = b.m_fInitialPitch;
}

void OffsetCameraController::UpdateManual(CPed& ped) {
    const OffsetCamButes& b = Butes();
    if (m_bResetPending) {
        // The inverse of the ped heading set at the end, so taking over does not turn the ped.
        m_fBaseHeading = OffWrap(ped.m_fCurrentHeading - b.m_fHeadingOffset * kOffRadians);
        SetHeading(m_fBaseHeading);
        m_bResetPending = false;
    }
    // Input counts only after one frame with both deltas under 0.1, so a stick still held over
    // from before does not swing the new view.
    if (!m_bInputSettle) {
        if (m_bMirroring) {
            const float t = float(camlink::Now() - m_nMirrorStart) / float(kOffMirrorMs);
            if (t > 1.0f) {
                // The heading lands on its goal before the stored limit returns, so the limit
                // meets a finished turn.
                SetHeading(m_fMirrorGoalHeading);
                m_bMirroring = false;
                if (m_bLimitStored) {
                    camlink::RotationLimit().SetLimit(m_fStoredPitchMin, m_fStoredPitchMax, m_fStoredYawMin,
                                                      m_fStoredYawMax, m_vecStoredLimitDirection);
                    m_bLimitStored = false;
                }
                m_fSide = m_fSideGoal;
            } else {
                // Heading and side move linearly with the time passed: after 250 ms a side going
                // from 0.6 to 0.4 is at 0.55. Yaw input is dropped meanwhile, but pitch still
                // works.
                m_fHeading = m_fMirrorStartHeading + OffWrap(m_fMirrorGoalHeading - m_fMirrorStartHeading) * t;
                m_fSide = m_fSideStart + t * (m_fSideGoal - m_fSideStart);
                m_fYawInput = 0.0f;
            }
        } else {
            m_fYawInput = camlink::FrameYawDelta();
        }
        Pitch(camlink::FramePitchDelta());
    } else if (std::fabs(camlink::FrameYawDelta()) < 0.1f && std::fabs(camlink::FramePitchDelta()) < 0.1f) {
        m_bInputSettle = false;
    }
    // Yaw goes first because UpdatePitch rebuilds the look vector from the new heading, and the
    // arm then needs both angles.
    UpdateYaw();
    UpdatePitch();
    UpdateNearPlane();
    // In prop mode m_vecCamPos holds the socket position at this point; Update moves it along the
    // arm only for the ped mode.
    if (b.m_iPropMode != 0) UpdateCamDistance(m_vecCamPos);
    const bool usesProp = ped.m_PedMemory.m_pUsedProp.Get() != nullptr;
    if (!camlink::PedFlag(&ped, kOffKeepHeadingFlag) && !usesProp && !camlink::Blending())
        ped.SetPedHeading(m_fHeading + b.m_fHeadingOffset * kOffRadians);
}

void OffsetCameraController::SetPedAlpha(CPed& ped) const {
    const float fade = Butes().m_fFadeDistance;
    float alpha = 255.0f;
    // Falls in a line from 255 at the fade distance to 0 at 0.1. With a fade distance of 1.1, a
    // camera at 0.6 gives half, about 127. The second test keeps the divisor above zero.
    if (m_fCamDistance < fade && fade > 0.1f) alpha = std::max(255.0f * (m_fCamDistance - 0.1f) / (fade - 0.1f), 0.0f);
    if (camlink::Blending()) {
        const float f = camlink::BlendFactorFor(CAMERA_OFFSET);
        // During a blend the fade counts by this camera's share, so the ped does not jump in
        // opacity as the blend starts or ends.
        alpha = alpha * f + 255.0f * (1.0f - f);
    }
    ped.SetAlpha(int(alpha), false);
}

void OffsetCameraController::Update() {
    CPed* ped = camlink::FollowPed();
    if (ped == nullptr) return;
    const OffsetCamButes& b = Butes();
    // The frame step counts fiftieths of a second, so dt is in seconds.
    const float dt = camlink::FrameStep() / 50.0f;
    UpdateCrouch(*ped, dt);
    if (!m_bResetting && !camlink::Blending()) {
        const bool stick = b.m_iStickControl != 0, pointer = b.m_iPointerControl != 0;
        const int scheme = stick ? (pointer ? 3 : 2) : (pointer ? 1 : 0);
        // Uses the result of the previous update, as the trace runs further down.
        const float maxRate = b.m_fInputMaxRate * (m_bTargetInPath ? b.m_fTargetInputScale : 1.0f);
        camlink::SetControlInput(scheme, maxRate, b.m_fInputAcceleration, b.m_fInputTurnExponent,
                                 b.m_fInputMagnitudeExponent, b.m_fInputPitchScale);
    }
    const bool propMode = b.m_iPropMode != 0;
    const bool newShot = m_bShotSet;
    if (propMode) {
        bool stop = false;
        UpdatePropMode(*ped, &stop);
        if (stop) return;
    } else if (m_bFirstFrame) {
        if (camlink::PreviousType() == CAMERA_FIRST_PERSON) {
            GetOrientationFromFPCam();
        } else if (camlink::CameraButtonDown(0) && camlink::TargetOf(ped) != nullptr) {
            GetOrientationFromTarget();
        } else {
            // Starts at full length, because UpdateCamDistance changes the length by at most 3 a
            // second and the camera would otherwise creep out from the ped.
            m_fCamDistance = (m_vecCameraOffset - m_vecPivot).Magnitude();
            m_fPitchPosition = m_fPitchGoal = b.m_fInitialPitch;
        }
    }
    // A shot that follows its socket keeps the socket's aim and takes no input. With
    // m_iFollowSocket 0 input steers from the second update on.
    if (!propMode || (b.m_iFollowSocket == 0 && !newShot)) UpdateManual(*ped);
    if (!propMode) {
        // Goes in as the ped's position and comes back as the camera's; the alpha below needs the
        // distance that call works out.
        m_vecCamPos = ped->GetPosition();
        UpdateCamDistance(m_vecCamPos);
        SetPedAlpha(*ped);
    }
    if (!m_bResetting) camlink::SetFOV(b.m_fFov);
    SetCamPosition(&m_vecCamPos);
    // Traces from the frame's position along its look vector, so it has to come after the camera
    // is placed.
    m_bTargetInPath = GetIsTargetInPath();
    UpdateCrosshair();
    m_bShotSet = m_bFirstFrame = false;
    // Straight along the base heading gives 0.5, and a quarter turn to either side gives 0 or 1.
    // During a mirror UpdateManual moves the value instead.
    if (!m_bMirroring) m_fSide = (OffWrap(m_fHeading - m_fBaseHeading) + kOffPi / 2.0f) / kOffPi;
}

void OffsetCameraController::UpdateCrosshair() {
    CWeaponEffects::ClearCrossHair();
    m_pShownCrosshair = nullptr;
    if (camlink::Blending()) return;
    const bool target = m_bTargetInPath;
    const CrosshairButes* shown = target ? m_pTargetCrosshair : m_pFreeCrosshair;
    if (shown == nullptr) return;
    const int32_t* colour = target ? shown->m_nTargetColour : shown->m_nNormalColour;
    CWeaponEffects::SetCrossHairTexture(shown->m_nTexture);
    CWeaponEffects::SetCrossHair(shown->m_fSize, OffColour(colour[0]), OffColour(colour[1]), OffColour(colour[2]),
                                 OffColour(colour[3]));
    m_pShownCrosshair = shown;
}

void OffsetCameraController::UpdateYaw() {
    const OffsetCamButes& b = Butes();
    if (m_fYawInput == 0.0f && std::fabs(m_fSmoothedYaw) < 0.1f) m_fSmoothedYaw = 0.0f;
    // Moves by a share of the difference per update: with input 4 and rate 0.5 the turn is 2
    // degrees, then 3. The line above cuts the tail below 0.1, so a released stick brings the view
    // to a full stop.
    m_fSmoothedYaw += (m_fYawInput - m_fSmoothedYaw) * b.m_fYawFollowRate;
    float h = m_fHeading + m_fSmoothedYaw * kOffRadians;
    const CameraRotationLimit& limit = camlink::RotationLimit();
    if (limit.IsEnabled() && !camlink::Blending()) {
        // The limits count from the base heading, and wrapping the difference first keeps them
        // right where the angle jumps by a full turn.
        const float difference = std::clamp(OffWrap(h - m_fBaseHeading), limit.m_fYawMin, limit.m_fYawMax);
        h = m_fBaseHeading + difference;
    }
    SetHeading(h);
    m_fYawInput = 0.0f;
}

// Maps position 0..1 to degrees from straight up, so a larger position looks higher: limits 45 and
// 135 give 135 at 0, 90 at 0.5 and 45 at 1.
void OffsetCameraController::UpdatePitch() {
    const OffsetCamButes& b = Butes();
    m_fPitchPosition += (m_fPitchGoal - m_fPitchPosition) * b.m_fPitchFollowRate;
    float from = 180.0f - b.m_fPitchLimitLow, to = 180.0f - b.m_fPitchLimitHigh;
    const CameraRotationLimit& limit = camlink::RotationLimit();
    if (limit.IsEnabled() && !camlink::Blending()) {
        // The shared limit counts radians up from level, so a minimum of -0.5 becomes about 118.6
        // degrees from straight up.
        from = 90.0f - limit.m_fPitchMin * kOffDegrees;
        to = 90.0f - limit.m_fPitchMax * kOffDegrees;
    }
    float target = from + m_fPitchPosition * (to - from);
    // Pitch() keeps its goal in range, but an initial pitch from the record or a follow rate above
    // 1 can carry the position past an end. Pinning the goal too keeps it from pulling the
    // position out again.
    if (m_fPitchPosition < 0.0f) {
        target = from;
        m_fPitchPosition = m_fPitchGoal = 0.0f;
    } else if (m_fPitchPosition > 1.0f) {
        target = to;
        m_fPitchPosition = m_fPitchGoal = 1.0f;
    }
    m_fViewAngle = target * kOffRadians;
    camlink::Aim(camlink::FramePosition(), OffDirection(m_fHeading, m_fViewAngle));
}

void OffsetCameraController::UpdateNearPlane() { camlink::SetNearClip(0.05f); }

// Takes the anchor in p and returns the camera position in it. Needs the heading and view angle of
// this frame, since the arm is turned by both before it is swept.
void OffsetCameraController::UpdateCamDistance(CVector& p) {
    const OffsetCamButes& b = Butes();
    const CVector raw = m_vecCameraOffset - m_vecPivot;
    // Turned about x by the pitch from level, then about z by the heading.
    const float tilt = kOffPi / 2.0f - m_fViewAngle;
    // Looking up swings the camera down: an arm of (0, -2, 0) at a tilt of 30 degrees becomes
    // about (0, -1.73, -1).
    const CVector pitched(raw.x, raw.y * std::cos(tilt) - raw.z * std::sin(tilt),
                          raw.y * std::sin(tilt) + raw.z * std::cos(tilt));
    const float ch = std::cos(m_fHeading), sh = std::sin(m_fHeading);
    const CVector arm(pitched.x * ch - pitched.y * sh, pitched.x * sh + pitched.y * ch, pitched.z);
    CVector start = p + m_vecPivot;
    const CVector end = start + arm;
    float radius = 0.3f;
    const bool shortArm = b.m_iShortArmTest != 0;
    if (shortArm) {
        // Sweeps just the 1 unit before the arm's end, so a wall nearer the pivot is not met. The
        // distance then counts from this later start.
        start = end - OffNormal(arm);
        radius = 0.2f;
    }
    const CPed* ped = camlink::FollowPed();
    s_pOffArmPed = camlink::FollowTarget();
    s_pOffArmVehicle = camlink::VehicleOf(ped);
    float d = OffSweep(start, end, radius);
    if (shortArm) {
        const float back = OffSweep(end + OffNormal(arm), end, radius);
        if (d < back - 0.2f) d = back + arm.Magnitude();
    }
    s_pOffArmPed = s_pOffArmVehicle = nullptr;
    const float step = kOffArmRate * camlink::FrameStep() / 50.0f;
    // Limits the change both ways: a frame step of 1 allows 0.06, so the camera slides to a new
    // length instead of jumping.
    m_fCamDistance += std::clamp(d - m_fCamDistance, -step, step);
    p = start + OffNormal(end - start) * m_fCamDistance;
}

// Tells whether a shot would meet something worth marking. A best target counts when the line from
// the weapon to it is clear or first meets the target itself; without one, the view decides what
// is aimed at.
bool OffsetCameraController::GetIsTargetInPath() const {
    const CPed* ped = camlink::FollowPed();
    if (ped == nullptr || ped->m_pWeapon == nullptr) return false;
    CEntity* weapon = ped->m_pWeapon->GetObject();
    if (weapon == nullptr || weapon->m_nModelIndex < 0) return false;
    CMatrix muzzle;
    CVector origin;
    if (G_GetSocketMat(weapon, HashUCstring("Muzzle"), &muzzle, false)) {
        origin = muzzle.pos;
    } else {
        CMatrix m;
        ped->GetTransform(&m);
        origin = m.pos + m.up;
    }
    // A global shared by the world's traces, so it is put back at the end; a return added in
    // between would leave the ped ignored.
    CEntity* const savedIgnore = CWorld::pIgnoreEntity;
    CWorld::pIgnoreEntity = const_cast<CPed*>(ped);
    CColPoint hit;
    CEntity* entity = nullptr;
    bool inPath = false;
    const TargetingSystem* targeting = ped->GetTargetingSystem();
    if (CEntity* best = targeting != nullptr ? targeting->GetBestTarget() : nullptr) {
        inPath = !CWorld::ProcessLineOfSight(origin, best->GetPosition(), hit, entity, kOffTargetFlags) ||
                 entity == best;
    } else {
        const float charge = std::clamp(ped->m_pWeapon->GetCharge(), 0.0f, 1.0f);
        // An uncharged weapon reaches half its range and a full charge all of it: range 40 at
        // charge 0.5 gives 30. The floor keeps the trace from having no length.
        const float range = std::max(ped->m_pWeapon->GetRange() * (0.5f + 0.5f * charge), 0.01f);
        const CVector from = camlink::FramePosition();
        CVector end = from + camlink::FrameAt() * range;
        CEntity* first = nullptr;
        if (CWorld::ProcessLineOfSight(from, end, hit, first, kOffAimFlags)) end = hit.m_point;
        // The camera's line finds the point aimed at, then the weapon's line is tried to that
        // point. A wall in front of the muzzle thus replaces what the camera saw; a clear line
        // keeps it.
        if (!CWorld::ProcessLineOfSight(origin, end, hit, entity, kOffAimFlags)) entity = first;
        if (entity != nullptr) {
            inPath = entity->GetType() == ENTITY_TYPE_PED ||
                     (entity->IsDamageable() && entity->GetHitPoints() < 30000.0f);
        }
    }
    CWorld::pIgnoreEntity = savedIgnore;
    return inPath;
}
