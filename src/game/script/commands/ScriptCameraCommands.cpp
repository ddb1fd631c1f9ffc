/*
 * Lua commands here turn their arguments into calls on the script camera's controller or on the
 * rotation limit held by g_CameraManager. A path command first looks up what it was given and
 * returns early if that is missing; only then does it go through ActivateScriptCamera, because
 * asking for the camera already switches to it. The limit commands work on the manager alone and
 * leave the active camera as it is. None of the commands gives a result back to Lua, so they all
 * return 0.
 */
#include "game/script/commands/ScriptCameraCommands.h"

#include "base/Trace.h"
#include "engine/script/LuaParam.h"
#include "game/ai/PathManager.h"
#include "game/areas/PointList.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/ScriptCameraController.h"
#include "game/peds/Ped.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/world/World.h"

namespace {

constexpr float kScriptCameraPi = 3.14159265358979f;
// Limit directions are built from whole numbers, so the shortest one that is not zero has length
// 1; only (0, 0, 0) falls below this.
constexpr float kShortestLimitDirection = 0.001f;
constexpr int kLookAtPlayerType = kScriptPlayer;

// The script camera, asked for first when another is active; null when its
// slot holds another controller.
ScriptCameraController* ActivateScriptCamera() {
    // The cast gives null both for a null controller and for one of another class, so callers need
    // a single test.
    return dynamic_cast<ScriptCameraController*>(g_CameraManager.ActivateGet(CAMERA_SCRIPT));
}

// Scripts give the mode as a boolean while the controller takes an int, so only modes 0 and 1 can
// be reached from here.
int ScriptCameraMode(lua_State* L, int i) { return LuaParam::GetBool(L, i) ? 1 : 0; }

// The limit of whole degrees round the direction of three whole numbers (the
// camera's forward when they make no direction).
void SetCameraRotationLimit(lua_State* L) {
    // Each angle is a half-width in degrees turned into radians: 90 becomes about 1.5708.
    const float yaw = kScriptCameraPi * float(LuaParam::GetInt(L, 0)) / 180.0f;
    const float pitch = kScriptCameraPi * float(LuaParam::GetInt(L, 1)) / 180.0f;
    CVector direction(float(LuaParam::GetInt(L, 2)), float(LuaParam::GetInt(L, 3)), float(LuaParam::GetInt(L, 4)));
    // The forward vector is read once, at the time of the call.
    if (direction.Magnitude() < kShortestLimitDirection) direction = g_CameraManager.GetForward();
    // The pitch pair goes before the yaw pair, the reverse of the script's order: yaw 30 and pitch
    // 10 give -0.1745, 0.1745, -0.5236, 0.5236.
    g_CameraManager.m_RotationLimit.SetLimit(-pitch, pitch, -yaw, yaw, direction);
}

}  // namespace

int cmdCameraSetPath(lua_State* L) {
    MARROWFEN_TRACE("cmdCameraSetPath", LuaParam::GetInt(L, 0));
    const Path* path = PathManager::GetMutablePath(LuaParam::GetInt(L, 0));
    // Tested before the camera is asked for, since asking would switch cameras even with no path
    // to fly.
    if (path == nullptr) return 0;
    if (ScriptCameraController* camera = ActivateScriptCamera()) camera->SetScriptPath(path, ScriptCameraMode(L, 1));
    return 0;
}

int cmdCameraSetRelativePath(lua_State* L) {
    const Path* path = PathManager::GetMutablePath(LuaParam::GetInt(L, 0));
    // A list that names nothing gives no point to fly round.
    const WorldPoint* origin = SelectPoint(ScriptPointList(LuaParam::GetInt(L, 1)), 1);
    if (path == nullptr || origin == nullptr) return 0;
    // The count must be exactly five; with four arguments or with six the flag is false.
    const bool flag = LuaParam::GetParamCount(L) == 5 && LuaParam::GetBool(L, 4);
    if (ScriptCameraController* camera = ActivateScriptCamera())
        camera->SetScriptRelativePath(path, &origin->m_vecPosition, LuaParam::GetFloat(L, 2), ScriptCameraMode(L, 3), flag);
    return 0;
}

int cmdCameraSetSpeed(lua_State* L) {
    // The speeds belong to the controller, so even this call makes the script camera active.
    if (ScriptCameraController* camera = ActivateScriptCamera()) {
        camera->SetScriptMaxSpeed(LuaParam::GetFloat(L, 0));
        camera->SetScriptAcceleration(LuaParam::GetFloat(L, 1));
        camera->SetScriptDeceleration(LuaParam::GetFloat(L, 2));
    }
    return 0;
}

int cmdCameraSetRotationSpeed(lua_State* L) {
    if (ScriptCameraController* camera = ActivateScriptCamera()) camera->SetScriptLookAtRotation(LuaParam::GetFloat(L, 0));
    return 0;
}

int cmdCameraLookAtPlayer(lua_State* L) {
    const float height = LuaParam::GetParamCount(L) == 2 ? LuaParam::GetFloat(L, 1) : 0.0f;
    // The player is named by type alone, so the handle is a plain 0.
    if (ScriptCameraController* camera = ActivateScriptCamera()) camera->SetLookAtObject(0, kLookAtPlayerType, ScriptCameraMode(L, 0), height);
    return 0;
}

int cmdCameraLookAtObject(lua_State* L) {
    const unsigned handle = static_cast<unsigned>(LuaParam::GetInt(L, 0));
    const int type = LuaParam::GetInt(L, 1);
    // Four arguments exactly put the height at index 3; any other count leaves it at 0.
    const float height = LuaParam::GetParamCount(L) == 4 ? LuaParam::GetFloat(L, 3) : 0.0f;
    if (ScriptCameraController* camera = ActivateScriptCamera()) camera->SetLookAtObject(handle, type, ScriptCameraMode(L, 2), height);
    return 0;
}

int cmdCameraLookAtXYZ(lua_State* L) {
    // The point takes arguments 0 to 2, which puts the mode at 3.
    const CVector point = LuaParam::GetVector(L, 0);
    if (ScriptCameraController* camera = ActivateScriptCamera()) camera->SetLookAtPoint(&point, ScriptCameraMode(L, 3));
    return 0;
}

int cmdCameraLookAtPath(lua_State* L) {
    const Path* path = PathManager::GetMutablePath(LuaParam::GetInt(L, 0));
    if (path == nullptr) return 0;
    if (ScriptCameraController* camera = ActivateScriptCamera()) camera->SetLookAtPath(path, ScriptCameraMode(L, 1));
    return 0;
}

int cmdCameraLookAtPathSetSpeed(lua_State* L) {
    // These three values go to setters of their own, apart from those cmdCameraSetSpeed uses for
    // the camera's path.
    if (ScriptCameraController* camera = ActivateScriptCamera()) {
        camera->SetScriptLookAtPathMaxSpeed(LuaParam::GetFloat(L, 0));
        camera->SetScriptLookAtPathAcceleration(LuaParam::GetFloat(L, 1));
        camera->SetScriptLookAtPathDeceleration(LuaParam::GetFloat(L, 2));
    }
    return 0;
}

// Unlike the working commands around it, this one does not switch to the script camera.
int cmdCameraSetConversationPath(lua_State* L) {
    (void)L;
    return 0;
}

int cmdCameraSetFieldPoints(lua_State* L) {
    (void)L;
    return 0;
}

int cmdCameraSetHeading(lua_State* L) {
    (void)L;
    return 0;
}

int cmdCameraSetRotationLimit(lua_State* L) {
    SetCameraRotationLimit(L);
    return 0;
}

int cmdCameraClearRotationLimit(lua_State* L) {
    (void)L;
    g_CameraManager.m_RotationLimit.SetEnabled(false);
    // The entity is dropped as well, so the limit does not stay tied to it once it is off.
    g_CameraManager.m_RotationLimit.SetEntity(nullptr);
    return 0;
}

int cmdCameraSetXYZ(lua_State* L) {
    // When the script camera is already active the mode is not set again; ActivateScriptCamera is
    // not used here.
    if (g_CameraManager.m_CurrentCameraType != CAMERA_SCRIPT)
        g_CameraManager.SetControlMode(CAMERA_SCRIPT, 0, true, nullptr, CameraManager::CHANGE_ORDINARY);
    // Seven or more arguments will do here, unlike the exact counts tested by the other commands.
    const bool collide = LuaParam::GetParamCount(L) >= 7 && LuaParam::GetBool(L, 6);
    auto* camera = dynamic_cast<ScriptCameraController*>(g_CameraManager.GetController(CAMERA_SCRIPT));
    if (camera != nullptr) camera->SetXYZ(LuaParam::GetVector(L, 0), LuaParam::GetVector(L, 3), true, collide);
    return 0;
}

int cmdCameraSetPlayerRelativePath(lua_State* L) {
    const Path* path = PathManager::GetMutablePath(LuaParam::GetInt(L, 0));
    const CPed* player = FindPlayerPed();
    if (path == nullptr || player == nullptr) return 0;
    // The camera keeps its own copy of where the player stood.
    const CVector origin = player->GetPosition();
    // The final false stands for the optional flag of cmdCameraSetRelativePath, which this command
    // does not offer.
    if (ScriptCameraController* camera = ActivateScriptCamera())
        camera->SetScriptRelativePath(path, &origin, LuaParam::GetFloat(L, 1), ScriptCameraMode(L, 2), false);
    return 0;
}

int cmdCameraSetRotationLimitRel(lua_State* L) {
    // The shared helper uses arguments 0 to 4, so the entity's handle and type follow at 5 and 6.
    SetCameraRotationLimit(L);
    const auto type = static_cast<EntityTypeEnum>(LuaParam::GetInt(L, 6));
    g_CameraManager.m_RotationLimit.SetEntity(GetEntity(static_cast<unsigned>(LuaParam::GetInt(L, 5)), type, false, false));
    return 0;
}
