/*
 * Gives game code a script interface that works before a runtime is installed: sEvents starts at a
 * do-nothing object and returns to it on null. The installed object is not owned, so it must
 * outlive its use here.
 */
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
    // The one query answered with true: false would tell callers not to create placed entities
    // again.
    bool ShouldCreatePersistent(int, unsigned int) const override { return true; }
    // Null already at n = 0 reads as an empty pool.
    Trigger* NthEventTrigger(int, int) override { return nullptr; }
    bool NthTriggerHasPedEvent(int, int) override { return false; }
    bool NthTriggerHasProjectileEvent(int, int) override { return false; }
    void OnTriggerPedEvent(Trigger*, TriggerEvent, CPed*) override {}
    void OnTriggerEnteredByProjectile(Trigger*, CProjectile*) override {}
    void TriggerDeleted(Trigger*) override {}
    bool ScriptRunning(const char*) const override { return false; }
    void StopAreaScripts() override {}
    bool AreaScriptLoaded() const override { return false; }
    bool LoadAreaScript(const char*) override { return false; }
    void ClearStreamedScripts() override {}
    void CollectGarbage() override {}
};

NoScriptEvents sNoEvents;
IScriptEvents* sEvents = &sNoEvents;

}  // namespace

void SetScriptEvents(IScriptEvents* events) { sEvents = events != nullptr ? events : &sNoEvents; }
IScriptEvents& ScriptEvents() { return *sEvents; }
