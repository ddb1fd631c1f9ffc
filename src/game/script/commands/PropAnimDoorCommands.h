#pragma once
// The scripts' commands on props that stand already: doors, damage and
// invulnerability, prop flags, targeting, the secondary health bar,
// movement along authored paths and the prop's action tree. A prop is named
// by a prop reference (see PropAnimCommands.h) or by a trigger number, as
// each row takes it; one naming nothing does nothing.
struct lua_State;

int cmdPAnimIsDestroyed(lua_State* L);
int cmdPAnimIsUsed(lua_State* L);
int cmdPAnimOpenDoor(lua_State* L);
int cmdPAnimOpenDoorImmediate(lua_State* L);
int cmdPAnimCloseDoor(lua_State* L);
int cmdPAnimReset(lua_State* L);
int cmdPAnimSetInvulnerableToPlayer(lua_State* L);
int cmdPAnimSetInvulnerable(lua_State* L);
int cmdPAnimApplyDamage(lua_State* L);
int cmdPAnimDestroyedByPed(lua_State* L);
int cmdPAnimShowHealthBar(lua_State* L);
int cmdPAnimHideHealthBar(lua_State* L);
int cmdPAnimIsOpen(lua_State* L);
int cmdPAnimOverrideDamage(lua_State* L);
int cmdPAnimOverrideMinDamage(lua_State* L);
int cmdPAnimMakeTargetable(lua_State* L);
int cmdPAnimMakeVisuallyTargetable(lua_State* L);

// An entity moved along a path is named by a trigger (its prop) or by a
// pool handle and kind, as each command's argument count or kinds tell.
int cmdPAnimFollowPath(lua_State* L);
int cmdIsPathDone(lua_State* L);
int cmdPAnimFollowPathReset(lua_State* L);
int cmdPAnimSetPathFollowSpeed(lua_State* L);
int cmdPAnimGetPathFollowSpeed(lua_State* L);
int cmdPAnimStopFollowPath(lua_State* L);
int cmdPAnimFollowPathSoundLoop(lua_State* L);

int cmdPAnimIsPlaying(lua_State* L);
int cmdPAnimIsPlayingNode(lua_State* L);
int cmdPAnimSetActionNode(lua_State* L);
int cmdPAnimResetAllDamageable(lua_State* L);
int cmdPAnimGetHealth(lua_State* L);
int cmdPAnimSetPropFlag(lua_State* L);
int cmdPAnimGetPropFlag(lua_State* L);
int cmdPAnimBreakLight(lua_State* L);
int cmdPAnimSetAlpha(lua_State* L);
int cmdPAnimRotate(lua_State* L);
int cmdPAnimDoorStayOpen(lua_State* L);
int cmdPAnimOpenDoors(lua_State* L);
int cmdPAnimClearWhenDoneRotation(lua_State* L);
int cmdPAnimSetPulsateLight(lua_State* L);
