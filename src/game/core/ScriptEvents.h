#pragma once
// What the game asks of its scripts, as one interface: game code calls into
// scripts only through it, never with the runtime's own state. The script
// runtime (game/script) implements it; game/flow installs it once at
// start-up. Until then every call does nothing and no script runs.
class ActionNode;
class CPed;
class CProjectile;
class CPropAnim;
class CObject;
class Trigger;

namespace NLuaFuncReferences {
class CLuaFuncRef;
}

class IScriptEvents {
public:
    // What happened to a prop: each runs the handlers scripts registered
    // for it; Deleted drops its registrations.
    enum class PropEvent { Used, Broken, DoorOpened, DoorClosed, Deleted };

    virtual ~IScriptEvents() = default;
    // Calls a function the scripts handed the game, with one flag; a
    // reference whose script has ended is dropped instead.
    virtual void CallFunction(NLuaFuncReferences::CLuaFuncRef& function, bool flag) = 0;
    // The functions folders below the runtime keep (ScriptFunction): whether
    // one can still run, and calling one with integer arguments, its own
    // script current for the call when asItsScript. Without a runtime none
    // runs.
    virtual bool FunctionValid(const NLuaFuncReferences::CLuaFuncRef&) const { return false; }
    virtual void CallFunctionWithInts(NLuaFuncReferences::CLuaFuncRef&, const int*, int, bool) {}
    virtual void CallFunctionWithNumbers(NLuaFuncReferences::CLuaFuncRef&, const float*, int) {}
    // The id of the script running now, which owns what it loads; -2 when
    // none runs.
    virtual int CurrentScriptId() const = 0;
    // Hands the scripts an action tree loaded for good (a ped model's), by
    // its file name and top node.
    virtual void RecordStaticActionTree(const char* name, ActionNode* top) = 0;
    // True when a handler ran.
    virtual bool OnPropEvent(CPropAnim* prop, PropEvent event) = 0;
    // The scripts' handlers told of an object broken and of a placed prop
    // just created.
    virtual void ObjectBroken(CObject* object) = 0;
    virtual void PropCreated(CPropAnim* prop) = 0;
    // A ped took a hit (attacker null for none); true when a handler ran.
    virtual bool PedHit(CPed*, CPed*) { return false; }
    // An object brought back from its dummy near the player.
    virtual void ObjectCreated(CObject*) {}
    // A ped a script made is turned over to the population: no script keeps
    // it any more.
    virtual void ForgetPed(CPed*) {}
    // A walkable mesh joined the AI's navigation, by its owner's model index.
    virtual void WalkableMeshLoaded(int) {}
    // A blip the radar removed (its unique index): the scripts that keep it
    // forget it.
    virtual void BlipRemoved(int) {}
    // A model a running script asked for is in: the current script (if any)
    // keeps it on its list, to give it back when it ends.
    virtual void ModelKeptByCurrentScript(int) {}
    // Whether a placed entity the scripts keep track of is to be created
    // again (true when they keep no track of it).
    virtual bool ShouldCreatePersistent(int id, unsigned int key) const = 0;

    // The triggers scripts listen on, in two pools: the nth one (null past
    // the last), and whether it has handlers for peds or for projectiles.
    virtual Trigger* NthEventTrigger(int n, int pool) = 0;
    virtual bool NthTriggerHasPedEvent(int n, int pool) = 0;
    virtual bool NthTriggerHasProjectileEvent(int n, int pool) = 0;
    // What happened at a trigger: each runs the handlers scripts registered.
    enum class TriggerEvent { PedEntered, PedInside, PedExited };
    virtual void OnTriggerPedEvent(Trigger* trigger, TriggerEvent event, CPed* ped) = 0;
    virtual void OnTriggerEnteredByProjectile(Trigger* trigger, CProjectile* projectile) = 0;
    // A trigger going away drops its registrations.
    virtual void TriggerDeleted(Trigger* trigger) = 0;

    // The area scripts an area transition changes: whether a script of that
    // name runs; stopping the area scripts; whether one is loaded still;
    // loading and starting one (false when there is none); dropping the
    // scripts streamed in; and a garbage collection.
    virtual bool ScriptRunning(const char* name) const = 0;
    virtual void StopAreaScripts() = 0;
    virtual bool AreaScriptLoaded() const = 0;
    virtual bool LoadAreaScript(const char* name) = 0;
    virtual void ClearStreamedScripts() = 0;
    virtual void CollectGarbage() = 0;

    // A script the game keeps for its own calls: loading it by name unless
    // it is loaded (its "main" started; false when it cannot be), and
    // calling one of its functions by name without arguments, the script
    // stepped at once after the call (nothing when it is not loaded).
    virtual bool LoadScript(const char*) { return false; }
    virtual void CallScriptFunction(const char*, const char*) {}
};

// Null puts the do-nothing events back.
void SetScriptEvents(IScriptEvents* events);
IScriptEvents& ScriptEvents();
