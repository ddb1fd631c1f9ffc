#include "game/script/commands/CameraCommands.h"

#include "game/camera/CameraManager.h"

int cmdCameraReset(lua_State* L) {
    (void)L;
    g_CameraManager.ResetActiveCamera();
    return 0;
}
