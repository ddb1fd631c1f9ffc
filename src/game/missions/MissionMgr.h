#pragma once
// The mission manager: the mission table read from the mission tree, each
// mission's progress, the missions offered now (100 slots) and the two run
// instances that carry a started mission. One global object, g_MissionMgr.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Vector.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/missions/MissionActiveInst.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionRunInst.h"
#include "game/missions/MissionState.h"

class ActionController;
class ActionNode;
class CPed;
class CTexture;

namespace NSaveDataStructures {
struct SMissionSaveData;
}

class CMissionMgr {
public:
    static constexpr int kMaxActiveInsts = 100;
    static constexpr int kMaxMissions = 1002;
    static constexpr int kActivationsPerFrame = 3;
    static constexpr int kMaxTutorialsBeforeExpiry = 4;
    static constexpr uint32_t kTutorialExpiryMs = 120000;

    CMissionMgr();
    CMissionMgr(const CMissionMgr&) = delete;
    CMissionMgr& operator=(const CMissionMgr&) = delete;
    virtual ~CMissionMgr();
    // Reads the table from the tree of that name, loading the file when the
    // tree is not loaded; nothing when already initialised.
    virtual void Init(const char* treeName, const char* fileName);
    virtual void Term();
    virtual void Update();
    // Draws the restart prompt while a run instance waits for the answer.
    virtual void Render();
    virtual void Reset();

    // The table from a tree already at hand (Init's second half); source
    // names it in messages.
    void InitFromTree(ActionNode* root, const char* source = "mission tree");
    bool IsInitialised() const { return m_bInitialised; }
    ActionNode* GetRoot() const { return m_pRoot; }

    void MissionStart(int mission, bool force);
    int CanSecondaryMissionPlay(bool ask);
    void StopMission(CMissionRunInst& inst);
    void StopAllMissions();
    void StopAllThreads();
    void Pause(bool on);
    void SetMissionAutoRestart(bool on) { m_bAutoRestart = on; }
    void SetFadeIn();
    void SetFadeOut();
    // The run-time auto-start mark the game flow sets on the opening mission.
    void SetAutoStart(int mission);
    // Moves the clock to the next good time to leave a mission.
    static void AdvanceToNextGoodMissionExitTime();

    CMissionRunInst& PrimInst() { return m_aRunInsts[0]; }
    CMissionRunInst& SecInst() { return m_aRunInsts[1]; }
    CMissionRunInst& TopInst() { return SecInst().IsOnMission() ? SecInst() : PrimInst(); }
    CMissionRunInst& ScriptInst();
    bool HasScriptInst();
    // The type of the top instance's mission, -1 when it runs none.
    int TopInstKind();

    // Table and states.
    CMissionData& Data(int i);
    CMissionState& State(int i) { return m_aStates[size_t(i)]; }
    ActionNode* GetActiveNode(int i) const;
    int GetMissionsNum() const { return m_nMissionCount; }
    bool IsValidMission(int i) const { return i >= 0 && i < m_nMissionCount; }
    int FindMission(const ActionTreeName& name) const;
    int FindMission(const char* name) const;
    // By a name's hash; -1 when no mission has it.
    int FindMissionByKey(uint32_t key) const;
    // Whether the named mission (name or hash) was passed; false for one
    // that names no mission.
    bool IsMissionPassed(const char* name) const;
    int FindNextClassMission() const;
    const char* GetMissionName(int i, char* buffer, unsigned long size);
    bool DoesMissionHaveParentNodeNamed(int i, uint32_t nameHash) const;
    bool IsDebugMission(int i) const;
    bool IsShownInMissionLog(int i);
    bool ShouldShowTrigger(int i, bool onlyIdle);
    bool IsOnMission() { return PrimInst().IsOnMission() || SecInst().IsOnMission(); }
    bool IsMissionRunning() { return PrimInst().IsAnyMissionRunning() || SecInst().IsAnyMissionRunning(); }
    bool IsMissionRunning(int i) { return PrimInst().IsMissionRunning(i) || SecInst().IsMissionRunning(i); }
    bool IsOnClassMission();
    bool IsOnMinigameMission();
    bool IsOnMissionThatDisallowsAllies();
    bool IsOnGirlMission();
    int GetGroupAttemptCount(const ActionTreeName& group, const ActionNode* from);
    int GetGroupSuccessCount(const ActionTreeName& group, const ActionNode* from);
    CMissionData* GetGroupActiveMissionData(const ActionTreeName& group, const ActionNode* from);
    void UpdateSuccessCount();
    // A mission's attempts, successes or running state changed: the
    // statistics count their groups again.
    void CountsChanged();
    // The missions the group search counts for that group: the first node of
    // that name at each level below `from`, with its children.
    void CollectGroupMissions(const ActionTreeName& group, const ActionNode* from, std::vector<int>& out) const;
    // Attempts (less one for each that runs now) and successes over those
    // missions; indexes outside the table count nothing.
    void SumMissionCounts(const int* missions, int count, int& attempts, int& successes);
    void UpdateAttemptedClasses();
    void SetPlayerToContext(CPed* ped);
    int GetTotalSuccessCount() const { return m_nTotalSuccessCount; }

    // Activations and tutorials.
    void UpdateActivations(bool all);
    int FindMissionInstSlot(int mission) const;
    // The radar icon of an offered mission's trigger: the first track of the
    // node its slot plays, when that is a character, door-lock, door or
    // button trigger; -1 otherwise.
    int GetRadarIconForActiveMission(int mission);
    CMissionActiveInst& ActiveInst(int slot) { return m_aActiveInsts[slot]; }
    // The slot being updated now (the mission tracks ask it), null outside.
    CMissionActiveInst* UpdatingActiveInst() const { return m_pUpdatingInst; }
    void CompleteTutorial(int mission);
    void ForceUpdateTutorials();

    // Save record.
    void SaveToMemoryCard(NSaveDataStructures::SMissionSaveData& data);
    void LoadFromMemoryCard(const NSaveDataStructures::SMissionSaveData& data);
    // The hash of the mission table's names a saved game must carry.
    uint32_t MissionNamesHash() const;

    // Mission icons of the running missions.
    CTexture* GetTextureFromRunningMission(int model);
    CTexture* CreateTextureFromRunningMission(const char* name, const char* mask);

    // What the instances and tracks share.
    ActionContext& MissionContext() { return m_MissionContext; }
    void SetUpdatingActiveInst(CMissionActiveInst* inst) { m_pUpdatingInst = inst; }
    ActionController* OwnController() const { return m_pOwnController.get(); }

    // Set when a button trigger starts its mission, cleared by the next
    // update; the "MissionCanLaunch" condition reads it.
    bool m_bLaunched = false;
    bool m_bAutoRestart = false;
    int m_nActivationCursor = 0;
    int m_nCurrentTutorial = -1;
    bool m_bTutorialCompleteRequest = false;
    bool m_bTutorialPause = false;
    uint32_t m_nLastForcedTutorialTime = 0;
    bool m_bTutorialExpiryArmed = false;
    uint32_t m_nTutorialExpiryTime = 0;
    bool m_bRefreshActivations = false;
    bool m_bForceRunAllowed = false;
    CVector m_vecStealthPropPosition;
    float m_fStealthPropHeading = 0.0f;

private:
    // Counts changed when an instance started or stopped running a mission.
    void NoteRunningChanges();
    void EnumerateMissionsR(ActionNode* node, std::vector<ActionNode*>& out);
    void BuildNameList(uint32_t* words) const;
    int GroupCount(const ActionTreeName& group, const ActionNode* from, bool successes);
    CMissionData* GroupActiveData(const ActionTreeName& group, const ActionNode* from, bool deep);
    int MissionIndexOfNode(const ActionNode* node) const;

    ActionNode* m_pRoot = nullptr;
    CMissionActiveInst m_aActiveInsts[kMaxActiveInsts];
    std::vector<std::unique_ptr<CMissionData>> m_aData;
    CMissionRunInst m_aRunInsts[2];
    std::vector<ActionNode*> m_aNodes;
    std::vector<CMissionState> m_aStates;
    ActionContext m_MissionContext;
    ActionContext m_ScriptContext;
    std::unique_ptr<ActionController> m_pOwnController;
    CMissionActiveInst* m_pUpdatingInst = nullptr;
    bool m_bInitialised = false;
    int m_nMissionCount = 0;
    int m_nTotalSuccessCount = 0;
    bool m_bSaveOverflowSaid = false;
    int m_aCountedRunning[2] = {-1, -1};
    CMissionData m_DefaultData;
};

extern CMissionMgr g_MissionMgr;
