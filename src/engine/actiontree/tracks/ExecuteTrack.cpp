/*
 * Runs or queues another node from within the current one. ExecuteTrack hands its work to a
 * NodeExecution: Begin matches the referred node and adds the answer's tracks to the controller,
 * the first Update starts those that are due, and End stops them through the same node's records.
 * SequenceTrack waits until End, where it matches its node and passes the answer to the
 * controller.
 */
#include "engine/actiontree/tracks/ExecuteTrack.h"

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"

ActionTreeName ExecuteTrack::m_MembersClassName("ExecuteTrack");
const StoredLayout ExecuteTrack::s_StoredLayout = {&NodeReferenceTrack::s_StoredLayout, nullptr, 0,
                                                   ExecuteTrack::kStoredSize};
ActionTreeName SequenceTrack::m_MembersClassName("SequenceTrack");
const StoredLayout SequenceTrack::s_StoredLayout = {&NodeReferenceTrack::s_StoredLayout, nullptr, 0,
                                                    SequenceTrack::kStoredSize};

// Dropping the previous node here keeps End from touching its tracks when the next Begin finds no
// match.
void NodeExecution::Clear(ActionContext* context) {
    m_pContext = context;
    m_pExecuted = nullptr;
    m_bStarted = false;
    m_bHasEnd = false;
}

void NodeExecution::Begin(ActionContext* context, ActionNode* node, float timeEnd) {
    Clear(context);
    if (node == nullptr) return;
    m_pExecuted = node->Match(context);
    if (m_pExecuted == nullptr) return;
    // A negative end time means no end: Update then returns false and End leaves the added tracks
    // alone.
    m_bHasEnd = timeEnd >= 0.0f;
    if (context && context->m_pController) context->m_pController->PlayTracks(m_pExecuted);
}

bool NodeExecution::Update(float dt) {
    if (!m_bStarted) {
        ActionController* controller = m_pContext ? m_pContext->m_pController : nullptr;
        if (controller) controller->StartSequencedTracks(dt, controller->m_bInNodeCleanUp);
        m_bStarted = true;
    }
    return m_bHasEnd;
}

void NodeExecution::End() {
    if (m_pExecuted == nullptr || !m_bHasEnd) return;
    ActionController* controller = m_pContext ? m_pContext->m_pController : nullptr;
    if (controller == nullptr) return;
    const int count = m_pExecuted->GetTrackCount();
    for (int i = 0; i < count; ++i)
        if (CompressedTrack* record = m_pExecuted->GetCompressedTrack(i)) controller->EndTrack(record);
}

bool ExecuteTrack::Begin(ActionContext* context) {
    m_Execution.Begin(context, m_Reference.GetActionNode(-1), m_fTimeEnd);
    return true;
}

bool ExecuteTrack::End() {
    m_Execution.End();
    return true;
}

bool SequenceTrack::End() {
    ActionNode* node = m_Reference.GetActionNode(-1);
    if (node == nullptr || m_pContext == nullptr || m_pContext->m_pController == nullptr) return true;
    // Matching happens here rather than in Begin, so the answer fits the context as it is when the
    // track ends.
    if (ActionNode* answer = node->Match(m_pContext)) m_pContext->m_pController->Sequence(answer, 0, false);
    return true;
}
