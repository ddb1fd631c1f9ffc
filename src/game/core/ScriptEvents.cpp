#include "game/core/ScriptEvents.h"

namespace {

class NoScriptEvents final : public IScriptEvents {
public:
    void CallFunction(NLuaFuncReferences::CLuaFuncRef&, bool) override {}
    int CurrentScriptId() const override { return -2; }
    void RecordStaticActionTree(const char*, ActionNode*) override {}
    bool OnPropEvent(CPropAnim*, PropEvent) override { return false; }
    void ObjectBroken(CObject*) override {}
    void PropCreated(CPropAnim*) override {}
    bool ShouldCreatePersistent(int, unsigned int) const override { return true; }
};

NoScriptEvents sNoEvents;
IScriptEvents* sEvents = &sNoEvents;

}  // namespace

void SetScriptEvents(IScriptEvents* events) { sEvents = events != nullptr ? events : &sNoEvents; }
IScriptEvents& ScriptEvents() { return *sEvents; }
