/*
 * Lets a test drive peds and their objectives without a script engine. For each test the fixture
 * installs its recorder as the global script events and its double as the ped links, and the code
 * under test reaches both through those globals. Teardown deletes the peds first and uninstalls
 * afterwards, so callbacks fired by a dying ped still land in the recorder. Script functions are
 * tracked in static sets, since they are freed through a plain function pointer that has no
 * recorder at hand; setup resets the ended set and the freed count between tests.
 */
#pragma once
// What the objective tests share: peds in a started world, script functions
// the test keeps track of (valid until "ended", each call recorded), and a
// double for what the objectives read of a ped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "base/Timer.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/core/ScriptEvents.h"
#include "game/core/ScriptFunction.h"
#include "game/peds/Ped.h"
#include "game/script/LuaFuncRef.h"
#include "support/WorldTestSupport.h"

namespace objective_test {

struct Call {
    // Good for comparing identity, not for reading through: the function may have been freed by
    // the time a test looks at the record.
    const NLuaFuncReferences::CLuaFuncRef* function;
    std::vector<int> args;
    bool asItsScript;
};

class RecordingScripts final : public IScriptEvents {
public:
    // A function the scripts would have handed over; freed through the
    // keeper, which the test sees in freed_.
    ScriptFunction Make() {
        ScriptFunction kept;
        auto* ref = new NLuaFuncReferences::CLuaFuncRef;
        live_.insert(ref);
        // The returned holder carries Free with it, so letting go of the function comes back to
        // this class and is counted.
        kept.Adopt(ref, &Free);
        return kept;
    }
    // Makes the function invalid without freeing it, as when its script stops while a holder still
    // has it.
    void End(const ScriptFunction& f) { ended_.insert(f.Get()); }

    bool FunctionValid(const NLuaFuncReferences::CLuaFuncRef& f) const override {
        return live_.count(&f) != 0 && ended_.count(&f) == 0;
    }
    void CallFunctionWithInts(NLuaFuncReferences::CLuaFuncRef& f, const int* args, int count,
                              bool asItsScript) override {
        // The arguments are copied, as the caller's array need not outlive the call. The record is
        // complete before the hook runs, so calls made from inside the hook are listed after this
        // one and may grow the vector.
        calls_.push_back({&f, std::vector<int>(args, args + count), asItsScript});
        if (onCall_) onCall_();
    }
    void CallFunction(NLuaFuncReferences::CLuaFuncRef&, bool) override {}
    int CurrentScriptId() const override { return -2; }
    void RecordStaticActionTree(const char*, ActionNode*) override {}
    bool OnPropEvent(CPropAnim*, PropEvent) override { return false; }
    void ObjectBroken(CObject*) override {}
    void PropCreated(CPropAnim*) override {}
    bool PedHit(CPed* victim, CPed* attacker) override {
        pedHits_.emplace_back(victim, attacker);
        return true;
    }
    bool ShouldCreatePersistent(int, unsigned int) const override { return true; }
    void WalkableMeshLoaded(int modelIndex) override { meshesLoaded_.push_back(modelIndex); }
    void ForgetPed(CPed* ped) override { forgotten_.push_back(ped); }
    void ModelKeptByCurrentScript(int model) override { modelsKept_.push_back(model); }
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

    // Static so that it can be handed over as a plain function pointer. The address leaves live_
    // before the delete, so a freed function is no longer valid.
    static void Free(NLuaFuncReferences::CLuaFuncRef* ref) {
        live_.erase(ref);
        ++freed_;
        delete ref;
    }

    std::vector<Call> calls_;
    std::vector<std::pair<CPed*, CPed*>> pedHits_;  // victim, attacker
    std::vector<int> meshesLoaded_;                 // owners' model indices
    std::vector<CPed*> forgotten_;                  // peds no script keeps any more
    std::vector<int> modelsKept_;                   // models the current script keeps
    std::function<void()> onCall_;
    static inline std::set<const NLuaFuncReferences::CLuaFuncRef*> live_;
    static inline std::set<const NLuaFuncReferences::CLuaFuncRef*> ended_;
    static inline int freed_ = 0;
};

class PedLinksDouble final : public ObjectivePedLinks {
public:
    // Looking up a ped with no speed set inserts one of 0, so tests set only the speeds that
    // matter to them.
    float IntentionSpeed(CPed& ped) override { return speed_[&ped]; }
    bool IsScenarioPed(const CPed& ped) override { return scenario_.count(&ped) != 0; }
    void FlagToDestroyWhenNextProcessed(CPed& ped) override { destroyed_.push_back(&ped); }
    void StopActionController(CPed& ped) override { stopped_.push_back(&ped); }
    void StopTaskController(CPed& ped) override { taskStopped_.push_back(&ped); }
    bool IsNISRunning() override { return nis_; }
    // Keeps the latest choice alone, whichever ped made it.
    void SetChosenProp(CPed&, CEntity* prop, uint32_t id) override {
        chosen_ = prop;
        chosenId_ = id;
    }
    void ClearPropTargets(CPed& ped) override { cleared_.push_back(&ped); }
    int GetWeaponAmmo(CPed&) override { return ammo_; }

    std::map<CPed*, float> speed_;
    std::set<const CPed*> scenario_;
    std::vector<CPed*> destroyed_, stopped_, taskStopped_, cleared_;
    bool nis_ = false;
    CEntity* chosen_ = nullptr;
    uint32_t chosenId_ = 0;
    int ammo_ = 0;
};

class ObjectiveWorld : public ::testing::Test {
protected:
    // Runs once per suite, ahead of the first SetUp, because peds need the pools and the world to
    // exist.
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        CTimer::m_snTimeInMilliseconds = 1000;
        // Holds bare addresses, and a later allocation may get one of them again. Without the
        // clear, a new function could count as ended from its first moment.
        RecordingScripts::ended_.clear();
        RecordingScripts::freed_ = 0;
        SetScriptEvents(&scripts_);
        SetObjectivePedLinks(&links_);
    }
    void TearDown() override {
        // Must come before the two resets below: destroying a ped removes its queued objectives,
        // which calls the script events.
        for (CPed* p : peds_) delete p;
        peds_.clear();
        SetObjectivePedLinks(nullptr);
        SetScriptEvents(nullptr);
        CTimer::m_snTimeInMilliseconds = 0;
    }
    // The fixture owns the ped and deletes it in TearDown. A test that wants it gone sooner must
    // use Delete, or it would be deleted twice.
    CPed* Ped(const CVector& at = CVector(0.0f, 0.0f, 0.0f)) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        peds_.push_back(ped);
        ped->SetPosition(at);
        return ped;
    }
    // Deletes a ped before the fixture would.
    void Delete(CPed* ped) {
        // The ped must come from Ped() and still be listed, since erasing the end iterator is
        // undefined.
        peds_.erase(std::find(peds_.begin(), peds_.end(), ped));
        delete ped;
    }

    RecordingScripts scripts_;
    PedLinksDouble links_;
    std::vector<CPed*> peds_;
};

// An objective whose completion the test sets and whose end it counts.
class Probe : public Objective {
public:
    Probe(CPed* ped, ObjectiveEnum kind, int* destroyed = nullptr) : Objective(ped, kind), destroyed_(destroyed) {}
    ~Probe() override {
        // The counter must outlive the probe. One still held by a ped when the test body ends is
        // destroyed in TearDown, after the test's locals.
        if (destroyed_ != nullptr) ++*destroyed_;
    }
    bool IsCompleted() override {
        // Counting the questions lets a test show that an update stopped before reaching this
        // objective.
        ++asked_;
        return completed_;
    }
    bool completed_ = false;
    int asked_ = 0;

private:
    int* destroyed_;
};

}  // namespace objective_test
