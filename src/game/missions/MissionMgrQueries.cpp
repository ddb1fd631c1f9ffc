// The mission manager's read-only questions about the table and the states.
#include <cstring>
#include <strings.h>

#include "base/Hash.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "formats/MissionTreeFields.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"

// An index that names no mission is answered with the first record, and an empty table with
// m_DefaultData, so the reference says nothing about whether i was valid. Callers to whom that
// matters ask IsValidMission first, as RunsType and IsShownInMissionLog do.
CMissionData& CMissionMgr::Data(int i) {
    // Must come before the fallback to index 0, which has no record to point at when the table is
    // empty.
    if (m_aData.empty()) return m_DefaultData;
    if (!IsValidMission(i)) i = 0;
    return *m_aData[size_t(i)];
}

ActionNode* CMissionMgr::GetActiveNode(int i) const { return IsValidMission(i) ? m_aNodes[size_t(i)] : nullptr; }

// Searches in table order, so of two missions with the same name the one with the lower index is
// found.
int CMissionMgr::FindMission(const ActionTreeName& name) const {
    for (int i = 0; i < m_nMissionCount; ++i)
        if (m_aNodes[size_t(i)]->GetName() == name) return i;
    return -1;
}

int CMissionMgr::FindMission(const char* name) const {
    if (name == nullptr) return -1;
    return FindMission(ActionTreeName(name));
}

// Key 0 is refused before the search and so finds no mission.
int CMissionMgr::FindMissionByKey(uint32_t key) const { return key == 0 ? -1 : FindMission(ActionTreeName(int(key))); }

// An unknown or null name comes back from FindMission as -1 and counts as not passed.
bool CMissionMgr::IsMissionPassed(const char* name) const {
    const int i = FindMission(name);
    return i >= 0 && m_aStates[size_t(i)].Passed();
}

// Keeps no position between calls: the search starts at index 0 each time and gives the lowest
// active class mission.
int CMissionMgr::FindNextClassMission() const {
    for (int i = 0; i < m_nMissionCount; ++i)
        if (m_aStates[size_t(i)].Has(CMissionState::kActive) && m_aData[size_t(i)]->m_nType == kMissionTypeClass)
            return i;
    return -1;
}

// The result is not tied to buffer: without a script name it is the record's own m_Name string and
// buffer stays untouched. Callers should read the returned pointer, which is null when no name can
// be made.
const char* CMissionMgr::GetMissionName(int i, char* buffer, unsigned long size) {
    if (i == -1 || buffer == nullptr || size == 0) return nullptr;
    const CMissionData& data = Data(i);
    const char* script = data.m_ScriptName.GetString();
    if (script == nullptr || *script == '\0') {
        const char* name = data.m_Name.GetString();
        return name;
    }
    // The token before a final "lua" token, the script name being split at
    // slashes, backslashes and dots.
    const char* before = nullptr;
    size_t beforeLength = 0;
    const char* last = nullptr;
    size_t lastLength = 0;
    // Keeps just the last two tokens, so a path of any depth needs no storage. For "a/b/c1.lua"
    // the tokens are a, b, c1 and lua, and the loop ends with before at "c1" and last at "lua".
    for (const char* p = script; *p != '\0';) {
        while (*p == '/' || *p == '\\' || *p == '.') ++p;
        // Separators at the end of the path start no token. Without this stop "x.lua/" would end
        // with an empty last token and lose its name.
        if (*p == '\0') break;
        const char* start = p;
        while (*p != '\0' && *p != '/' && *p != '\\' && *p != '.') ++p;
        before = last;
        beforeLength = lastLength;
        last = start;
        lastLength = size_t(p - start);
    }
    // The tokens are not terminated, so the length has to be tested too: comparing three
    // characters alone would also accept "luac". Upper and lower case both pass, and a bare "lua"
    // fails for want of a token before it.
    if (last == nullptr || lastLength != 3 || strncasecmp(last, "lua", 3) != 0 || before == nullptr) return nullptr;
    // Leaves room for the terminator: "abcdef" with a size of 4 is cut to "abc". A size of 0 was
    // refused at the top, so size - 1 cannot wrap.
    const size_t n = beforeLength < size - 1 ? beforeLength : size - 1;
    std::memcpy(buffer, before, n);
    buffer[n] = '\0';
    return buffer;
}

// The walk starts at the mission's own node, so a mission that bears the name itself counts as
// well as one below it. An invalid index gives a null node and the answer false.
bool CMissionMgr::DoesMissionHaveParentNodeNamed(int i, uint32_t nameHash) const {
    const ActionTreeName name{int(nameHash)};
    for (const ActionNode* node = GetActiveNode(i); node != nullptr; node = node->m_pParent)
        if (node->GetName() == name) return true;
    return false;
}

bool CMissionMgr::IsDebugMission(int i) const { return DoesMissionHaveParentNodeNamed(i, HashUCstring("Debug")); }

// The index is tested first because Data would judge a bad one by the first record.
bool CMissionMgr::IsShownInMissionLog(int i) {
    if (!IsValidMission(i)) return false;
    const CMissionData& data = Data(i);
    return (data.m_nType == kMissionTypeNormal || data.m_nType == kMissionTypeSecondary) && !data.m_bHidden &&
           State(i).Passed();
}

// Reads the icon out of the track stored on the node the mission's trigger controller is at now.
// Just track 0 is looked at, and each step that finds nothing ends in -1.
int CMissionMgr::GetRadarIconForActiveMission(int mission) {
    const int slot = FindMissionInstSlot(mission);
    if (slot < 0) return -1;
    const ActionController* trigger = m_aActiveInsts[slot].GetTriggerController();
    const ActionNode* node = trigger != nullptr ? trigger->GetCurrentNode() : nullptr;
    if (node == nullptr || node->GetTrackCount() < 1) return -1;
    const CompressedTrack* stored = node->GetCompressedTrack(0);
    if (stored == nullptr) return -1;
    // The trigger kinds, in the order they are asked; the record is decoded
    // into a track of its own class, read and dropped again.
    for (const char* kind : {"MissionCharTriggerTrack", "MissionDoorLockTrack", "MissionDoorTriggerTrack",
                             "MissionButtonTrigger"}) {
        const ActionTreeName name(kind);
        if (stored->findClassName() != name) continue;
        TuningFieldSpot spot;
        const TrackFactoryNew* factory = Track::m_TrackRegistry.GetFactory(name);
        // The class has already matched here, so a missing field entry or factory ends the search
        // instead of trying the next kind.
        if (!FindMissionTreeField(kind, "m_nRadarIcon", &spot) || factory == nullptr || factory->m_pRow == nullptr ||
            factory->m_pCreate == nullptr)
            return -1;
        // The owner destroys the decoded track on each way out of the function, so the icon has to
        // be returned by value.
        std::unique_ptr<TrackOrCondition> track(factory->m_pCreate());
        if (!track || !stored->decompress(static_cast<Track*>(track.get()))) return -1;
        // The field may belong to a base class, so the layouts are walked from the track's own
        // class towards its bases.
        for (const StoredLayout* layout = factory->m_pRow->m_pLayout; layout != nullptr; layout = layout->m_pBase) {
            for (uint32_t f = 0; f < layout->m_FieldCount; ++f) {
                const StoredField& field = layout->m_pFields[f];
                // Offset and type must both agree, which keeps a field of another type at that
                // offset from being read as an integer.
                if (field.m_Offset != spot.m_Offset || field.m_Type != StoredType::S32) continue;
                int32_t icon = -1;
                std::memcpy(&icon, field.m_pMember(track.get()), sizeof(icon));
                return icon;
            }
        }
        return -1;
    }
    return -1;
}

// A secondary mission or a class hides the triggers altogether. Otherwise class and minigame
// triggers show even during a primary mission, while the other types show freely without one.
// During one they show just for the mission it is running, and not at all with onlyIdle.
bool CMissionMgr::ShouldShowTrigger(int i, bool onlyIdle) {
    if (SecInst().IsOnMission() || IsOnClassMission()) return false;
    // An index that names no mission has no type of its own (Data would
    // answer with the first record's).
    const int type = IsValidMission(i) ? Data(i).m_nType : -1;
    if (type == kMissionTypeClass || type == kMissionTypeMinigame) return true;
    if (!PrimInst().IsOnMission()) return true;
    if (onlyIdle) return false;
    return PrimInst().IsMissionRunning(i);
}

namespace {
// The index is tested because Data would answer a bad one with the first record, whose type might
// happen to match.
bool RunsType(CMissionMgr& mgr, CMissionRunInst& inst, int type) {
    return inst.IsAnyMissionRunning() && mgr.IsValidMission(inst.m_nMission) && mgr.Data(inst.m_nMission).m_nType == type;
}
}  // namespace

bool CMissionMgr::IsOnClassMission() {
    return RunsType(*this, PrimInst(), kMissionTypeClass) || RunsType(*this, SecInst(), kMissionTypeClass);
}

bool CMissionMgr::IsOnMinigameMission() {
    return RunsType(*this, PrimInst(), kMissionTypeMinigame) || RunsType(*this, SecInst(), kMissionTypeMinigame);
}

// One running mission that forbids allies is enough, whichever of the two instances holds it.
bool CMissionMgr::IsOnMissionThatDisallowsAllies() {
    for (CMissionRunInst* inst : {&PrimInst(), &SecInst()})
        if (inst->IsAnyMissionRunning() && IsValidMission(inst->m_nMission) && !Data(inst->m_nMission).m_bAlliesAllowed)
            return true;
    return false;
}

// Goes by the mission's name alone: "_G" anywhere in it counts, in capitals, so "3_G1" matches and
// "3_g1" does not.
bool CMissionMgr::IsOnGirlMission() {
    for (CMissionRunInst* inst : {&PrimInst(), &SecInst()}) {
        if (!inst->IsAnyMissionRunning() || !IsValidMission(inst->m_nMission)) continue;
        char name[128];
        const char* got = GetMissionName(inst->m_nMission, name, sizeof(name));
        if (got != nullptr && std::strstr(got, "_G") != nullptr) return true;
    }
    return false;
}

// Compares addresses, not names, so a node outside the table is no mission even when it shares a
// mission's name.
int CMissionMgr::MissionIndexOfNode(const ActionNode* node) const {
    for (int i = 0; i < m_nMissionCount; ++i)
        if (m_aNodes[size_t(i)] == node) return i;
    return -1;
}

// Searches depth first for a child named group and appends the table indexes of that node and its
// direct children; nodes further down inside the group are left out. Results are added to what out
// already holds.
void CMissionMgr::CollectGroupMissions(const ActionTreeName& group, const ActionNode* from,
                                       std::vector<int>& out) const {
    if (from == nullptr) return;
    auto add = [&](const ActionNode* node) {
        const int i = MissionIndexOfNode(node);
        if (i >= 0) out.push_back(i);
    };
    for (int c = 0; c < from->GetChildCount(); ++c) {
        const ActionNode* child = from->GetChild(c);
        if (child == nullptr) continue;
        if (child->GetName() == group) {
            add(child);
            for (int k = 0; k < child->GetChildCount(); ++k) add(child->GetChild(k));
            // Ends this level only. The caller one level up goes on with its next child, so a
            // group of the same name in another branch adds its missions too.
            return;
        }
        if (child->GetChildCount() > 0) CollectGroupMissions(group, child, out);
    }
}

int CMissionMgr::GroupCount(const ActionTreeName& group, const ActionNode* from, bool successes) {
    std::vector<int> missions;
    CollectGroupMissions(group, from, missions);
    int attempts = 0, passes = 0;
    SumMissionCounts(missions.data(), int(missions.size()), attempts, passes);
    return successes ? passes : attempts;
}

// Indexes that name no mission are skipped, and an empty list gives 0 for both sums.
void CMissionMgr::SumMissionCounts(const int* missions, int count, int& attempts, int& successes) {
    attempts = successes = 0;
    for (int k = 0; k < count; ++k) {
        const int i = missions[k];
        if (!IsValidMission(i)) continue;
        // The attempt is counted when a mission starts, so one still running is taken off again: 3
        // recorded attempts with the third under way count as 2.
        attempts += int(State(i).m_nAttempts) - (IsMissionRunning(i) ? 1 : 0);
        successes += int(State(i).m_nSuccesses);
    }
}

int CMissionMgr::GetGroupAttemptCount(const ActionTreeName& group, const ActionNode* from) {
    return GroupCount(group, from != nullptr ? from : m_pRoot, false);
}

int CMissionMgr::GetGroupSuccessCount(const ActionTreeName& group, const ActionNode* from) {
    return GroupCount(group, from != nullptr ? from : m_pRoot, true);
}

// Finds the active mission among the direct children of a node named group; the group node itself
// is not asked. A hit at this level is returned at once, ahead of one from a deeper branch, even
// if that branch came first. The record stays owned by the table.
CMissionData* CMissionMgr::GroupActiveData(const ActionTreeName& group, const ActionNode* from, bool) {
    if (from == nullptr) return nullptr;
    CMissionData* deeper = nullptr;
    for (int c = 0; c < from->GetChildCount(); ++c) {
        const ActionNode* child = from->GetChild(c);
        if (child == nullptr) continue;
        if (child->GetName() == group) {
            for (int k = 0; k < child->GetChildCount(); ++k) {
                const int i = MissionIndexOfNode(child->GetChild(k));
                if (i >= 0 && State(i).Has(CMissionState::kActive)) return m_aData[size_t(i)].get();
            }
            // Unlike CollectGroupMissions, a matching group without an active mission does not end
            // this level, so a later sibling may still answer.
            continue;
        }
        // The first hit from below is held back until the rest of this level has been looked at.
        if (deeper == nullptr && child->GetChildCount() > 0) deeper = GroupActiveData(group, child, true);
    }
    return deeper;
}

CMissionData* CMissionMgr::GetGroupActiveMissionData(const ActionTreeName& group, const ActionNode* from) {
    return GroupActiveData(group, from != nullptr ? from : m_pRoot, false);
}

// Counts missions passed at least once, not passes: success counts of 3, 0 and 1 give 2. It
// recounts from the states, so it also serves after they have been replaced by a load.
void CMissionMgr::UpdateSuccessCount() {
    int total = 0;
    for (const CMissionState& state : m_aStates)
        if (state.m_nSuccesses != 0) ++total;
    m_nTotalSuccessCount = total;
    CountsChanged();
}

// Marks each class that has an active instance as attempted, not just the one being started.
void CMissionMgr::UpdateAttemptedClasses() {
    for (const CMissionActiveInst& inst : m_aActiveInsts) {
        // Negative values are skipped before Data and State are asked, as Data would fall back to
        // the first record.
        const int i = inst.GetMission();
        if (i >= 0 && Data(i).m_nType == kMissionTypeClass) State(i).Set(CMissionState::kAttempted, true);
    }
}

// The two contexts are changed together so that neither keeps the former ped.
void CMissionMgr::SetPlayerToContext(CPed* ped) {
    m_MissionContext.m_Ped = ped;
    m_ScriptContext.m_Ped = ped;
}
