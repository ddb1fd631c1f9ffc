/*
 * Declares the class through which mission code loads, steps, questions and ends scripts without
 * touching the script manager itself.
 */
#pragma once
// The missions' view of the script runtime, over the script manager.
#include "game/missions/MissionScripts.h"

// It has no fields of its own: what a call finds depends on the script manager's state at that
// moment.
class MissionScriptsImpl : public IMissionScripts {
public:
    bool Load(const char* script, bool startMain) override;
    bool Loaded(const char* script) const override;
    void AddThread(const char* script, const char* thread) override;
    bool ThreadAlive(const char* script, const char* thread) const override;
    void SetFinishWhenIdle(const char* script, bool on) override;
    void RemoveAllThreadsQueued(const char* script) override;
    void Terminate(const char* script) override;
    void StepAll() override;
    void StepOne(const char* script) override;
    bool IsCurrent(const char* script) const override;
    void CallMainFunction(const char* function) override;
    void GarbageCollect() override;
    void AddTextParametersToHUD(bool small) override;
};

// Returns a reference to one shared object, which the caller must not delete.
MissionScriptsImpl& TheMissionScripts();
