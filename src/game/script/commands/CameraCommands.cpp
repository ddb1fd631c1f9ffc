/*
 * Translates script calls into requests and settings on g_CameraManager. Changing camera goes
 * through SetControlMode, while shots, resets, fades and the field of view are separate calls, so
 * several commands depend on doing these in a set order. The conversation camera is driven through
 * g_pConvCam, and the follow camera's fight and vehicle shots through its own controller, which is
 * activated to reach it. Points come from script point lists or from plain coordinates.
 */
#include "game/script/commands/CameraCommands.h"

#include "engine/script/LuaParam.h"
#include "game/areas/PointList.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/ConvCamCtrl.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/collision/ColModel.h"
#include "game/core/FrameServices.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/tuning/GameButes.h"
#include "game/world/World.h"

namespace {

constexpr float kPointVisibleRadius = 2.0f;

// A float argument as whole milliseconds, cut towards zero; none for a time
// no int holds.
int CameraBlendMilliseconds(float ms) {
    // Converting a float outside int's range is undefined in C++, so such times become 0. The test
    // is written as a negation so that NaN, which fails every comparison, ends up here as well.
    if (!(ms > -2147483520.0f && ms < 2147483520.0f)) return 0;
    // 250.9 gives 250 and -250.9 gives -250.
    return static_cast<int>(ms);
}

// The first point of a script's point list; false for none.
bool CameraListFirstPoint(int list, CVector* out) {
    // On false, out is left untouched, so callers must test the result before using the point.
    const WorldPoint* point = SelectPoint(ScriptPointList(list), 1);
    if (point == nullptr) return false;
    *out = point->m_vecPosition;
    return true;
}

// A shot name argument; a number (or nothing) means no shot.
const char* CameraShotArgument(lua_State* L, int i) {
    // Lua lets a number pass as a string, hence the second test. The null returned stands for the
    // default shot.
    return LuaParam::IsString(L, i) && !LuaParam::IsInt(L, i) ? LuaParam::GetString(L, i) : nullptr;
}

// This activates the follow camera as well as returning it. The result is null when the controller
// is not of this class, so callers test it.
FollowCameraController3* ActivateFollowCamera() {
    return dynamic_cast<FollowCameraController3*>(g_CameraManager.ActivateGet(CAMERA_FOLLOW));
}

}  // namespace

int cmdCameraSetShot(lua_State* L) {
    const int type = LuaParam::GetInt(L, 0);
    const char* shot = CameraShotArgument(L, 1);
    const bool reset = LuaParam::GetParamCount(L) == 3 && LuaParam::GetBool(L, 2);
    // When the camera is already active no change is requested: the shot is swapped and a reset,
    // if wanted, follows it so that it starts from the new shot.
    if (type == g_CameraManager.m_CurrentCameraType) {
        g_CameraManager.SetShot(shot);
        if (reset) g_CameraManager.ResetActiveCamera();
        return 0;
    }
    // For another camera the reset flag travels with the request, without a blend, and the shot is
    // set afterwards.
    g_CameraManager.SetControlMode(type, 0, reset, nullptr, CameraManager::CHANGE_ORDINARY);
    g_CameraManager.SetShot(shot);
    return 0;
}

int cmdCameraReset(lua_State* L) {
    (void)L;
    g_CameraManager.ResetActiveCamera();
    return 0;
}

int cmdCameraSetActive(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    const int type = LuaParam::GetInt(L, 0);
    const int blend = count >= 2 ? CameraBlendMilliseconds(LuaParam::GetFloat(L, 1)) : 0;
    // A missing reset means true here, but false in cmdCameraSetShot.
    const bool reset = count >= 3 ? LuaParam::GetBool(L, 2) : true;
    g_CameraManager.SetControlMode(type, blend, reset, nullptr, CameraManager::CHANGE_ORDINARY);
    return 0;
}

int cmdCameraDefaultFOV(lua_State* L) {
    (void)L;
    // The override is released first; in the other order the default would be set while the
    // override still held.
    g_CameraManager.SetOverrideFOV(false, 0.0f);
    g_CameraManager.SetDefaultFOV();
    return 0;
}

int cmdCameraFade(lua_State* L) {
    // Only the low 16 bits count: 0x10001 is taken as mode 1, while -1 becomes 65535 and is
    // ignored.
    const int mode = LuaParam::GetInt(L, 1) & 0xFFFF;
    if (mode != 0 && mode != 1) return 0;
    // The script gives milliseconds and the fade takes seconds, so 500 becomes 0.5. A negative
    // time stays negative and selects the values below.
    float seconds = LuaParam::GetFloat(L, 0) / 1000.0f;
    if (seconds < 0.0f) {
        // The area transition's own fade times, as a door's fade.
        const AreaTransitionButes* butes = AreaTransitionButes::s_pAreaTransitionButes;
        // Without loaded settings the times are 1 second to cover and 1.5 to clear.
        if (mode == 0) seconds = butes != nullptr ? butes->m_fFadeOutTime : 1.0f;
        else seconds = butes != nullptr ? butes->m_fFadeInTime : 1.5f;
    }
    g_CameraManager.SetScreenFade(seconds, mode == 0 ? CameraManager::FADE_COVERED : CameraManager::FADE_CLEAR, false);
    return 0;
}

int cmdCameraSetConvCam(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    ConvCamParams shot;
    // Both sides start as the player; a ped argument that is missing or 0 keeps that.
    shot.m_pEntity0 = shot.m_pEntity1 = FindPlayerPed();
    shot.m_BlendMs = 0;
    shot.m_bSmooth = true;
    shot.m_bDrift = false;
    if (LuaParam::IsString(L, 0)) shot.m_pShot = ConvCamCtrl::HelperGetShot(LuaParam::GetString(L, 0));
    // Read as an int, so this blend does not pass through CameraBlendMilliseconds.
    if (count >= 2) shot.m_BlendMs = LuaParam::GetInt(L, 1);
    // A group may be given by its name as well as by a non-zero number.
    if (count >= 3 && (CameraShotArgument(L, 2) != nullptr || LuaParam::GetInt(L, 2) != 0))
        shot.m_pGroup = ConvCamCtrl::HelperGetShotGroup(LuaParam::GetString(L, 2));
    if (count >= 4 && LuaParam::GetInt(L, 3) != 0)
        shot.m_pEntity0 = GetPed(static_cast<unsigned>(LuaParam::GetInt(L, 3)), kScriptPed);
    if (count >= 5 && LuaParam::GetInt(L, 4) != 0)
        shot.m_pEntity1 = GetPed(static_cast<unsigned>(LuaParam::GetInt(L, 4)), kScriptPed);
    if (count >= 6) shot.m_bSmooth = LuaParam::GetInt(L, 5) != 0;
    if (count >= 7) shot.m_bDrift = LuaParam::GetInt(L, 6) != 0;
    // Without a conversation camera the arguments are read and then dropped.
    if (g_pConvCam != nullptr) g_pConvCam->SetConvShot(shot, true, true, false);
    return 0;
}

int cmdCameraWideScreen(lua_State* L) {
    const bool on = LuaParam::GetBool(L, 0);
    g_CameraManager.SetBorderMode(on);
    // Setting the shown state equal to the target leaves no transition to play.
    if (LuaParam::GetParamCount(L) == 2 && !LuaParam::GetBool(L, 1)) g_CameraManager.m_bBorderShown = on;
    return 0;
}

int cmdCameraFollowPed(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // The target is set before the reset so that the reset works from the new one.
    g_CameraManager.SetFollowTarget(ped);
    g_CameraManager.ResetActiveCamera();
    return 0;
}

int cmdCameraFollowEntity(lua_State* L) {
    CEntity* entity = GetEntity(static_cast<unsigned>(LuaParam::GetInt(L, 0)), kScriptObject, true, true);
    if (entity == nullptr) return 0;
    g_CameraManager.SetFollowTarget(entity);
    g_CameraManager.ResetActiveCamera();
    return 0;
}

int cmdCameraReturnToPlayer(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    const bool reset = count == 0 || LuaParam::GetBool(L, 0);
    const bool useSaved = count >= 2 && LuaParam::GetBool(L, 1);
    const CVector origin(0.0f, 0.0f, 0.0f);
    const CVector saved = CGameState::m_sSavedCameraPosition;
    bool placed = false;
    CVector position;
    // Both the origin and UNINITIALISED_POSITION mean that no position was saved; the explicit
    // point is then tried.
    if (useSaved && !(saved == origin) && !(saved == UNINITIALISED_POSITION)) {
        position = saved;
        placed = true;
    } else if (count == 5) {
        // Coordinates count only with exactly five arguments. The origin doubles as the fallback,
        // so a point of 0, 0, 0 is treated as none. With true, true, 10, 20, 5 and nothing saved,
        // the camera is placed at 10, 20, 5.
        position = LuaParam::GetVector(L, 2, origin);
        placed = !(position == origin);
    }
    // Taken before SetControlMode, which may change the current type; it records whether the
    // follow camera was already active.
    const bool resetFollow = reset && g_CameraManager.m_CurrentCameraType == CAMERA_FOLLOW;
    // The shot is cleared on both sides of the request, so it is cleared whichever camera is
    // current at either moment.
    g_CameraManager.SetShot(nullptr);
    g_CameraManager.SetControlMode(CAMERA_FOLLOW, 0, reset, nullptr, CameraManager::CHANGE_ORDINARY);
    g_CameraManager.SetShot(nullptr);
    // A position takes precedence over the plain reset and is applied even when reset is false.
    if (placed) g_CameraManager.ResetActiveCameraToPosition(position, false);
    else if (resetFollow) g_CameraManager.ResetActiveCamera();
    return 0;
}

int cmdCameraAllowChange(lua_State* L) {
    g_CameraManager.m_bEnabled = LuaParam::GetBool(L, 0);
    // The pending change is dropped when the gate opens as well as when it closes.
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
    return 0;
}

int cmdCameraAllowScriptedChange(lua_State* L) {
    g_CameraManager.m_bAllowScriptedChange = LuaParam::GetBool(L, 0);
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
    return 0;
}

int cmdCameraIsPointVisible(lua_State* L) {
    CVector point;
    // Argument 0 is not read. The sphere test runs only after a point was found, so it never sees
    // an unset one.
    bool visible = CameraListFirstPoint(LuaParam::GetInt(L, 1), &point) && g_CameraManager.IsSphereVisible(point, kPointVisibleRadius);
    if (visible) {
        // True when the line to the camera is blocked: the missions that ask
        // are written against this answer, so it stays as they know it.
        CColPoint hit;
        CEntity* entity = nullptr;
        // Only buildings are queried, so a ped or vehicle in between does not count. The hit and
        // entity are required outputs and are not used.
        visible = CWorld::ProcessLineOfSight(point, g_CameraManager.GetPosition(), hit, entity, CWorld::QUERY_BUILDINGS,
                                             false, false);
    }
    LuaParam::PushBool(L, visible);
    return 1;
}

int cmdCameraGetFOV(lua_State* L) {
    LuaParam::PushFloat(L, g_CameraManager.GetFOV());
    return 1;
}

int cmdCameraSetFOV(lua_State* L) {
    g_CameraManager.SetOverrideFOV(true, LuaParam::GetFloat(L, 0));
    return 0;
}

int cmdCameraSetSecondTarget(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0);
    // -1 is picked out before the cast to unsigned, which would turn it into a very large handle.
    g_CameraManager.SetSecondFightTarget(handle == -1 ? nullptr : GetPed(static_cast<unsigned>(handle), kScriptPed));
    return 0;
}

int cmdCameraSetNearPlane(lua_State* L) {
    g_CameraManager.SetNearClip(LuaParam::GetFloat(L, 0));
    return 0;
}

int cmdCameraGetActive(lua_State* L) {
    LuaParam::PushInt(L, g_CameraManager.m_CurrentCameraType);
    return 1;
}

int cmdCameraDebugActive(lua_State* L) {
    LuaParam::PushBool(L, g_CameraManager.m_Debug.m_Mode != CAMERA_NONE);
    return 1;
}

int cmdCameraResetWithDirection(lua_State* L) {
    const CEntity* target = g_CameraManager.GetFollowTarget();
    CVector point;
    if (target == nullptr || !CameraListFirstPoint(LuaParam::GetInt(L, 0), &point)) return 0;
    // The direction runs from target to point and is not normalised here: target 10, 0, 0 and
    // point 10, 5, 0 give 0, 5, 0.
    g_CameraManager.ResetActiveCameraWithDirection(point - target->GetPosition());
    return 0;
}

int cmdCameraResetWithDirection2(lua_State* L) {
    g_CameraManager.ResetActiveCameraWithDirection(LuaParam::GetVector(L, 0));
    return 0;
}

int cmdCameraResetToPosition(lua_State* L) {
    // The vector takes arguments 0 to 2, so the flag is argument 3.
    g_CameraManager.ResetActiveCameraToPosition(LuaParam::GetVector(L, 0), LuaParam::GetBool(L, 3));
    return 0;
}

int cmdFollowCamSetFightShot(lua_State* L) {
    // The follow camera is activated even when the argument names no shot; the shot is then the
    // default.
    if (FollowCameraController3* follow = ActivateFollowCamera()) follow->SetFightShot(CameraShotArgument(L, 0));
    return 0;
}

int cmdFollowCamSetVehicleShot(lua_State* L) {
    if (FollowCameraController3* follow = ActivateFollowCamera()) follow->SetVehicleShot(CameraShotArgument(L, 0));
    return 0;
}

int cmdFollowCamDefaultVehicleShot(lua_State* L) {
    (void)L;
    if (FollowCameraController3* follow = ActivateFollowCamera()) follow->SetVehicleShot(nullptr);
    return 0;
}

int cmdFollowCamDefaultFightShot(lua_State* L) {
    (void)L;
    if (FollowCameraController3* follow = ActivateFollowCamera()) follow->SetFightShot(nullptr);
    return 0;
}

int cmdCameraSetShotOnly(lua_State* L) {
    // This form of SetShot names the camera, so no change of camera is requested.
    g_CameraManager.SetShot(LuaParam::GetInt(L, 0), CameraShotArgument(L, 1));
    return 0;
}

int cmdCameraMgrUpdate(lua_State* L) {
    (void)L;
    g_CameraManager.Update();
    return 0;
}

int cmdCameraGet169Mode(lua_State* L) {
    LuaParam::PushBool(L, GetCameraHooks().WideScreen());
    return 1;
}

int cmdCameraHoldFadeout(lua_State* L) {
    g_CameraManager.m_bHoldFadeout = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdCameraFadeToSplashSetup(lua_State* L) {
    (void)L;
    // The picture's name depends on the screen mode at this moment; a later switch does not reload
    // it.
    FrameServices().LoadFadeSplash(GetCameraHooks().WideScreen() ? "end_ntw" : "end_nt");
    return 0;
}

int cmdCameraFadeToSplashStart(lua_State* L) {
    (void)L;
    g_CameraManager.SetScreenFadeColour(2, 2, 2, 255);
    return 0;
}

int cmdCameraFadeToSplashEnd(lua_State* L) {
    (void)L;
    FrameServices().DestroyFadeSplash();
    // Puts back black after the 2, 2, 2 set by cmdCameraFadeToSplashStart, once the picture is
    // gone.
    g_CameraManager.SetScreenFadeColour(0, 0, 0, 255);
    return 0;
}
