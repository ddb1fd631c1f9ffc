/*
 * Holds the objectives in a fixed pool of nodes, linked by index into a used list and a free list,
 * so an objective keeps its index from adding to removal. Adding takes the head of the free list
 * and puts it at the front of the used one; removing does the reverse. Changes to an objective
 * push the reminder back, and Update shows the last text once its time has passed. The iterator is
 * a single position in the manager, so two walks cannot be interleaved.
 */
#include "game/missions/MissionObjectiveMgr.h"

#include <cstdio>
#include <cstring>

#include "base/Timer.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/Minigame.h"
#include "game/missions/MissionScripts.h"

CMissionObjectiveMgr g_MissionObjectiveMgr;

namespace {
// Keys of 24 characters or more are cut to the field's 23.
void CopyObjectiveKey(char (&field)[CMissionObjective::kKeySize], const char* key) {
    // A null key is stored as an empty one.
    std::snprintf(field, sizeof field, "%s", key ? key : "");
}
}  // namespace

// The old numbers stay behind in their fields; m_Type alone says which value counts.
void CObjectiveParam::Clear() {
    m_Type = kNone;
    m_String.clear();
    m_String.shrink_to_fit();
}

void CObjectiveParam::Set(int value) {
    Clear();
    m_Type = kInt;
    m_nValue = value;
}

void CObjectiveParam::Set(float value) {
    Clear();
    m_Type = kFloat;
    m_fValue = value;
}

// The old string is emptied before text is read, so text must not point into this parameter's own
// string.
void CObjectiveParam::Set(const char* text) {
    Clear();
    m_Type = kString;
    m_String = text ? text : "";
}

void CMissionObjective::Init(const char* key, int parameterCount, bool completed) {
    CopyObjectiveKey(m_TextKey, key);
    // The count is forced into the range of m_Params: -2 becomes 0 and 7 becomes 4.
    m_nParameterCount = uint8_t(parameterCount < 0 ? 0 : parameterCount > kParams ? kParams : parameterCount);
    m_bCompleted = completed;
    m_bInUse = 1;
    for (CObjectiveParam& p : m_Params) p.Clear();
}

// The parameters have to be handed to CFont in order before FormatText uses them. One that was not
// set adds nothing, so those after it move up a place.
void CMissionObjective::GetObjectiveText(char16_t* buffer, int size) const {
    for (int i = 0; i < m_nParameterCount; ++i) {
        const CObjectiveParam& p = m_Params[i];
        switch (p.GetType()) {
            case CObjectiveParam::kFloat: CFont::AddFormatParamNum(p.GetFloat()); break;
            // Integers travel as floats and are exact up to 16777216.
            case CObjectiveParam::kInt: CFont::AddFormatParamNum(float(p.GetInt())); break;
            case CObjectiveParam::kString: CFont::AddFormatNumParam(TextManager::Get(p.GetString())); break;
            case CObjectiveParam::kNone: break;
        }
    }
    CFont::FormatText(buffer, TextManager::Get(m_TextKey), size);
}

// Also run by the constructor, it chains the whole pool into the free list, 0 to 1 and on to 9,
// whose link of -1 ends it. The display time of -1 keeps Update silent until a text is set.
void CMissionObjectiveMgr::RemoveAllObjectives() {
    for (int i = 0; i < kObjectives; ++i) {
        m_Nodes[i].m_Objective.Init("", 0, false);
        m_Nodes[i].m_Objective.m_bInUse = 0;
        m_Nodes[i].m_nNext = int8_t(i + 1 < kObjectives ? i + 1 : -1);
    }
    m_nFreeHead = 0;
    m_nUsedHead = -1;
    m_nCount = 0;
    m_LastText[0] = '\0';
    m_fLastDisplayTime = -1.0f;
    m_nNextReminder = 0;
    m_nIterator = -1;
}

void CMissionObjectiveMgr::PostponeReminder() { m_nNextReminder = CTimer::m_snTimeInMilliseconds + kReminderMs; }

int CMissionObjectiveMgr::AddObjective(const char* textKey, int parameterCount) {
    if (Minigame::IsShowingCompletion() && !Minigame::ms_bLessGarish) return -1;
    if (m_nFreeHead < 0 || m_nCount >= kObjectives) return -1;
    const int index = m_nFreeHead;
    CMissionObjectiveNode& node = m_Nodes[index];
    // The node has one link for both lists, so its free successor must be taken before the link is
    // pointed at the used list.
    m_nFreeHead = node.m_nNext;
    node.m_Objective.Init(textKey, parameterCount, false);
    node.m_nNext = m_nUsedHead;
    m_nUsedHead = int8_t(index);
    CopyObjectiveKey(m_LastText, textKey);
    m_fLastDisplayTime = kDisplaySeconds;
    ++m_nCount;
    PostponeReminder();
    return index;
}

void CMissionObjectiveMgr::RemoveObjective(unsigned char index) {
    // Also stops a second removal of the same index, which would chain the node into the free list
    // twice and lower the count again.
    if (!IsValidObjective(index)) return;
    CMissionObjectiveNode& node = m_Nodes[index];
    node.m_Objective.Init("", 0, false);
    node.m_Objective.m_bInUse = 0;
    // The pointer stands on the link that leads to a node, be it the head or a neighbour's
    // m_nNext, so the newest entry needs no case of its own. With 3, 1, 0 in use, removing 1 makes
    // node 3 lead to 0.
    for (int8_t* link = &m_nUsedHead; *link >= 0; link = &m_Nodes[*link].m_nNext) {
        if (*link != index) continue;
        *link = node.m_nNext;
        break;
    }
    node.m_nNext = m_nFreeHead;
    m_nFreeHead = int8_t(index);
    --m_nCount;
    PostponeReminder();
}

void CMissionObjectiveMgr::CompleteObjective(unsigned char index, bool completed) {
    if (!IsValidObjective(index)) return;
    m_Nodes[index].m_Objective.m_bCompleted = completed;
    PostponeReminder();
}

// Parameter numbers start at 1. One beyond the count given to AddObjective is stored, but
// GetObjectiveText does not read it.
void CMissionObjectiveMgr::UpdateObjectiveParam(unsigned char index, unsigned char parameterNumber, const char* text) {
    if (!IsValidObjective(index) || parameterNumber < 1 || parameterNumber > CMissionObjective::kParams) return;
    m_Nodes[index].m_Objective.m_Params[parameterNumber - 1].Set(text);
    PostponeReminder();
}

void CMissionObjectiveMgr::UpdateObjectiveParam(unsigned char index, unsigned char parameterNumber, float value) {
    if (!IsValidObjective(index) || parameterNumber < 1 || parameterNumber > CMissionObjective::kParams) return;
    m_Nodes[index].m_Objective.m_Params[parameterNumber - 1].Set(value);
    PostponeReminder();
}

void CMissionObjectiveMgr::UpdateObjectiveParam(unsigned char index, unsigned char parameterNumber, int value) {
    if (!IsValidObjective(index) || parameterNumber < 1 || parameterNumber > CMissionObjective::kParams) return;
    m_Nodes[index].m_Objective.m_Params[parameterNumber - 1].Set(value);
    PostponeReminder();
}

// A time of 0 or more moves just the due time, 2.5 becoming 2500 ms; it does not bring back
// reminders that a negative display time has switched off.
void CMissionObjectiveMgr::SetObjectiveReminderTime(float seconds) {
    if (seconds < 0.0f) {
        m_fLastDisplayTime = -1.0f;
        return;
    }
    m_nNextReminder = CTimer::m_snTimeInMilliseconds + uint32_t(seconds * 1000.0f);
}

// Leaves the due time alone, so if that has already passed, the new text is shown at the next
// Update.
void CMissionObjectiveMgr::SetLastObjectiveText(const char* text, float seconds) {
    if (text == nullptr || seconds < 0.0f) {
        m_fLastDisplayTime = -1.0f;
        return;
    }
    m_fLastDisplayTime = seconds;
    CopyObjectiveKey(m_LastText, text);
}

void CMissionObjectiveMgr::Update() {
    // A display time of 0 is silent too, and the clock must have gone past the due time, not just
    // reached it.
    if (m_fLastDisplayTime <= 0.0f || m_nNextReminder >= CTimer::m_snTimeInMilliseconds) return;
    MissionScripts().AddTextParametersToHUD(false);
    CHud::SetBigTextMessage(m_LastText, m_fLastDisplayTime);
    PostponeReminder();
}

// The filter takes -1 for all objectives, 0 for the uncompleted and 1 for the completed. At the
// end the position becomes -1, and further calls return null until IteratorReset.
CMissionObjective* CMissionObjectiveMgr::Next(int* index, int completedFilter) {
    while (m_nIterator >= 0 && m_nIterator < kObjectives) {
        const int at = m_nIterator;
        // Moved on before the record is returned, so the caller may remove that objective and
        // still go on with the walk.
        m_nIterator = m_Nodes[at].m_nNext;
        CMissionObjective& objective = m_Nodes[at].m_Objective;
        if (completedFilter >= 0 && objective.IsCompleted() != (completedFilter != 0)) continue;
        if (index) *index = at;
        return &objective;
    }
    m_nIterator = -1;
    return nullptr;
}

CMissionObjective* CMissionObjectiveMgr::IteratorNext(int* index) { return Next(index, -1); }
CMissionObjective* CMissionObjectiveMgr::IteratorNextCompleted(int* index) { return Next(index, 1); }
CMissionObjective* CMissionObjectiveMgr::IteratorNextUncompleted(int* index) { return Next(index, 0); }

// Walks the used list, so an index within range whose node is free is refused as well.
bool CMissionObjectiveMgr::IsValidObjective(int index) const {
    if (m_nCount == 0 || index < 0 || index >= kObjectives) return false;
    for (int at = m_nUsedHead; at >= 0; at = m_Nodes[at].m_nNext) {
        if (at == index) return true;
    }
    return false;
}
