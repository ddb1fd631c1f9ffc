#pragma once
// The script runtime's side of the game's script events.
#include "game/core/ScriptEvents.h"

class CScriptEventsImpl final : public IScriptEvents {
public:
    void CallFunction(NLuaFuncReferences::CLuaFuncRef& function, bool flag) override;
};

// The one instance game/flow installs.
CScriptEventsImpl& TheScriptEvents();
