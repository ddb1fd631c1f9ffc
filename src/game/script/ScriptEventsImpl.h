#pragma once
// The script runtime's side of the game's script events.
#include "game/core/ScriptEvents.h"

class CScriptEventsImpl final : public IScriptEvents {
public:
    void CallFunction(NLuaFuncReferences::CLuaFuncRef& function, bool flag) override;
    int CurrentScriptId() const override;
    void RecordStaticActionTree(const char* name, ActionNode* top) override;
    bool OnPropEvent(CPropAnim* prop, PropEvent event) override;
};

// The one instance game/flow installs.
CScriptEventsImpl& TheScriptEvents();
