#pragma once
// The photography commands: whether a photo was taken and judged good, the
// framing verdict the script gives the photo HUD, whether an entity or a
// point is caught in the frame, and one walk over every entity in view
// (objects, vehicles, peds, the player, animated props, in that order).
#include "game/script/ScriptEntities.h"

struct lua_State;
class CEntity;

// Slots of the pool that holds the type (1 for the player, 0 for no type).
int PhotoGetEntityNum(EntityTypeEnum type);
// The entity of a pool slot (bySlot) or of a script handle; null for -1,
// a free slot, a stale handle or an unknown type.
CEntity* PhotoGetEntity(int index, EntityTypeEnum type, bool bySlot);
// Whether that entity is caught in the photo.
bool EntityInFrame(int index, EntityTypeEnum type, bool bySlot);

int cmdPhotoHasBeenTaken(lua_State* L);
int cmdPhotoSetValid(lua_State* L);
int cmdPhotoTargetInFrame(lua_State* L);
int cmdPhotoGetEntityStart(lua_State* L);
int cmdPhotoGetEntityNext(lua_State* L);
int cmdPhotoIsSetValid(lua_State* L);
int cmdPhotoShowExitString(lua_State* L);
