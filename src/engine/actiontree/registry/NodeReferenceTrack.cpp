/*
 * Describes where a track's node path is stored and resolves that path on request, before asking
 * for the node.
 */
#include "engine/actiontree/registry/NodeReferenceTrack.h"

namespace {
const StoredField kFields[] = {AT_STORED_FIELD(NodeReferenceTrack, m_Reference.m_Path, 32, String)};
}  // namespace

const StoredLayout NodeReferenceTrack::s_StoredLayout = {&Track::s_StoredLayout, kFields, 1, 40};

bool NodeReferenceTrack::IsActionNodeResolved() {
    m_Reference.ResolveReference();
    return m_Reference.GetActionNode(-1) != nullptr;
}
