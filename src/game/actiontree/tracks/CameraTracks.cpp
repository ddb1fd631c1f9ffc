/*
 * Action tree tracks that steer the shared camera manager: they change its mode, lock, shot, fade,
 * rotation limit and shake, or freeze the view through a scripted path. Begin keeps the context
 * where later calls need it and makes the request; Update carries on the work that takes time, and
 * End takes down what the track switched on. Since the state mostly lives in g_CameraManager or
 * its controllers, several tracks can act on the same limit or offset, and the last write stands.
 * Two further tracks write a parametric value back through the context.
 */
#include "game/actiontree/tracks/CameraTracks.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/PathManager.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/camera/controllers/OffsetCameraController.h"
#include "game/camera/controllers/ScriptCameraController.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

const StoredField kCameraSetFields[] = {
    AT_STORED_FIELD(SetCameraTrack, m_Type, 24, S32),
    AT_STORED_FIELD(SetCameraTrack, m_fBlendSeconds, 28, F32),
    AT_STORED_FIELD(SetCameraTrack, m_bReset, 32, S32),
};
const StoredField kCameraLockFields[] = {AT_STORED_FIELD(CameraLockTrack, m_bLock, 24, S32)};
const StoredField kCameraShotFields[] = {
    AT_STORED_FIELD(CameraShotTrack, m_Shot, 24, String),
    AT_STORED_FIELD(CameraShotTrack, m_bResetCamera, 28, S32),
};
const StoredField kCameraFadeFields[] = {
    AT_STORED_FIELD(CameraFadeTrack, m_bFadeOut, 24, S32),
    AT_STORED_FIELD(CameraFadeTrack, m_fSeconds, 28, F32),
};
const StoredField kCameraSetLimitFields[] = {
    AT_STORED_FIELD(CameraSetLimitTrack, m_fPitchMin, 24, F32),
    AT_STORED_FIELD(CameraSetLimitTrack, m_fPitchMax, 28, F32),
    AT_STORED_FIELD(CameraSetLimitTrack, m_fYawMin, 32, F32),
    AT_STORED_FIELD(CameraSetLimitTrack, m_fYawMax, 36, F32),
    AT_STORED_FIELD(CameraSetLimitTrack, m_Direction[0], 40, F32),
    AT_STORED_FIELD(CameraSetLimitTrack, m_Direction[1], 44, F32),
    AT_STORED_FIELD(CameraSetLimitTrack, m_Direction[2], 48, F32),
    AT_STORED_FIELD(CameraSetLimitTrack, m_bReversePropFacing, 52, S32),
};

const StoredField kCameraSafeZoneFields[] = {
    AT_STORED_FIELD(CameraSetSafeZoneTrack, m_fDuration, 24, F32),
    AT_STORED_FIELD(CameraSetSafeZoneTrack, m_fDistance, 28, F32),
    AT_STORED_FIELD(CameraSetSafeZoneTrack, m_bMirror, 32, S32),
    AT_STORED_FIELD(CameraSetSafeZoneTrack, m_Direction[0], 36, F32),
    AT_STORED_FIELD(CameraSetSafeZoneTrack, m_Direction[1], 40, F32),
    AT_STORED_FIELD(CameraSetSafeZoneTrack, m_Direction[2], 44, F32),
    AT_STORED_FIELD(CameraSetSafeZoneTrack, m_fPitchRange, 48, F32),
    AT_STORED_FIELD(CameraSetSafeZoneTrack, m_fYawRange, 52, F32),
};
const StoredField kCameraPullbackFields[] = {
    AT_STORED_FIELD(CameraSetStartPointPullbackTrack, m_fDuration, 24, F32),
    AT_STORED_FIELD(CameraSetStartPointPullbackTrack, m_fAmount, 28, F32),
    AT_STORED_FIELD(CameraSetStartPointPullbackTrack, m_bRoundTrip, 32, S32),
};
const StoredField kCameraShakeFields[] = {
    AT_STORED_FIELD(CameraShakeTrack, m_bOwnOffset, 24, S32),
    AT_STORED_FIELD(CameraShakeTrack, m_fFrequency, 28, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_fPhase, 32, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_fRampIn, 36, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_fRampOut, 40, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_fVariation, 44, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_fClip, 48, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_Position[0], 52, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_Position[1], 56, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_Position[2], 60, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_Rotation[0], 64, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_Rotation[1], 68, F32),
    AT_STORED_FIELD(CameraShakeTrack, m_Rotation[2], 72, F32),
};

// Seconds from data as whole milliseconds, held to an int's range.
int BlendMs(float seconds) {
    const float ms = 1000.0f * seconds;
    // Written as a negated test so that a NaN, which fails every comparison, also gives 0 and
    // never reaches the cast.
    if (!(ms > -2147483648.0f)) return 0;
    // As a float 2147483647 rounds up to 2147483648, the first value an int cannot hold, so the
    // test must be >= and not >. Below it the cast drops the fraction: 0.0015 seconds gives 1 ms.
    if (ms >= 2147483647.0f) return 2147483647;
    return static_cast<int>(ms);
}

// The vehicle the owner is anchored to (flag 94 while he sits in one), or
// null.
CVehicle* AnchorVehicle(const CPed* ped) {
    if (ped == nullptr || !ped->m_PedFlags.Get(94)) return nullptr;
    return ped->m_pMyVehicle.Get();
}

// Radians in one degree: the limits and ranges are stored in degrees and converted as they are
// handed to the camera.
constexpr float kLimitDegrees = 3.14159265f / 180.0f;

}  // namespace

AT_TRACK_LAYOUT(SetCameraTrack, kCameraSetFields);
AT_TRACK_LAYOUT(CameraLockTrack, kCameraLockFields);
AT_TRACK_LAYOUT(CameraShotTrack, kCameraShotFields);
AT_TRACK_LAYOUT(CameraFadeTrack, kCameraFadeFields);
AT_TRACK_LAYOUT(CameraSetLimitTrack, kCameraSetLimitFields);
// No fields of its own: the null table and zero count leave just what the Track layout describes.
const StoredLayout CameraSetDesiredActiveTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
AT_TRACK_LAYOUT(CameraSetSafeZoneTrack, kCameraSafeZoneFields);
AT_TRACK_LAYOUT(CameraSetStartPointPullbackTrack, kCameraPullbackFields);
AT_TRACK_LAYOUT(CameraShakeTrack, kCameraShakeFields);
ActionTreeName CameraSetSafeZoneTrack::m_MembersClassName("CameraSetSafeZoneTrack");
ActionTreeName CameraSetStartPointPullbackTrack::m_MembersClassName("CameraSetStartPointPullbackTrack");
ActionTreeName CameraShakeTrack::m_MembersClassName("CameraShakeTrack");
ActionTreeName CameraSetDesiredActiveTrack::m_MembersClassName("CameraSetDesiredActiveTrack");
ActionTreeName SetCameraTrack::m_MembersClassName("SetCameraTrack");
ActionTreeName CameraLockTrack::m_MembersClassName("CameraLockTrack");
ActionTreeName CameraShotTrack::m_MembersClassName("CameraShotTrack");
ActionTreeName CameraFadeTrack::m_MembersClassName("CameraFadeTrack");
ActionTreeName CameraSetLimitTrack::m_MembersClassName("CameraSetLimitTrack");

// Puts the manager's pending change into effect. CameraLockTrack sets that change's type to
// CAMERA_NONE, so a request made before a lock is no longer there to be applied here.
bool CameraSetDesiredActiveTrack::Begin(ActionContext* context) {
    m_pContext = context;
    g_CameraManager.ActualSetControlMode(g_CameraManager.m_DesiredChange);
    return true;
}

void SetCameraTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Type = 1;
    m_fBlendSeconds = 0.0f;
    m_bReset = 1;
}

// There are two routes to a new mode. A node run by the camera manager's own action controller
// applies the change directly; a node run by anything else goes through SetControlMode, and then
// only for a player or for a context that yields no ped.
bool SetCameraTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const int ms = BlendMs(m_fBlendSeconds);
    if (context != nullptr && context->m_pController != nullptr &&
        context->m_pController == g_CameraManager.GetActionController()) {
        CameraManager::CameraDesiredChange change;
        change.m_Type = m_Type;
        change.m_BlendMs = ms;
        change.m_bReset = m_bReset != 0;
        change.m_pShot = nullptr;
        change.m_ChangeType = CameraManager::CHANGE_ORDINARY;
        g_CameraManager.ActualSetControlMode(change);
        return true;
    }
    const CPed* ped = conditionpeds::Ped(context);
    // Other peds can run the same nodes as the player, so theirs must leave the camera alone. The
    // track still reports success.
    if (ped != nullptr && !ped->IsPlayer()) return true;
    g_CameraManager.SetControlMode(m_Type, ms, m_bReset != 0, nullptr, CameraManager::CHANGE_ORDINARY);
    return true;
}

void CameraLockTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bLock = 1;
}

bool CameraLockTrack::Begin(ActionContext*) {
    g_CameraManager.m_bEnabled = m_bLock == 0;
    // The pending change is dropped on unlocking as well as on locking, so a request made while
    // the camera was locked does not take effect afterwards through m_DesiredChange.
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
    return true;
}

void CameraShotTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Shot.SetString(nullptr);
    m_bResetCamera = 0;
}

// The shot is set before the optional reset, so the active camera is reset with the new shot
// already in the manager. The false returned is not a failure: the work is complete by then.
bool CameraShotTrack::Begin(ActionContext* context) {
    m_pContext = context;
    g_CameraManager.SetShot(m_Shot.GetString());
    if (m_bResetCamera != 0) g_CameraManager.ResetActiveCamera();
    return false;
}

void CameraFadeTrack::Reset() {
    // The fade and the shake last over several updates, so their default is 1; the other Resets in
    // this file set 0.
    m_bKeepNodeAlive = 1;
    m_bFadeOut = 1;
    m_fSeconds = 0.5f;
}

bool CameraFadeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    g_CameraManager.SetScreenFade(m_fSeconds, m_bFadeOut != 0 ? CameraManager::FADE_COVERED : CameraManager::FADE_CLEAR,
                                  false);
    return true;
}

// Stays active until the fade is either covered or clear. The status belongs to the manager, so a
// fade started elsewhere in the meantime holds this track too.
bool CameraFadeTrack::Update(float) { return g_CameraManager.GetScreenFadeStatus() == CameraManager::FADE_RUNNING; }

void CameraSetLimitTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fPitchMin = -20.0f;
    m_fPitchMax = 20.0f;
    m_fYawMin = -45.0f;
    m_fYawMax = 45.0f;
    m_Direction[0] = m_Direction[1] = m_Direction[2] = 0.0f;
    m_bReversePropFacing = 0;
    m_bFollowsVehicle = false;
}

// Sets the shared rotation limit around a direction. Begin calls it once and Update again while
// the ped is in a vehicle, so it must stay cheap to repeat and give the same result for the same
// direction.
void CameraSetLimitTrack::Apply(const CVector& given) {
    CameraRotationLimit& limit = g_CameraManager.m_RotationLimit;
    // A negative maximum for pitch or yaw is how the data asks for no limit at all. The negated
    // test sends a NaN the same way.
    if (!(m_fPitchMax >= 0.0f && m_fYawMax >= 0.0f)) {
        limit.SetEnabled(false);
        limit.SetEntity(nullptr);
        return;
    }
    // A direction shorter than 0.001 cannot give a heading, so the camera's present forward is
    // used. Reset's zero direction therefore centres the limit on wherever the camera is looking
    // when Apply runs.
    const CVector direction = given.Magnitude() < 0.001f ? g_CameraManager.GetForward() : given;
    limit.SetLimit(m_fPitchMin * kLimitDegrees, m_fPitchMax * kLimitDegrees, m_fYawMin * kLimitDegrees,
                   m_fYawMax * kLimitDegrees, direction);
}

bool CameraSetLimitTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bFollowsVehicle = false;
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return true;
    CVector direction(m_Direction[0], m_Direction[1], m_Direction[2]);
    // The reverse of a used prop's facing needs the ped's prop use, which is
    // not built yet; such a limit takes its stored direction.
    if (const CVehicle* vehicle = AnchorVehicle(ped)) {
        // The vehicle's facing replaces the stored direction, and the flag tells End that this
        // limit must be taken down with the track.
        direction = vehicle->GetForwardVector();
        m_bFollowsVehicle = true;
    }
    Apply(direction);
    return true;
}

bool CameraSetLimitTrack::Update(float) {
    const CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    // The vehicle turns, so the limit is set again on each update to turn with it. On foot nothing
    // is applied here and the limit from Begin stands.
    if (const CVehicle* vehicle = AnchorVehicle(ped)) Apply(vehicle->GetForwardVector());
    return true;
}

bool CameraSetLimitTrack::End() {
    // A limit tied to a vehicle in Begin goes when the track ends. One with a fixed direction is
    // left in force after it, until something else changes it.
    if (m_bFollowsVehicle) {
        g_CameraManager.m_RotationLimit.SetEnabled(false);
        g_CameraManager.m_RotationLimit.SetEntity(nullptr);
    }
    return true;
}

void CameraSetSafeZoneTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fDuration = 1.0f;
    m_fDistance = 3.0f;
    m_bMirror = 1;
    m_Direction[0] = 0.0f;
    m_Direction[1] = 1.0f;
    m_Direction[2] = 0.0f;
    m_fPitchRange = 30.0f;
    m_fYawRange = 45.0f;
}

bool CameraSetSafeZoneTrack::Begin(ActionContext*) {
    // The safe zone belongs to the follow controller; without one the settings are dropped and the
    // track still succeeds.
    if (FollowCameraController3* follow = g_CameraManager.GetFollowController()) {
        follow->SetSafeZone(m_fDuration, m_fDistance, m_bMirror != 0,
                            CVector(m_Direction[0], m_Direction[1], m_Direction[2]), m_fPitchRange * kLimitDegrees,
                            m_fYawRange * kLimitDegrees);
    }
    return true;
}

void CameraSetStartPointPullbackTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fDuration = 1.0f;
    m_fAmount = 0.5f;
    m_bRoundTrip = 1;
}

bool CameraSetStartPointPullbackTrack::Begin(ActionContext*) {
    if (FollowCameraController3* follow = g_CameraManager.GetFollowController())
        follow->SetStartPointPullback(m_fDuration, m_fAmount, m_bRoundTrip != 0);
    return true;
}

void CameraShakeTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bOwnOffset = 1;
    m_fFrequency = 20.0f;
    m_fPhase = 0.0f;
    m_fRampIn = 0.1f;
    m_fRampOut = 0.3f;
    m_fVariation = 0.05f;
    m_fClip = 1.0f;
    for (int i = 0; i < 3; ++i) {
        m_Position[i] = 0.1f;
        m_Rotation[i] = 5.0f;
    }
    m_StartMs = m_RampStartMs = 0;
    m_bRampingIn = false;
}

bool CameraShakeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bRampingIn = true;
    // Two clocks start together. m_StartMs stays put so the wave runs on without a jump, while
    // m_RampStartMs is moved when the ramp-out begins.
    m_StartMs = m_RampStartMs = CTimer::m_snTimeInMilliseconds;
    if (m_bOwnOffset != 0) g_CameraManager.m_CameraOffset.SetEnabled(true);
    return true;
}

// Gives the shake's signed strength: ramp times sine wave times a small random factor. It also
// switches from ramp-in to ramp-out, so it changes the track and is meant to run once per update.
float CameraShakeTrack::Strength(uint32_t now) {
    // Without an end time (-1) the ramp-out starts at once.
    const float rampOutAt = float(m_RampStartMs) + 1000.0f * m_fTimeEnd - 1000.0f * m_fRampOut;
    // Begun at 10000 ms with an end time of 2 s and a ramp-out of 0.3 s, the switch comes just
    // after 11700 ms. It happens once, because the flag guards the moved start time from being
    // used for a new switch time.
    if (m_bRampingIn && float(now) > rampOutAt) {
        m_bRampingIn = false;
        m_RampStartMs = now;
    }
    const float span = 1000.0f * (m_bRampingIn ? m_fRampIn : m_fRampOut);
    const float elapsed = float(now - m_RampStartMs);
    // A ramp of no length is already complete.
    float t = span > 0.0f ? std::clamp(elapsed / span, 0.0f, 1.0f) : 1.0f;
    // The ramp-out falls from full strength, whatever the ramp-in had reached. Halfway through a
    // 0.3 s ramp-out, at 150 ms, t is 0.5.
    if (!m_bRampingIn) t = 1.0f - t;
    constexpr float kPi = 3.14159265f;
    // The phase is in degrees and the frequency in cycles per second, with 0.001 turning
    // milliseconds into seconds. At 20 a full swing takes 50 ms.
    float s = std::sin(m_fPhase * kPi / 180.0f + 2.0f * kPi * m_fFrequency * float(now - m_StartMs) * 0.001f);
    // Clipping squares the wave off: with a clip of 0.5 a sine of 0.6 becomes 1, while 0.4 stays
    // 0.4. At 1 it would change nothing and is skipped.
    if (m_fClip != 1.0f) {
        if (s < -m_fClip) s = -1.0f;
        else if (s > m_fClip) s = 1.0f;
    }
    // A variation of 0.05 scales the result by 0.95 to 1.05, drawn anew on each call.
    return t * s * (1.0f + CGeneral::GetRandomNumberInRange(-m_fVariation, m_fVariation));
}

bool CameraShakeTrack::Update(float) {
    // One strength serves both vectors, so position and rotation swing together and share the same
    // random factor.
    const float k = Strength(CTimer::m_snTimeInMilliseconds);
    const CVector position = CVector(m_Position[0], m_Position[1], m_Position[2]) * k;
    const CVector rotation = CVector(m_Rotation[0], m_Rotation[1], m_Rotation[2]) * k;
    CCameraOffset& offset = g_CameraManager.m_CameraOffset;
    // A shake with its own offset overwrites what is there. Otherwise it adds to the present
    // offset, and neither Begin nor End touches the enabled state, which is then left to whoever
    // owns it.
    if (m_bOwnOffset != 0) {
        offset.SetPositionOffset(position);
        offset.SetRotationOffset(rotation);
    } else {
        offset.AddPositionOffset(position);
        offset.AddRotationOffset(rotation);
    }
    return true;
}

bool CameraShakeTrack::End() {
    if (m_bOwnOffset != 0) g_CameraManager.m_CameraOffset.SetEnabled(false);
    return true;
}

const StoredLayout OffsetCameraMirror180Track::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName OffsetCameraMirror180Track::m_MembersClassName("OffsetCameraMirror180Track");

namespace {

constexpr int kOffsetCamera = 13;

// The offset camera while it is current and the context's ped is the player.
OffsetCameraController* PlayersOffsetCamera(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    // The type is tested before the controller is fetched, since the controller may exist while
    // another camera is current.
    if (ped == nullptr || ped != FindPlayerPed() || g_CameraManager.m_CurrentCameraType != kOffsetCamera) return nullptr;
    return dynamic_cast<OffsetCameraController*>(g_CameraManager.GetController(kOffsetCamera));
}

}  // namespace

bool OffsetCameraMirror180Track::Begin(ActionContext* context) {
    m_pContext = context;
    if (OffsetCameraController* camera = PlayersOffsetCamera(context)) camera->Mirror180();
    return true;
}

bool OffsetCameraMirror180Track::Update(float) {
    const OffsetCameraController* camera = PlayersOffsetCamera(m_pContext);
    // Ends when the mirroring is over, and also as soon as the offset camera stops being current
    // or the ped is no longer the player.
    return camera != nullptr && camera->IsMirroring();
}

const StoredField kCameraFreezeFields[] = {AT_STORED_FIELD(CameraFreezeTrack, m_nUnused, 24, S32)};
AT_TRACK_LAYOUT(CameraFreezeTrack, kCameraFreezeFields);
ActionTreeName CameraFreezeTrack::m_MembersClassName("CameraFreezeTrack");

// Holds the view by giving the script camera a path of one point at the present position and a
// look-at point straight ahead. The path is found again by name, so repeated freezes share one.
bool CameraFreezeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    static const char kFreezePath[] = "FreezePath";
    Path* path = PathManager::GetPath(kFreezePath);
    if (path == nullptr) {
        path = new Path;
        if (path != nullptr) path->SetName(kFreezePath);
    }
    // Both are read before the script camera is activated below, so they describe the view to be
    // held and not the new camera's.
    const CVector position = g_CameraManager.GetPosition();
    const CVector lookAt = position + g_CameraManager.GetForward();
    if (path != nullptr) {
        // A reused path still has the point of the last freeze, which must go or the camera would
        // have two.
        path->RemoveAllPoints();
        WorldPathPoint point;
        point.m_vecPosition = position;
        path->PushPointBack(point);
    }
    auto* script = dynamic_cast<ScriptCameraController*>(g_CameraManager.ActivateGet(CAMERA_SCRIPT));
    if (script == nullptr) return false;
    if (path != nullptr) {
        script->SetScriptPath(path, 1);
    } else {
        // No path slot is free: the camera holds the one point all the same.
        script->SetScriptPathPoints(&position, 1, 1);
    }
    script->SetLookAtPoint(&lookAt, 1);
    return false;
}

const StoredField kParametricReadFields[] = {AT_STORED_FIELD(ParametricReadTrack, m_bFirst, 24, S32)};
AT_TRACK_LAYOUT(ParametricReadTrack, kParametricReadFields);
// Chained to the ParametricReadTrack layout and not to Track's, so the stored m_bFirst is
// inherited.
const StoredLayout HeadtrackGetParametricTrack::s_StoredLayout{&ParametricReadTrack::s_StoredLayout, nullptr, 0,
                                                              kStoredSize};
ActionTreeName HeadtrackGetParametricTrack::m_MembersClassName("HeadtrackGetParametricTrack");

// Just keeps the context; the derived tracks do the reading in Update, so the value follows its
// source while they run.
bool ParametricReadTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// Without a ped the value becomes 0.5. Otherwise m_bFirst picks entry 0 of the ped's pair, or
// entry 1 when it is zero.
bool HeadtrackGetParametricTrack::Update(float) {
    if (m_pContext == nullptr || m_pContext->m_pParametricValue == nullptr) return true;
    const CPed* ped = conditionpeds::Ped(m_pContext);
    *m_pContext->m_pParametricValue = ped == nullptr ? 0.5f : ped->m_afHeadTrackParametric[m_bFirst != 0 ? 0 : 1];
    return true;
}

const StoredLayout CameraGetParametricTrack::s_StoredLayout{&ParametricReadTrack::s_StoredLayout, nullptr, 0,
                                                           kStoredSize};
ActionTreeName CameraGetParametricTrack::m_MembersClassName("CameraGetParametricTrack");

bool CameraGetParametricTrack::Update(float) {
    const OffsetCameraController* camera = PlayersOffsetCamera(m_pContext);
    // Unlike the head track version, this leaves the value as it was when there is no camera to
    // read, with no 0.5 put in its place.
    if (camera != nullptr && m_pContext->m_pParametricValue != nullptr)
        *m_pContext->m_pParametricValue = camera->GetParametric(m_bFirst != 0);
    return true;
}
