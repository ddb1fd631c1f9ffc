#include "game/script/commands/CameraCommands.h"

#include "engine/script/LuaParam.h"
#include "game/camera/CameraManager.h"
#include "game/tuning/GameButes.h"

int cmdCameraReset(lua_State* L) {
    (void)L;
    g_CameraManager.ResetActiveCamera();
    return 0;
}

int cmdCameraFade(lua_State* L) {
    const int mode = LuaParam::GetInt(L, 1) & 0xFFFF;
    if (mode != 0 && mode != 1) return 0;
    float seconds = LuaParam::GetFloat(L, 0) / 1000.0f;
    if (seconds < 0.0f) {
        // The area transition's own fade times, as a door's fade.
        const AreaTransitionButes* butes = AreaTransitionButes::s_pAreaTransitionButes;
        if (mode == 0) seconds = butes != nullptr ? butes->m_fFadeOutTime : 1.0f;
        else seconds = butes != nullptr ? butes->m_fFadeInTime : 1.5f;
    }
    g_CameraManager.SetScreenFade(seconds, mode == 0 ? CameraManager::FADE_COVERED : CameraManager::FADE_CLEAR, false);
    return 0;
}
