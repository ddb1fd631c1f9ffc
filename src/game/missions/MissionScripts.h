#pragma once
// What the missions ask of the script runtime, named by the mission script's
// file name. The runtime (game/script) implements it and game/flow installs
// it; until then no script loads and every thread counts as ended, so a
// mission passes through its states without script behaviour.
class IMissionScripts {
public:
    virtual ~IMissionScripts() = default;
    // Loads the script (a new one starts "main" when startMain); false when
    // none could be made.
    virtual bool Load(const char* script, bool startMain) { return false; }
    virtual bool Loaded(const char* script) const { return false; }
    virtual void AddThread(const char* script, const char* thread) {}
    virtual bool ThreadAlive(const char* script, const char* thread) const { return false; }
    virtual void SetFinishWhenIdle(const char* script, bool on) {}
    // Queues the end of every thread of the script.
    virtual void RemoveAllThreadsQueued(const char* script) {}
    // Every thread gets its last resume and ends.
    virtual void Terminate(const char* script) {}
    // One step of the game's scripts: the timer and every script.
    virtual void StepAll() {}
    // One step of that script alone.
    virtual void StepOne(const char* script) {}
    // Whether the script running now is that one.
    virtual bool IsCurrent(const char* script) const { return false; }
    // Calls a global function of the main script.
    virtual void CallMainFunction(const char* function) {}
    virtual void GarbageCollect() {}
    // Hands the text parameters the scripts collected to the small or the
    // big script text, emptying the list; none are collected without a
    // runtime.
    virtual void AddTextParametersToHUD(bool small) {}
};

// Null puts the do-nothing runtime back.
void SetMissionScripts(IMissionScripts* scripts);
IMissionScripts& MissionScripts();
