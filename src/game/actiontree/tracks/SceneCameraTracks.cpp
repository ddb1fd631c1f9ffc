// The scene tracks that fly the script and cutscene cameras: a fixed view
// the player may look around from, an authored path, a key file's flight,
// a look at the player, and the area transitions' fade set-up.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/FileMgr.h"
#include "base/General.h"
#include "base/Matrix.h"
#include "base/SayOnce.h"
#include "base/Trace.h"
#include "base/Vector.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/ConversationLayoutTracks.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/PathManager.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/CutsceneCameraController.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/camera/controllers/ScriptCameraController.h"
#include "game/core/PlayerProgress.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr float kSceneDegToRad = 3.14159265358979f / 180.0f;
// A track's frame field holds either one of these two negative values or a vehicle's model index.
constexpr int kSceneFrameWorld = -1;
constexpr int kSceneFramePlayer = -2;
// Blend of the follow camera taking over again.
constexpr int kSceneBlendBackMs = 1000;
constexpr float kScenePathSpeed = 1.2f;
// A key file is a few hundred lines of text.
constexpr int kSceneMaxKeyFileBytes = 256 * 1024;
// The player the scripts' cameras look at (type 3: the handle is ignored).
constexpr unsigned kScenePlayerHandle = 0;
constexpr int kScenePlayerType = 3;

bool SceneNisRunning() { return ObjectivePeds().IsNISRunning(); }

// Null when the manager's controller is not a script camera, so callers test the result before
// using it.
ScriptCameraController* SceneScriptCamera() {
    return dynamic_cast<ScriptCameraController*>(g_CameraManager.ActivateGet(CAMERA_SCRIPT));
}

// Input goes off under the scripts' switch, which SceneGiveControlBack turns on again; a scene
// that takes control needs something to give it back.
void SceneTakeControl(bool bars) {
    PlayerProgress().MakePlayerSafe(false);
    g_UserInputManager.SetInputEnabledFromScripts(false);
    g_CameraManager.SetBorderMode(bars);
}

void SceneGiveControlBack(bool blend) {
    g_CameraManager.SetBorderMode(false);
    g_CameraManager.SetControlMode(CAMERA_FOLLOW, blend ? kSceneBlendBackMs : 0, false, nullptr,
                                   CameraManager::CHANGE_ORDINARY);
    g_UserInputManager.SetInputEnabledFromScripts(true);
}

// A name the track hands to a path under the disc's "Cuts" folder: a plain
// file name, never a way out of the folder.
bool SceneCutsFileName(const char* name) {
    // The length limit keeps the built path inside Begin's 64-byte buffer: 5 characters for
    // "Cuts/", 48 for the name, 4 for ".DAT" and the terminator make 58.
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > 48) return false;
    if (std::strstr(name, "..") != nullptr) return false;
    // The cast to unsigned keeps bytes above 0x7F from comparing as negative and being refused as
    // control characters.
    for (const char* c = name; *c != '\0'; ++c)
        if (*c == '/' || *c == '\\' || *c == ':' || static_cast<unsigned char>(*c) < 0x20) return false;
    return true;
}

}  // namespace

// ---- CameraXYZ

void CameraXYZTrack::LookAxis(float input, float& speed, float& angle, float lo, float hi) {
    // A released stick stops at once when the view already turns slowly.
    if (input == 0.0f && std::fabs(input - speed) < 0.1f) speed = input;
    // The speed closes 60 percent of its gap to the input on each call, without regard to the time
    // step: from rest with an input of 1 it goes 0.6, 0.84, 0.936.
    speed += 0.6f * (input - speed);
    if (speed != 0.0f) angle += speed;
    // The limits are in radians, converted by Begin, and lo must not be above hi, as std::clamp
    // requires. Clamping comes before wrapping so that the limits apply to the angle as it was
    // accumulated.
    angle = std::clamp(angle, lo, hi);
    angle = CGeneral::LimitRadianAngle(angle);
}

namespace {

// The frame a CameraXYZ track's points are given in: the world, the
// followed ped, or the followed ped's vehicle of the model (turned only
// about the vertical).
CMatrix SceneXYZFrame(int frame) {
    // The failure paths below return this identity matrix, so the track's points are then read as
    // world coordinates.
    CMatrix m;
    m.SetUnity();
    if (frame == kSceneFrameWorld) return m;
    // The camera's follow target comes first; the player stands in only when that target is not a
    // ped.
    CPed* ped = GetEntityAsPed(g_CameraManager.GetFollowTarget());
    if (ped == nullptr) ped = FindPlayerPed();
    if (ped == nullptr) return m;
    if (frame == kSceneFramePlayer) {
        if (ped->GetMatrix() != nullptr) m = *ped->GetMatrix();
        return m;
    }
    CVehicle* vehicle = ped->GetMyVehicle();
    // The vehicle must be of the very model the points were written for, since they are offsets
    // from that model.
    if (vehicle == nullptr || vehicle->m_nModelIndex != frame || vehicle->GetMatrix() == nullptr) return m;
    m.SetRotateZ(vehicle->GetHeading());
    m.pos = vehicle->GetMatrix()->pos;
    return m;
}

}  // namespace

// Works out the two world points in three steps: choose the base points, turn the look-at point by
// the player's yaw and pitch, then carry both out of the track's frame. The turn comes before the
// frame is applied, so the yaw is about the frame's own vertical axis.
static void SceneXYZPoints(const CameraXYZTrack& t, CVector& position, CVector& lookAt) {
    if (t.m_nFromCurrentCamera != 0) {
        position = g_CameraManager.GetPosition();
        lookAt = position + g_CameraManager.GetForward();
    } else {
        position = CVector(t.m_fPositionX, t.m_fPositionY, t.m_fPositionZ);
        lookAt = CVector(t.m_fLookAtX, t.m_fLookAtY, t.m_fLookAtZ);
    }
    if (t.m_nLookAround != 0 && (t.m_fYaw != 0.0f || t.m_fPitch != 0.0f)) {
        // Looking around turns the view about the camera, in the frame.
        CVector d = lookAt - position;
        // The view direction is split into heading, pitch and length, turned, and rebuilt at the
        // same length. A look-at point 10 units along +y has a heading of 90 degrees; a further
        // yaw of 90 degrees puts it 10 units along -x.
        const float flat = std::sqrt(d.x * d.x + d.y * d.y);
        const float len = d.Magnitude();
        const float heading = std::atan2(d.y, d.x) + t.m_fYaw;
        // 1.55 radians is just under 89 degrees, which keeps the view short of vertical, where the
        // heading would lose its meaning.
        const float pitch = std::clamp(std::atan2(d.z, flat) + t.m_fPitch, -1.55f, 1.55f);
        d = CVector(std::cos(heading) * std::cos(pitch), std::sin(heading) * std::cos(pitch), std::sin(pitch)) * len;
        lookAt = position + d;
    }
    // Points read from the live camera are already in world space, and applying the frame would
    // move them a second time.
    if (t.m_nFromCurrentCamera != 0) return;
    const CMatrix frame = SceneXYZFrame(t.m_nFrame);
    position = frame.pos + Multiply3x3(frame, position);
    lookAt = frame.pos + Multiply3x3(frame, lookAt);
}

namespace {

void SceneXYZApply(CameraXYZTrack& t, bool blend) {
    ScriptCameraController* camera = SceneScriptCamera();
    if (camera == nullptr) return;
    // Stays 0 unless the track asks for the follow camera's field of view and that controller
    // exists.
    float fov = 0.0f;
    if (t.m_nFollowFov != 0) {
        const FollowCameraController3* follow = g_CameraManager.GetFollowController();
        if (follow != nullptr) fov = follow->GetIdealFOV();
    }
    camera->SetFov(fov);
    CVector position, lookAt;
    SceneXYZPoints(t, position, lookAt);
    camera->SetXYZ(position, lookAt, blend, false);
}

}  // namespace

bool CameraXYZTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // The limits are converted in place, so the fields must hold degrees when Begin runs: 90
    // becomes about 1.571.
    m_fYawMin *= kSceneDegToRad;
    m_fYawMax *= kSceneDegToRad;
    m_fPitchMin *= kSceneDegToRad;
    m_fPitchMax *= kSceneDegToRad;
    m_fYaw = m_fYawSpeed = m_fPitch = m_fPitchSpeed = 0.0f;
    // While a NIS runs, control is left alone both here and in End.
    if (m_nTakeControl != 0 && !SceneNisRunning()) SceneTakeControl(m_nWideScreen != 0);
    SceneXYZApply(*this, m_nBlendIn != 0);
    // The view a player looks around from is where the track began.
    if (m_nFromCurrentCamera != 0) {
        // Without this freeze, each Update would start from the view it had already turned and add
        // the whole yaw and pitch again.
        const CVector position = g_CameraManager.GetPosition();
        const CVector ahead = position + g_CameraManager.GetForward();
        m_fPositionX = position.x, m_fPositionY = position.y, m_fPositionZ = position.z;
        m_fLookAtX = ahead.x, m_fLookAtY = ahead.y, m_fLookAtZ = ahead.z;
        // The stored points are now world coordinates, so the flag is cleared and the frame set to
        // world to match them.
        m_nFromCurrentCamera = 0;
        m_nFrame = kSceneFrameWorld;
    }
    return true;
}

bool CameraXYZTrack::Update(float) {
    if (m_nLookAround == 0) return true;
    const float yawInput = Platform_GetUserInputStateByName("RIGHT_ANALOG_X", 0) * kYawSensitivity;
    const float pitchInput = Platform_GetUserInputStateByName("RIGHT_ANALOG_Y", 0) * kPitchSensitivity;
    LookAxis(yawInput, m_fYawSpeed, m_fYaw, m_fYawMin, m_fYawMax);
    LookAxis(pitchInput, m_fPitchSpeed, m_fPitch, m_fPitchMin, m_fPitchMax);
    // No blend here: the view follows the stick on every step, and only the first placement in
    // Begin may blend.
    SceneXYZApply(*this, false);
    return true;
}

bool CameraXYZTrack::End() {
    if (m_nGiveControlBack != 0 && !SceneNisRunning()) SceneGiveControlBack(m_nBlendBack != 0);
    return true;
}

// ---- CameraPath

bool CameraPathTrack::Begin(ActionContext*) {
    // Without this flag the whole track does nothing at the start, so neither the path nor the
    // look-at point is set.
    if (m_nTakeControl == 0) return true;
    PlayerProgress().MakePlayerSafe(false);
    g_UserInputManager.SetInputEnabledFromScripts(false);
    ScriptCameraController* camera = SceneScriptCamera();
    if (camera != nullptr) {
        const char* name = m_sPathName.GetString();
        const Path* path = name != nullptr ? PathManager::GetPath(name) : nullptr;
        // An unknown path name skips only this call; the speeds and the look-at point are set all
        // the same.
        if (path != nullptr) camera->SetScriptPath(path, 1);
        camera->SetScriptMaxSpeed(kScenePathSpeed);
        camera->SetScriptAcceleration(1.0f);
        camera->SetScriptDeceleration(1.0f);
        CVector lookAt(0.0f, 0.0f, 0.0f);
        const char* listName = m_sLookAtList.GetString();
        PointList* list = listName != nullptr ? g_PointListManager.GetPointList(listName) : nullptr;
        WorldPoint* first = list != nullptr ? list->Begin() : nullptr;
        // Only the list's first point is used. A missing or empty list leaves the look-at point at
        // the world origin.
        if (first != nullptr) lookAt = first->m_vecPosition;
        camera->SetLookAtPoint(&lookAt, 1);
    }
    g_CameraManager.SetBorderMode(true);
    return true;
}

bool CameraPathTrack::End() {
    // Control comes back whether or not this track took it, always with the blend and without the
    // NIS test that CameraXYZ makes.
    if (m_nGiveControlBack != 0) SceneGiveControlBack(true);
    return true;
}

// ---- CameraCutscenePath

bool CameraCutscenePathTrack::Begin(ActionContext*) {
    // Cleared first, so every early return below leaves a track whose Update ends at once and
    // whose End restores nothing.
    m_bStarted = false;
    const char* name = m_sCameraFile.GetString();
    if (m_nStart == 0 || name == nullptr || name[0] == '\0') return true;
    if (g_CutsceneCameraController == nullptr) return true;
    if (!SceneCutsFileName(name)) {
        static std::atomic<bool> s_said{false};
        SayOnce(s_said, "camera path track: a key file name that is not a plain file name is refused");
        return true;
    }
    char file[64];
    std::snprintf(file, sizeof file, "Cuts/%s.DAT", name);
    const int handle = CFileMgr::OpenFile(file, "rb");
    if (handle <= 0) {
        // Without its keys the flight is skipped and the player keeps control.
        std::fprintf(stderr, "camera path track: %s: %s\n", file, CFileMgr::OpenFailure(file).c_str());
        return true;
    }
    const int size = CFileMgr::GetFileSize(handle);
    std::string text;
    // The size is checked before the buffer is allocated. A short read empties the text, so an
    // empty, oversized or partly read file ends in the same message below.
    if (size > 0 && size <= kSceneMaxKeyFileBytes) {
        text.resize(static_cast<size_t>(size));
        if (CFileMgr::Read(handle, text.data(), size) != size) text.clear();
    }
    CFileMgr::CloseFile(handle);
    if (text.empty()) {
        std::fprintf(stderr, "camera path track: %s: empty, unreadable or larger than %d bytes\n", file,
                     kSceneMaxKeyFileBytes);
        return true;
    }
    const bool read = g_CutsceneCameraController->ParseSplineFloats(text.data(), text.size(), file);
    if (!read) return true;
    // Set only once the keys have been parsed. Up to here neither the camera, the input nor the
    // player has been touched, so a failed load needs no undoing.
    m_bStarted = true;
    g_CameraManager.SetControlMode(CAMERA_CUTSCENE, 0, true, nullptr, CameraManager::CHANGE_ORDINARY);
    g_CameraManager.SetBorderMode(true);
    g_UserInputManager.SetInputEnabledFromCutscene(false);
    PlayerProgress().MakePlayerSafe(true);
    if (m_nPlayerFields != 0) {
        if (CPed* player = FindPlayerPed()) {
            // End reverses both values when it gives control back: the first becomes 1 and the
            // second 0.
            player->m_nCutsceneWord = 0;
            player->m_nCameraFlightWord = 1;
        }
    }
    MARROWFEN_TRACE("CameraCutscenePathTrack::Start", file);
    return true;
}

bool CameraCutscenePathTrack::Update(float) {
    if (!m_bStarted || g_CutsceneCameraController == nullptr) return false;
    // A change that is only requested counts as well, so the track does not end before the manager
    // has acted on Begin's request. It does end once another camera has taken over.
    if (g_CameraManager.m_CurrentCameraType != CAMERA_CUTSCENE && g_CameraManager.m_DesiredChange.m_Type != CAMERA_CUTSCENE)
        return false;
    if (g_CutsceneCameraController->HasCutsceneFinished()) return false;
    if (m_nMovePlayer != 0) {
        CPed* player = FindPlayerPed();
        const CMatrix& cam = g_CutsceneCameraController->GetCamMatrix();
        // Puts the player one forward vector behind the camera, so the player travels with the
        // flight.
        if (player != nullptr) player->SetPosition(cam.pos - cam.forward);
    }
    // -1 means that the track sets no scene value; the exact comparison works because -1 is stored
    // exactly in a float.
    if (m_fControllerValue != -1.0f) {
        if (CameraController* current = g_CameraManager.GetCurrentController()) current->SetSceneValue(m_fControllerValue);
    }
    return true;
}

bool CameraCutscenePathTrack::End() {
    if (!m_bStarted) return true;
    // Cleared before anything is restored, so a second End has no effect.
    m_bStarted = false;
    // Without this flag everything Begin switched stays as it is: the camera mode, the borders,
    // the disabled input and the loaded keys.
    if (m_nGiveControlBack == 0) return true;
    g_CameraManager.SetControlMode(CAMERA_FOLLOW, m_nBlendBack != 0 ? kSceneBlendBackMs : 0, false, nullptr,
                                   CameraManager::CHANGE_ORDINARY);
    g_CameraManager.SetBorderMode(false);
    if (g_CutsceneCameraController != nullptr) g_CutsceneCameraController->Unload();
    if (CPed* player = FindPlayerPed()) {
        player->m_nCutsceneWord = 1;
        if (m_nPlayerFields != 0) player->m_nCameraFlightWord = 0;
    }
    g_UserInputManager.SetInputEnabledFromCutscene(true);
    PlayerProgress().MakePlayerSafe(false);
    return true;
}

// ---- CameraLookatPlayer, CameraFadeSetup

bool CameraLookatPlayerTrack::Begin(ActionContext*) {
    ScriptCameraController* camera = SceneScriptCamera();
    if (camera != nullptr) camera->SetLookAtObject(kScenePlayerHandle, kScenePlayerType, m_nCameraMode, m_fLookAtHeight);
    return true;
}

bool CameraFadeSetupTrack::Begin(ActionContext*) {
    // The four values go to the shared manager as authored, with no range check here.
    g_AreaTransitionManager->SetFadeSetup(m_nTimedFade, m_nFramesBeforeFade, m_nLoadIconHold, m_nLoadIconFadeFrames);
    return true;
}
