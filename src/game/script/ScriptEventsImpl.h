/*
 * Declares the class through which game code, holding only the IScriptEvents interface, reaches
 * the script side: it calls Lua functions, passes on what happens to peds, props, objects,
 * triggers and blips, and loads or stops scripts. Each method overrides one of the interface, and
 * the bool results hand an answer back to the caller. The class has no data members, so the state
 * its methods work on is kept elsewhere. TheScriptEvents() gives the shared instance by reference.
 */
#pragma once
// The script runtime's side of the game's script events.
#include "game/core/ScriptEvents.h"

// A changed signature has to change in IScriptEvents too, or override stops the build.
class CScriptEventsImpl final : public IScriptEvents {
public:
    void CallFunction(NLuaFuncReferences::CLuaFuncRef& function, bool flag) override;
    bool FunctionValid(const NLuaFuncReferences::CLuaFuncRef& function) const override;
    // A bare pointer carries no length, so count must match the values at args.
    void CallFunctionWithInts(NLuaFuncReferences::CLuaFuncRef& function, const int* args, int count,
                              bool asItsScript) override;
    void CallFunctionWithNumbers(NLuaFuncReferences::CLuaFuncRef& function, const float* args, int count) override;
    int CurrentScriptId() const override;
    void RecordStaticActionTree(const char* name, ActionNode* top) override;
    bool OnPropEvent(CPropAnim* prop, PropEvent event) override;
    void ObjectBroken(CObject* object) override;
    void PropCreated(CPropAnim* prop) override;
    bool PedHit(CPed* victim, CPed* attacker) override;
    void ObjectCreated(CObject* object) override;
    void ForgetPed(CPed* ped) override;
    void WalkableMeshLoaded(int modelIndex) override;
    void BlipRemoved(int blip) override;
    void ModelKeptByCurrentScript(int model) override;
    bool ShouldCreatePersistent(int id, unsigned int key) const override;
    Trigger* NthEventTrigger(int n, int pool) override;
    bool NthTriggerHasPedEvent(int n, int pool) override;
    bool NthTriggerHasProjectileEvent(int n, int pool) override;
    void OnTriggerPedEvent(Trigger* trigger, TriggerEvent event, CPed* ped) override;
    void OnTriggerEnteredByProjectile(Trigger* trigger, CProjectile* projectile) override;
    void TriggerDeleted(Trigger* trigger) override;
    bool ScriptRunning(const char* name) const override;
    void StopAreaScripts() override;
    bool AreaScriptLoaded() const override;
    bool LoadAreaScript(const char* name) override;
    void ClearStreamedScripts() override;
    void CollectGarbage() override;
    bool LoadScript(const char* name) override;
    void CallScriptFunction(const char* script, const char* function) override;
};

// The one instance game/flow installs.
CScriptEventsImpl& TheScriptEvents();
