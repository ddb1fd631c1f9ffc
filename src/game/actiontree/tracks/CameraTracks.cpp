#include "game/actiontree/tracks/CameraTracks.h"

#include <cmath>

#include "engine/actiontree/ActionContext.h"
#include "game/camera/CameraManager.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"

namespace {

const StoredField kCameraSetFields[] = {
    AT_STORED_FIELD(SetCameraTrack, m_Type, 24, S32),
    AT_STORED_FIELD(SetCameraTrack, m_fBlendSeconds, 28, F32),
    AT_STORED_FIELD(SetCameraTrack, m_bReset, 32, S32),
};
const StoredField kCameraLockFields[] = {AT_STORED_FIELD(CameraLockTrack, m_bLock, 24, S32)};
const StoredField kCameraShotFields[] = {AT_STORED_FIELD(CameraShotTrack, m_Shot, 24, String)};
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

// Seconds from data as whole milliseconds, held to an int's range.
int BlendMs(float seconds) {
    const float ms = 1000.0f * seconds;
    if (!(ms > -2147483648.0f)) return 0;
    if (ms >= 2147483647.0f) return 2147483647;
    return static_cast<int>(ms);
}

CPed* ContextPed(ActionContext* context) { return context != nullptr ? context->m_Ped.Get() : nullptr; }

// The vehicle the owner is anchored to (flag 94 while he sits in one), or
// null.
CVehicle* AnchorVehicle(const CPed* ped) {
    if (ped == nullptr || !ped->m_PedFlags.Get(94)) return nullptr;
    return ped->m_pMyVehicle.Get();
}

constexpr float kLimitDegrees = 3.14159265f / 180.0f;

}  // namespace

AT_TRACK_LAYOUT(SetCameraTrack, kCameraSetFields);
AT_TRACK_LAYOUT(CameraLockTrack, kCameraLockFields);
AT_TRACK_LAYOUT(CameraShotTrack, kCameraShotFields);
AT_TRACK_LAYOUT(CameraFadeTrack, kCameraFadeFields);
AT_TRACK_LAYOUT(CameraSetLimitTrack, kCameraSetLimitFields);
const StoredLayout CameraSetDesiredActiveTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName CameraSetDesiredActiveTrack::m_MembersClassName("CameraSetDesiredActiveTrack");
ActionTreeName SetCameraTrack::m_MembersClassName("SetCameraTrack");
ActionTreeName CameraLockTrack::m_MembersClassName("CameraLockTrack");
ActionTreeName CameraShotTrack::m_MembersClassName("CameraShotTrack");
ActionTreeName CameraFadeTrack::m_MembersClassName("CameraFadeTrack");
ActionTreeName CameraSetLimitTrack::m_MembersClassName("CameraSetLimitTrack");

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
    const CPed* ped = ContextPed(context);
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
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
    return true;
}

void CameraShotTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Shot.SetString(nullptr);
}

bool CameraShotTrack::Begin(ActionContext*) {
    g_CameraManager.ResetActiveCamera();
    g_CameraManager.SetShot(m_Shot.GetString());
    return true;
}

void CameraFadeTrack::Reset() {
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

void CameraSetLimitTrack::Apply(const CVector& given) {
    CameraRotationLimit& limit = g_CameraManager.m_RotationLimit;
    if (!(m_fPitchMax >= 0.0f && m_fYawMax >= 0.0f)) {
        limit.SetEnabled(false);
        limit.SetEntity(nullptr);
        return;
    }
    const CVector direction = given.Magnitude() < 0.001f ? g_CameraManager.GetForward() : given;
    limit.SetLimit(m_fPitchMin * kLimitDegrees, m_fPitchMax * kLimitDegrees, m_fYawMin * kLimitDegrees,
                   m_fYawMax * kLimitDegrees, direction);
}

bool CameraSetLimitTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bFollowsVehicle = false;
    const CPed* ped = ContextPed(context);
    if (ped == nullptr) return true;
    CVector direction(m_Direction[0], m_Direction[1], m_Direction[2]);
    // The reverse of a used prop's facing needs the ped's prop use, which is
    // not built yet; such a limit takes its stored direction.
    if (const CVehicle* vehicle = AnchorVehicle(ped)) {
        direction = vehicle->GetForwardVector();
        m_bFollowsVehicle = true;
    }
    Apply(direction);
    return true;
}

bool CameraSetLimitTrack::Update(float) {
    const CPed* ped = ContextPed(m_pContext);
    if (ped == nullptr) return false;
    if (const CVehicle* vehicle = AnchorVehicle(ped)) Apply(vehicle->GetForwardVector());
    return true;
}

bool CameraSetLimitTrack::End() {
    if (m_bFollowsVehicle) {
        g_CameraManager.m_RotationLimit.SetEnabled(false);
        g_CameraManager.m_RotationLimit.SetEntity(nullptr);
    }
    return true;
}
