#pragma once
// What the game asks of its scripts, as one interface: game code calls into
// scripts only through it, never with the runtime's own state. The script
// runtime (game/script) implements it; game/flow installs it once at
// start-up. Until then every call does nothing and no script runs.
class ActionNode;
class CPropAnim;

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
    // The id of the script running now, which owns what it loads; -2 when
    // none runs.
    virtual int CurrentScriptId() const = 0;
    // Hands the scripts an action tree loaded for good (a ped model's), by
    // its file name and top node.
    virtual void RecordStaticActionTree(const char* name, ActionNode* top) = 0;
    // True when a handler ran.
    virtual bool OnPropEvent(CPropAnim* prop, PropEvent event) = 0;
};

// Null puts the do-nothing events back.
void SetScriptEvents(IScriptEvents* events);
IScriptEvents& ScriptEvents();
