#pragma once
// What the game asks of its scripts, as one interface: game code calls into
// scripts only through it, never with the runtime's own state. The script
// runtime (game/script) implements it; game/flow installs it once at
// start-up. Until then every call does nothing.
namespace NLuaFuncReferences {
class CLuaFuncRef;
}

class IScriptEvents {
public:
    virtual ~IScriptEvents() = default;
    // Calls a function the scripts handed the game, with one flag; a
    // reference whose script has ended is dropped instead.
    virtual void CallFunction(NLuaFuncReferences::CLuaFuncRef& function, bool flag) = 0;
};

// Null puts the do-nothing events back.
void SetScriptEvents(IScriptEvents* events);
IScriptEvents& ScriptEvents();
