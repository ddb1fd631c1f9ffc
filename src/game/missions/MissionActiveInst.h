#pragma once
// An offered mission: its slot among the manager's 100, with the controller
// that plays its node's "Active" child and the one that plays "Run",
// "Succeed", "Fail" and "Missed".
class ActionController;
class CMissionMgr;

class CMissionActiveInst {
public:
    CMissionActiveInst() = default;
    CMissionActiveInst(const CMissionActiveInst&) = delete;
    CMissionActiveInst& operator=(const CMissionActiveInst&) = delete;
    ~CMissionActiveInst();

    void Init(CMissionMgr& mgr, int mission);
    void Update(CMissionMgr& mgr, float seconds);
    void RunNode(CMissionMgr& mgr, const char* name);
    // Plays "Missed" unless the mission was attempted, then QuickTerm.
    void Term(CMissionMgr& mgr);
    void QuickTerm(CMissionMgr& mgr);
    void QuickKill(CMissionMgr& mgr);

    int GetMission() const { return m_nMission; }
    ActionController* GetTriggerController() const { return m_pTrigger; }
    ActionController* GetOutcomeController() const { return m_pOutcome; }

private:
    void Play(CMissionMgr& mgr, ActionController* controller, const char* child);
    void Release(CMissionMgr& mgr, bool kill);

    ActionController* m_pTrigger = nullptr;
    ActionController* m_pOutcome = nullptr;
    int m_nMission = -1;
};
