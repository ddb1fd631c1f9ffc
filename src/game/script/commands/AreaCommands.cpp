#include "game/script/commands/AreaCommands.h"

#include "engine/script/LuaParam.h"
#include "game/areas/AreaRegistry.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/core/GameState.h"
#include "game/core/VisibleArea.h"
#include "game/placement/IplStore.h"
#include "game/world/ColStore.h"

int cmdAreaGetVisible(lua_State* L) {
    LuaParam::PushInt(L, CGameState::currArea);
    return 1;
}

int cmdAreaSignalAreaTransitionReadyToLoad(lua_State* L) {
    (void)L;
    theAreaTransitionManager().SignalAreaReady();
    return 0;
}

int cmdAreaIsLoading(lua_State* L) {
    LuaParam::PushBool(L, theAreaTransitionManager().IsLoading());
    return 1;
}

int cmdAreaRegisterAreaScript(lua_State* L) {
    // A name that is not text registers nothing (the registry ignores null);
    // an area out of range is ignored there too.
    const char* script = LuaParam::IsString(L, 1) ? LuaParam::GetString(L, 1) : nullptr;
    NArea::CAreaRegistry::SetScriptForArea(VisibleAreaEnum(LuaParam::GetInt(L, 0)), script);
    return 0;
}

int cmdAreaDisableCameraControlForTransition(lua_State* L) {
    theAreaTransitionManager().SetCameraControlDisabled(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdAreaForceLoadAreaByAreaTransition(lua_State* L) {
    theAreaTransitionManager().SetForceLoad(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdAreaTransitionDestination(lua_State* L) {
    LuaParam::PushInt(L, theAreaTransitionManager().GetDestinationArea());
    return 1;
}

int cmdAreaCancelStoredTransition(lua_State* L) {
    (void)L;
    theAreaTransitionManager().CancelStoredTransition();
    return 0;
}

int cmdAreaLoadCollision(lua_State* L) {
    // Whole numbers, as the scripts give them.
    const float x = static_cast<float>(LuaParam::GetInt(L, 0));
    const float y = static_cast<float>(LuaParam::GetInt(L, 1));
    CColStore::EnsureCollisionIsInMemory(CVector2D(x, y));
    CIplStore::EnsureIplsAreInMemory(CVector(x, y, 0.0f), true);
    return 0;
}
