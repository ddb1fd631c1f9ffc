#pragma once
// A mission table on the global manager, a script runtime double whose
// threads live a set number of steps, and a frame that steps the scripts,
// updates the manager and lets running fades finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/UserInput.h"
#include "game/camera/CameraManager.h"
#include "game/minigames/DialogBoxType.h"
#include "game/minigames/Minigame.h"
#include "game/missions/MissionLinks.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionScripts.h"
#include "game/progress/Clock.h"
#include "game/progress/StatsSources.h"
#include "support/MissionTestSupport.h"
#include "support/ProgressService.h"
#include "support/StandIns.h"

inline bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& c : calls)
        if (c == call) return true;
    return false;
}

// Threads end after the number of steps set for their name (1 unless set);
// a script whose threads are all gone while it finishes when idle unloads.
class ThreadCountingScripts : public IMissionScripts {
public:
    struct Thread {
        std::string script, name;
        int steps;
    };
    bool Load(const char* script, bool startMain) override {
        if (m_Loaded.insert(script).second && startMain) AddThread(script, "main");
        return true;
    }
    bool Loaded(const char* script) const override { return m_Loaded.count(script) != 0; }
    void AddThread(const char* script, const char* thread) override {
        const auto it = m_Steps.find(thread);
        m_Threads.push_back({script, thread, it == m_Steps.end() ? 1 : it->second});
        m_Log.push_back(std::string("thread ") + thread);
    }
    bool ThreadAlive(const char* script, const char* thread) const override {
        for (const Thread& t : m_Threads)
            if (t.script == script && t.name == thread) return true;
        return false;
    }
    void SetFinishWhenIdle(const char* script, bool on) override { m_Finish[script] = on; }
    void RemoveAllThreadsQueued(const char* script) override { Drop(script); }
    void Terminate(const char* script) override { Drop(script); }
    void StepAll() override {
        ++m_nStepAll;
        Step(nullptr);
    }
    void StepOne(const char* script) override {
        ++m_nStepOne;
        Step(script);
    }

    std::map<std::string, int> m_Steps;
    std::vector<Thread> m_Threads;
    std::set<std::string> m_Loaded;
    std::map<std::string, bool> m_Finish;
    std::vector<std::string> m_Log;
    int m_nStepAll = 0;
    int m_nStepOne = 0;

private:
    void Drop(const std::string& script) {
        std::erase_if(m_Threads, [&](const Thread& t) { return t.script == script; });
    }
    void Step(const char* only) {
        for (Thread& t : m_Threads)
            if (only == nullptr || t.script == only) --t.steps;
        std::erase_if(m_Threads, [](const Thread& t) { return t.steps <= 0; });
        for (auto it = m_Loaded.begin(); it != m_Loaded.end();) {
            const bool idle = !ThreadAliveAny(*it);
            if (idle && m_Finish[*it])
                it = m_Loaded.erase(it);
            else
                ++it;
        }
    }
    bool ThreadAliveAny(const std::string& script) const {
        for (const Thread& t : m_Threads)
            if (t.script == script) return true;
        return false;
    }
};

class MissionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetMissionScripts(&m_Scripts);
        SetMissionLinks(nullptr);
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
        DialogBoxType::NumActiveBoxes = 0;
        standins::SetShowingCompletion(false);
        CMissionRunInst::ms_pReadControl = [](int control, int pad) {
            return pad == 0 && control == s_nPressed ? 1.0f : 0.0f;
        };
        s_nPressed = -1;
        CTimer::ms_fTimeStep = 1.0f;
        // The missions move the game clock through the progress.
        InstallProgress();
        Clock::ms_nGameClockHours = 12;
        Clock::ms_nGameClockMinutes = 0;
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        m_Table.reset();
        trace::Enable(false);
        SetMissionScripts(nullptr);
        RemoveProgress();
        CMissionRunInst::ms_pReadControl = nullptr;
        DialogBoxType::NumActiveBoxes = 0;
        // A box left open holds the clock by the user pause.
        CTimer::m_UserPause = false;
        standins::SetShowingCompletion(false);
        // A failure screen left showing keeps the wide-screen borders, which
        // hold the clock.
        g_CameraManager.SetBorderMode(false);
    }

    void Use(const std::vector<missiontest::MissionEntry>& missions, const std::string& prelude = "") {
        m_Table = std::make_unique<missiontest::MissionTable>(missions, prelude);
    }
    // One frame: the scripts step, the manager updates, fades and the
    // completion screen finish.
    void Frame() {
        m_Scripts.StepAll();
        g_MissionMgr.Update();
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget;
        standins::SetShowingCompletion(false);
    }
    // Frames until the primary instance reaches the state (at most 50);
    // false when it never does.
    bool RunUntil(int state, CMissionRunInst& inst = g_MissionMgr.PrimInst()) {
        for (int i = 0; i < 50; ++i) {
            if (inst.GetState() == state) return true;
            Frame();
        }
        return inst.GetState() == state;
    }
    static std::string OutcomeNode(int mission) {
        const int slot = g_MissionMgr.FindMissionInstSlot(mission);
        if (slot < 0) return "(no slot)";
        ActionNode* node = g_MissionMgr.ActiveInst(slot).GetOutcomeController()->GetCurrentNode();
        if (node == nullptr) return "(none)";
        for (const char* name : {"Run", "Succeed", "Fail", "Missed", "Active"})
            if (node->GetName() == ActionTreeName(name)) return name;
        return "(other)";
    }

    static inline int s_nPressed = -1;
    ThreadCountingScripts m_Scripts;
    std::unique_ptr<missiontest::MissionTable> m_Table;
};
