/*
 * Points the conversation camera at a shot, or switches between it and the follow camera. Both
 * tracks do their work in Begin: they look up the named shot and group, fill a ConvCamParams and
 * pass it to SetConvShot on the shared g_pConvCam, while mode, borders and the enabled flag go
 * through g_CameraManager. DialogShotTrack takes its entities from the node's ped and falls back
 * to the follow camera on a refusal. CinematicTrack takes them from the running conversation and
 * switches the camera mode before it sends a shot.
 */
#include "game/actiontree/tracks/ConversationCameraTracks.h"

#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/ConvCamCtrl.h"
#include "game/hud/ConversationSystem.h"
#include "game/peds/Ped.h"

namespace {

// Offsets are positions in the stored record, with a string taking one 4-byte slot there.
// m_pContext is set at run time and stays out of the table.
const StoredField kDialogShotFields[] = {
    AT_STORED_FIELD(DialogShotTrack, m_Shot, 0x18, String),
    AT_STORED_FIELD(DialogShotTrack, m_Group, 0x1C, String),
    AT_STORED_FIELD(DialogShotTrack, m_nShotTime, 0x20, S32),
    AT_STORED_FIELD(DialogShotTrack, m_bSmooth, 0x24, S32),
    AT_STORED_FIELD(DialogShotTrack, m_bDrift, 0x28, S32),
    AT_STORED_FIELD(DialogShotTrack, m_bUseContextPed, 0x2C, S32),
    AT_STORED_FIELD(DialogShotTrack, m_bBlend, 0x30, S32),
    AT_STORED_FIELD(DialogShotTrack, m_bCheckCollision, 0x34, S32),
    AT_STORED_FIELD(DialogShotTrack, m_bLock, 0x38, S32),
};
const StoredField kCinematicFields[] = {
    AT_STORED_FIELD(CinematicTrack, m_bToConversationCamera, 0x18, S32),
    AT_STORED_FIELD(CinematicTrack, m_bBackToFollow, 0x1C, S32),
    AT_STORED_FIELD(CinematicTrack, m_bBars, 0x20, S32),
    AT_STORED_FIELD(CinematicTrack, m_bSetShot, 0x24, S32),
    AT_STORED_FIELD(CinematicTrack, m_Shot, 0x28, String),
    AT_STORED_FIELD(CinematicTrack, m_Group, 0x2C, String),
    AT_STORED_FIELD(CinematicTrack, m_nFirst, 0x30, S32),
    AT_STORED_FIELD(CinematicTrack, m_nSecond, 0x34, S32),
    AT_STORED_FIELD(CinematicTrack, m_nShotTime, 0x38, S32),
};

// A null and a zero-length string both count as no name.
bool ShotNamed(const ActionTreeString& s) { return s.GetString() != nullptr && s.GetString()[0] != '\0'; }

const CinematicShotGroupButes* ShotGroupOf(const ActionTreeString& s) {
    return ShotNamed(s) ? ConvCamCtrl::HelperGetShotGroup(s.GetString()) : nullptr;
}

// During a blend either end counts, so a camera still leaving or just entering the conversation
// view passes.
bool ConversationCameraInUse() {
    if (g_CameraManager.m_CurrentCameraType == CAMERA_CONVERSATION) return true;
    return g_CamBlendInfo.IsBlending() &&
           (g_CamBlendInfo.GetCam(0) == CAMERA_CONVERSATION || g_CamBlendInfo.GetCam(1) == CAMERA_CONVERSATION);
}

}  // namespace

AT_TRACK_LAYOUT(DialogShotTrack, kDialogShotFields);
AT_TRACK_LAYOUT(CinematicTrack, kCinematicFields);
ActionTreeName DialogShotTrack::m_MembersClassName("DialogShotTrack");
ActionTreeName CinematicTrack::m_MembersClassName("CinematicTrack");

// Guards against a null name only; any other text goes to the lookup.
const CinematicShotButes* CinematicTrack::GetShot(const char* name) {
    return name != nullptr ? ConvCamCtrl::HelperGetShot(name) : nullptr;
}

void DialogShotTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nShotTime = 1000;
    m_bSmooth = 1;
    m_bDrift = 0;
    m_bUseContextPed = 0;
    m_bBlend = 1;
    m_bCheckCollision = 1;
    m_bLock = 0;
}

// Without a shot name the track only adjusts a conversation camera already in use; otherwise it
// leaves the camera alone. A name with no record still goes on, with a null m_pShot.
bool DialogShotTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (!ShotNamed(m_Shot) && !ConversationCameraInUse()) return false;
    if (g_pConvCam == nullptr) return false;
    ConvCamParams params;
    params.m_BlendMs = m_nShotTime;
    params.m_bSmooth = m_bSmooth != 0;
    params.m_bDrift = m_bDrift != 0;
    params.m_bCheckCollision = m_bCheckCollision != 0;
    params.m_pShot = CinematicTrack::GetShot(m_Shot.GetString());
    params.m_pGroup = ShotGroupOf(m_Group);
    // Entities are filled in on request, or when a found shot starts an inactive camera. Otherwise
    // the params keep their defaults.
    if (m_bUseContextPed != 0 || (!g_pConvCam->IsActive() && params.m_pShot != nullptr)) {
        CPed* ped = conditionpeds::Ped(context);
        CEntity* other = ped != nullptr ? ped->GetTarget() : nullptr;
        if (other == nullptr && ped != nullptr) other = conditionpeds::BestTarget(*ped);
        // With no target at all the ped fills both places, so the second entity is null only when
        // the ped is.
        if (other == nullptr) other = ped;
        params.m_pEntity0 = ped;
        params.m_pEntity1 = other;
    }
    // The lock flag works both ways: without a shot it releases the camera manager before the
    // call, with one it freezes it, but only after the shot was accepted.
    if (m_bLock != 0 && params.m_pShot == nullptr) g_CameraManager.m_bEnabled = true;
    if (!g_pConvCam->SetConvShot(params, true, m_bBlend != 0, true)) {
        // Refused: the follow camera takes over where the camera stands.
        g_CameraManager.m_bEnabled = true;
        g_CameraManager.SetControlMode(CAMERA_FOLLOW, 0, true, nullptr, CameraManager::CHANGE_SCRIPTED);
        g_CameraManager.ResetActiveCameraToPosition(g_CameraManager.GetPosition(), false);
        return false;
    }
    if (m_bLock != 0 && params.m_pShot != nullptr) g_CameraManager.m_bEnabled = false;
    return true;
}

// The two names are left as they are; only numbers and flags return to their defaults.
void CinematicTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bToConversationCamera = 0;
    m_bBackToFollow = 0;
    m_bBars = 0;
    m_bSetShot = 1;
    m_nFirst = 0;
    m_nSecond = 1;
    m_nShotTime = 0;
}

// Switching to the conversation camera wins if both switch flags are set. The shot below is
// independent of either switch.
bool CinematicTrack::Begin(ActionContext*) {
    const CinematicShotGroupButes* group = ShotGroupOf(m_Group);
    if (m_bToConversationCamera != 0) {
        g_CameraManager.SetBorderMode(m_bBars != 0);
        g_CameraManager.SetControlMode(CAMERA_CONVERSATION, 0, false, nullptr, CameraManager::CHANGE_SCRIPTED);
        // The group is handed over alone first, so it takes effect even when m_bSetShot is 0.
        if (g_pConvCam != nullptr && group != nullptr) {
            ConvCamParams take;
            take.m_pGroup = group;
            g_pConvCam->SetConvShot(take, false, true, false);
        }
    } else if (m_bBackToFollow != 0) {
        g_CameraManager.SetControlMode(CAMERA_FOLLOW, 0, false, nullptr, CameraManager::CHANGE_SCRIPTED);
        g_CameraManager.SetBorderMode(false);
    }
    if (m_bSetShot != 0 && g_pConvCam != nullptr) {
        ConvCamParams params;
        // m_nFirst and m_nSecond are participant indices in the conversation, 0 and 1 by default.
        params.m_pEntity0 = g_ConversationSystem.GetPed(m_nFirst);
        params.m_pEntity1 = g_ConversationSystem.GetPed(m_nSecond);
        params.m_BlendMs = m_nShotTime;
        params.m_bSmooth = true;
        params.m_bDrift = false;
        params.m_bCheckCollision = true;
        params.m_pShot = GetShot(m_Shot.GetString());
        params.m_pGroup = group;
        g_pConvCam->SetConvShot(params, false, true, false);
    }
    return true;
}
