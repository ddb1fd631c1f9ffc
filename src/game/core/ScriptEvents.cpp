#include "game/core/ScriptEvents.h"

namespace {

class NoScriptEvents final : public IScriptEvents {
public:
    void CallFunction(NLuaFuncReferences::CLuaFuncRef&, bool) override {}
    int CurrentScriptId() const override { return -2; }
    void RecordStaticActionTree(const char*, ActionNode*) override {}
};

NoScriptEvents sNoEvents;
IScriptEvents* sEvents = &sNoEvents;

}  // namespace

void SetScriptEvents(IScriptEvents* events) { sEvents = events != nullptr ? events : &sNoEvents; }
IScriptEvents& ScriptEvents() { return *sEvents; }
