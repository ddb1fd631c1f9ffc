#pragma once
// The scripts' commands that name, make, stream, find and delete animated
// props. Most props stand on world triggers: a trigger's number names the
// prop it placed. A command naming nothing does nothing (or answers as its
// row says).
struct lua_State;
class CEntity;
class CPropAnim;

// The prop reference at the start of the arguments of a command that takes
// `after` further arguments, chosen by the argument count: after + 1 a
// trigger number or trigger name hash, after + 2 a pool handle and kind,
// anything else a model (index or name) and a position, the entity of that
// model closest to it within 1.0. *next is the first argument after it (0
// for a first argument of neither kind). The entity may be an object or a
// building as well as a prop.
CEntity* PAnimGetEntity(lua_State* L, int after, int* next);
// A number, not a string that reads as one: a model or sound may be named
// "12".
bool IsNumberArgument(lua_State* L, int i);
// The prop of the trigger number in argument i; null for none.
CPropAnim* TriggerPropArg(lua_State* L, int i);
// The entity of the model closest to the point within the radius in the
// lists the query flags choose; null for none or model -1.
CEntity* ClosestEntityOfModel(int model, float x, float y, float z, float radius, int flags);
// Argument i as a model: an index when it is a number, else a model name.
// -1 for neither or an unknown name.
int ModelArg(lua_State* L, int i);

int cmdPAnimModelNeeded(lua_State* L);
int cmdPAnimEnableStreaming(lua_State* L);
int cmdPAnimCreate(lua_State* L);
int cmdPAnimCreateSGTarget(lua_State* L);
int cmdPAnimExists(lua_State* L);
int cmdPAnimDelete(lua_State* L);
int cmdPAnimGetPoolIndex(lua_State* L);
int cmdPAnimNumDestroyed(lua_State* L);
int cmdPAnimGetSocketXYZ(lua_State* L);
int cmdPAnimAreaProps(lua_State* L);
int cmdPAnimGetPosition(lua_State* L);
int cmdPAnimForceCreate(lua_State* L);
int cmdPAnimForceDelete(lua_State* L);
int cmdPAnimTypeSetPickupListOverride(lua_State* L);
int cmdPAnimRequest(lua_State* L);
