#pragma once
// The ped commands for fights and chases, targets, cover, guarding,
// grappling, combat zones, stealth and what a ped perceives.
struct lua_State;
class CPed;

int cmdPedAttack(lua_State* L);
int cmdPedSetFocus(lua_State* L);
int cmdPedSetNumCombatants(lua_State* L);
int cmdPedRestoreNumCombatants(lua_State* L);
int cmdPedSetMinEngage(lua_State* L);
int cmdPedLockTarget(lua_State* L);
int cmdPedTargetPAnim(lua_State* L);
int cmdPedAttackProp(lua_State* L);
int cmdPedAttackPropOffset(lua_State* L);
int cmdPedClearFocus(lua_State* L);
int cmdPedCanSeeObject(lua_State* L);
int cmdPedIsTargetable(lua_State* L);
int cmdPedMakeTargetable(lua_State* L);
int cmdPedCoverSet(lua_State* L);
int cmdPedCoverSetOnCoverCallback(lua_State* L);
int cmdPedCoverSetFromProfile(lua_State* L);
int cmdPedGuardPed(lua_State* L);
int cmdPedClearGuard(lua_State* L);
int cmdPedTargetVehicle(lua_State* L);
int cmdPedSetCombatZoneMask(lua_State* L);
int cmdPedSetStealthBehavior(lua_State* L);
int cmdPedSetStealthVisionHeight(lua_State* L);
int cmdPedIsAlerted(lua_State* L);
int cmdPedIsInCombat(lua_State* L);
int cmdPedAttackCar(lua_State* L);
int cmdPedAttackNearestCar(lua_State* L);
int cmdPedIsSpotted(lua_State* L);
int cmdPedRooftopAttacker(lua_State* L);
int cmdPedAddCover(lua_State* L);
int cmdPedAutoCover(lua_State* L);
int cmdPedSetGrappleTarget(lua_State* L);
int cmdPedJoinCombatZone(lua_State* L);
int cmdPedLeaveCombatZone(lua_State* L);
int cmdPedGetTargetPed(lua_State* L);
int cmdPedBikeBrawl(lua_State* L);
int cmdPedGetGrappleTargetPed(lua_State* L);

// Queues the ped's attack on the target from the script's rule arguments
// from ruleArg on: a number is the target rule and the next argument
// whether the attack jumps the queue; otherwise the two flags (each true
// when absent) make the rule and the attack is appended.
void QueueScriptAttack(lua_State* L, int ruleArg, CPed& ped, CPed* target);
