#include "game/core/ScriptEvents.h"

namespace {

class NoScriptEvents final : public IScriptEvents {
public:
    void CallFunction(NLuaFuncReferences::CLuaFuncRef&, bool) override {}
    int CurrentScriptId() const override { return -2; }
    void RecordStaticActionTree(const char*, ActionNode*) override {}
    bool OnPropEvent(CPropAnim*, PropEvent) override { return false; }
};

NoScriptEvents sNone;
IScriptEvents* sEvents = &sNone;

}  // namespace

void SetScriptEvents(IScriptEvents* events) { sEvents = events != nullptr ? events : &sNone; }
IScriptEvents& ScriptEvents() { return *sEvents; }
