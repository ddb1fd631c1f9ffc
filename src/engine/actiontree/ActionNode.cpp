/*
 * Implements the working parts of the action tree: child lists, name searches, walks up to the
 * parents, and the choice of a node for a context. A bank tests its own conditions, then asks its
 * children in order, and the first non-null answer travels back up. References hold no children,
 * conditions or tracks of their own and pass such calls to their target under one shared depth
 * counter. A tree held by several parents picks one by the virtual id given to GetParent, so
 * upward walks depend on that id.
 */
#include "engine/actiontree/ActionNode.h"

#include <cstring>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/detail/ConditionListWalk.h"
#include "base/MemoryMgr.h"

ActionNode* ActionNode::m_Root = nullptr;
// -1 means that no top-level tree is selected; ActionNodeMultiParentReference::GetParent then
// falls back to m_pParent.
int32_t ActionNode::m_CurrentVirtualID = -1;
ActionTreeName g_actionNodeNoName("ActionNode");

namespace {

const ActionTreeName s_NoName;
const ActionTreeName s_UnresolvedName("UNRESOLVED_NODE");

// References may be pointed at their own ancestors; forwarding through them
// is bounded so that such a loop cannot recurse without end.
int s_ReferenceDepth = 0;
// The check reads the depth before the increment, so 64 nested forwards pass and the 65th is
// refused. A refused guard still counts itself, which keeps the destructor's decrement balanced.
constexpr int kMaxReferenceDepth = 64;
struct ReferenceGuard {
    bool m_bOk;
    ReferenceGuard() : m_bOk(s_ReferenceDepth < kMaxReferenceDepth) { ++s_ReferenceDepth; }
    ~ReferenceGuard() { --s_ReferenceDepth; }
};

}  // namespace

// ActionNode

const ActionTreeName& ActionNode::GetName() const { return s_NoName; }

void ActionNode::ResolveVirtualReferences() {
    int count = GetChildCount();
    for (int i = 0; i < count; ++i)
        if (ActionNode* child = GetChild(i)) child->ResolveVirtualReferences();
}

// Climbs until the parent is the root and returns the name value of the node just below it: for
// root/A/B/C, asking C gives A's value. The root itself, or a node not attached under it, gives
// -1.
int32_t ActionNode::GetRootPriority() const {
    const ActionNode* node = this;
    while (node) {
        // Passing -1 lets a multi-parent holder on the way use m_CurrentVirtualID, so the same
        // node can report different top-level trees.
        ActionNode* parent = node->GetParent(-1);
        if (parent == nullptr) break;
        if (parent == m_Root) return static_cast<int32_t>(node->GetName().m_Value);
        node = parent;
    }
    return -1;
}

// Searches depth first in list order and tests the node before its children. The cast is valid
// only because IsType has confirmed the class.
ActionNodePlayable* ActionNode::FindFirstPlayable() {
    if (IsType(ActionNodePlayable::GetActionNodePlayable())) return static_cast<ActionNodePlayable*>(this);
    int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
        ActionNode* child = GetChild(i);
        if (child == nullptr) continue;
        if (ActionNodePlayable* found = child->FindFirstPlayable()) return found;
    }
    return nullptr;
}

// The walk begins at the parent, so a node is not its own descendant, and a null ancestor gives
// false. The same virtualId goes into each step, which keeps the walk on one tree's parents.
bool ActionNode::IsDescendantOf(const ActionNode* ancestor, int virtualId) const {
    for (const ActionNode* node = GetParent(virtualId); node; node = node->GetParent(virtualId))
        if (node == ancestor) return true;
    return false;
}

bool ActionNode::IsDescendantOf(const ActionTreeName& name, int virtualId) const {
    for (const ActionNode* node = GetParent(virtualId); node; node = node->GetParent(virtualId))
        if (node->GetName() == name) return true;
    return false;
}

// ActionNodeImplementation

ActionNodeImplementation::~ActionNodeImplementation() { delete m_pConditions; }

ActionNode* ActionNodeImplementation::FindChildNode(const ActionTreeName& name) {
    if (name == g_actionNodeNoName) return nullptr;
    return m_Name == name ? this : nullptr;
}

// Without a child list only the back link is set; the child is not stored here and cannot be
// reached through GetChild.
void ActionNodeImplementation::AddChildActionNode(ActionNode* child) {
    if (child) child->m_pParent = this;
}

int ActionNodeImplementation::GetConditionCount() const {
    return m_pConditions ? m_pConditions->GetConditionCount() : 0;
}

Condition* ActionNodeImplementation::GetCondition(int index) const {
    return m_pConditions ? m_pConditions->GetCondition(index) : nullptr;
}

void ActionNodeImplementation::AddCondition(Condition* condition) {
    // Leaving before the group is created keeps m_pConditions null, which Match takes as "no
    // conditions" and accepts without a walk.
    if (condition == nullptr) return;
    CMemIdScope memId(32);
    if (m_pConditions == nullptr) m_pConditions = new ConditionGroup;
    m_pConditions->AddCondition(condition);
}

void ActionNodeImplementation::ReserveConditions(unsigned n) {
    if (n == 0) return;
    CMemIdScope memId(32);
    if (m_pConditions == nullptr) m_pConditions = new ConditionGroup;
    m_pConditions->ReserveConditions(n);
}

// ActionNodeWithChildren

template <class Base>
ActionNode* ActionNodeWithChildren<Base>::FindChildNode(const ActionTreeName& name) {
    // The placeholder key is refused first; otherwise a search for it would return the first node
    // that carries it.
    if (name == g_actionNodeNoName) return nullptr;
    if (this->m_Name == name) return this;
    for (uint32_t i = 0; i < m_Children.GetSize(); ++i) {
        if (ActionNode* found = m_Children[i]->FindChildNode(name)) return found;
    }
    return nullptr;
}

template <class Base>
void ActionNodeWithChildren<Base>::AddChildActionNode(ActionNode* child) {
    // Refusing null here matters to FindChildNode, which calls through the entries without a
    // check. A child should be added just once, because DeleteChildActionNodes deletes entry by
    // entry.
    if (child == nullptr) return;
    child->SetParent(this);
    m_Children.PushBack(child);
}

template <class Base>
void ActionNodeWithChildren<Base>::DeleteChildActionNodes() {
    // Fits only children allocated one by one with new. Nodes that live in a loaded file's arrays
    // must not be deleted this way.
    for (uint32_t i = 0; i < m_Children.GetSize(); ++i) delete m_Children[i];
    m_Children.Clear();
}

template <class Base>
bool ActionNodeWithChildren<Base>::RemoveChildActionNode(ActionNode* child) {
    // Only unlinks: the child is not deleted and its m_pParent keeps the old value, so the caller
    // has to deal with both.
    int index = m_Children.Find(child);
    if (index < 0) return false;
    m_Children.Erase(static_cast<uint32_t>(index));
    return true;
}

template <class Base>
ActionNode* ActionNodeWithChildren<Base>::GetChild(int index) const {
    return index >= 0 && static_cast<uint32_t>(index) < m_Children.GetSize() ? m_Children[index] : nullptr;
}

// The member bodies exist only in this file and the header declares both instances extern, so a
// further base class needs its own line here.
template class ActionNodeWithChildren<ActionNodeImplementation>;
template class ActionNodeWithChildren<ActionNodePlayable>;

// ActionNodeBank

ActionNodeBankWithCompressedData::~ActionNodeBankWithCompressedData() {
    // The children live in the kept data's arrays, not on their own.
    m_Children.Clear();
    // By now the list holds no pointers into the arrays that go away here.
    delete m_pKeptData;
}

// ActionNodePlayable

ActionNodePlayable::~ActionNodePlayable() { delete[] m_ppTracks; }

CompressedTrack* ActionNodePlayable::GetCompressedTrack(int index) const {
    // The array can be absent or an entry null, so callers must be ready for a null record, as
    // DecompressTrack is.
    if (index < 0 || static_cast<uint32_t>(index) >= m_TrackCount || m_ppTracks == nullptr) return nullptr;
    return m_ppTracks[index];
}

Track* ActionNodePlayable::DecompressTrack(int index) const {
    CompressedTrack* record = GetCompressedTrack(index);
    return record ? record->Build() : nullptr;
}

namespace {
// ActionNodePlayable::Match, inline for the bank's walk.
inline ActionNode* MatchPlayable(ActionNodePlayable* node, ActionContext* context) {
    // A node without conditions matches at once and leaves m_pNodeUnderTest as it was.
    if (node->m_pConditions == nullptr) return node;
    // Must be set before the walk, so that the context names this node while its conditions are
    // tested.
    if (context) context->m_pNodeUnderTest = node;
    return condition_walk::Match(*node->m_pConditions, context) ? node : nullptr;
}
}  // namespace

ActionNode* ActionNodePlayable::Match(ActionContext* context) { return MatchPlayable(this, context); }

// The bank's conditions gate all its children, and list order is priority: with a failing bank, an
// unconditional playable and a third child, the playable is returned and the third is not asked.
// An empty bank gives null even when its conditions hold.
ActionNode* ActionNodeBank::Match(ActionContext* context) {
    if (m_pConditions) {
        if (context) context->m_pNodeUnderTest = this;
        if (!condition_walk::Match(*m_pConditions, context)) return nullptr;
    }
    const uint32_t n = m_Children.GetSize();
    if (n == 0) return nullptr;
    // The first child lies in the list itself, the rest in one array.
    ActionNode* first = m_Children[0];
    // With three children, i = 1 reads rest[0] and i = 2 reads rest[1]. The pointer and n are
    // taken once, so the child list must not change while the children are being matched.
    ActionNode* const* rest = n > 1 ? &m_Children[1] : nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        ActionNode* child = i == 0 ? first : rest[i - 1];
        // Banks hold mixed kinds, so a virtual call per child is mispredicted
        // often; both common kinds have a final Match to call directly.
        ActionNode* answer;
        // The casts rely on m_MatchKind, which the bank and playable constructors set. Other
        // classes, references among them, keep kMatchVirtual and take the default branch.
        switch (child->m_MatchKind) {
            case kMatchPlayable: answer = MatchPlayable(static_cast<ActionNodePlayable*>(child), context); break;
            case kMatchBank: answer = static_cast<ActionNodeBank*>(child)->Match(context); break;
            default: answer = child->Match(context); break;
        }
        if (answer) return answer;
    }
    return nullptr;
}

// ActionNodeReference

const ActionTreeName& ActionNodeReference::GetName() const {
    if (m_pActionNode == nullptr) return s_UnresolvedName;
    // The target may itself be a reference, so each hop takes one depth step; a loop ends with the
    // unresolved name.
    ReferenceGuard guard;
    return guard.m_bOk ? m_pActionNode->GetName() : s_UnresolvedName;
}

// Forms a whole function body: it declares the guard and returns on each path. The guard lives
// until the forwarded call has come back, so nested references add up.
#define AT_FORWARD(call, fallback)                             \
    if (m_pActionNode == nullptr) return fallback;             \
    ReferenceGuard guard;                                      \
    if (!guard.m_bOk) return fallback;                         \
    return m_pActionNode->call;

// The child goes to the target, which also decides its parent; this reference does not become the
// parent.
void ActionNodeReference::AddChildActionNode(ActionNode* child) {
    if (m_pActionNode) m_pActionNode->AddChildActionNode(child);
}
void ActionNodeReference::DeleteChildActionNodes() {
    if (m_pActionNode) m_pActionNode->DeleteChildActionNodes();
}
int ActionNodeReference::GetChildCount() const { AT_FORWARD(GetChildCount(), 0) }
ActionNode* ActionNodeReference::GetChild(int index) const { AT_FORWARD(GetChild(index), nullptr) }
int ActionNodeReference::GetConditionCount() const { AT_FORWARD(GetConditionCount(), 0) }
Condition* ActionNodeReference::GetCondition(int index) const { AT_FORWARD(GetCondition(index), nullptr) }
int ActionNodeReference::GetTrackCount() const { AT_FORWARD(GetTrackCount(), 0) }
Track* ActionNodeReference::DecompressTrack(int index) const { AT_FORWARD(DecompressTrack(index), nullptr) }
CompressedTrack* ActionNodeReference::GetCompressedTrack(int index) const {
    AT_FORWARD(GetCompressedTrack(index), nullptr)
}
// The answer is a node from the target's side, not this reference.
ActionNode* ActionNodeReference::Match(ActionContext* context) { AT_FORWARD(Match(context), nullptr) }
ConditionGroup* ActionNodeReference::GetConditionGroup() const { AT_FORWARD(GetConditionGroup(), nullptr) }

#undef AT_FORWARD

void ActionNodeReference::SetActionNode(ActionNode* node, int, bool adopt) {
    m_pActionNode = node;
    // Without adopt the target keeps its place in its own tree. A former target is neither deleted
    // nor given another parent.
    if (adopt && node) node->m_pParent = this;
}

void ActionNodeReference::ResolveReference() {
    // The search starts at the parent, not at this node: "./Idle" names a sibling of the
    // reference, "../Idle" a sibling of its parent. A failed search stores null, while a missing
    // path or parent leaves the old target.
    if (m_Path.GetString() && m_pParent) m_pActionNode = Find(m_Path.GetString(), m_pParent);
}

// ArchiveFileRecord

namespace {
char* CopyText(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text);
    // The extra byte holds the terminator, which the memcpy takes along. The array form of new
    // must be matched by delete[] in the setters.
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}
}  // namespace

ArchiveFileRecord::~ArchiveFileRecord() {
    // Setting null frees an owned text through the same branch as a replacement.
    SetFileName(nullptr, false);
    SetPathName(nullptr, false);
}

void ArchiveFileRecord::SetFileName(const char* text, bool copy) {
    // The old text is freed before the new one is copied, so text must not point into it. Without
    // copy, the caller keeps ownership and has to keep the text alive.
    if (m_bOwnsFileName) delete[] const_cast<char*>(m_FileName.GetString());
    m_FileName.SetString(copy ? CopyText(text) : text);
    m_bOwnsFileName = copy && text != nullptr;
}

void ArchiveFileRecord::SetPathName(const char* text, bool copy) {
    if (m_bOwnsPathName) delete[] const_cast<char*>(m_PathName.GetString());
    m_PathName.SetString(copy ? CopyText(text) : text);
    m_bOwnsPathName = copy && text != nullptr;
}

// ActionNodeMultiParentReference

ActionNode* ActionNodeMultiParentReference::GetParent(int virtualId) const {
    // The lookup goes from the given id to the current one, then to m_pParent. With entries 7:A
    // and 9:B, id 9 gives B, and an unknown id 5 gives m_pParent.
    if (virtualId == -1) virtualId = m_CurrentVirtualID;
    if (virtualId == -1) return m_pParent;
    for (uint32_t i = 0; i < m_VirtualRefs.GetSize(); ++i)
        if (m_VirtualRefs[i].m_Key == virtualId) return m_VirtualRefs[i].m_pParent;
    return m_pParent;
}

// Keeps keys unique. Starting from 7:A, adding B under 7 gives 7:B, adding B under 9 renames that
// entry to 9:B, and adding C under 7 appends 7:C. Key -1 sets the fallback parent and is not
// stored in the list.
void ActionNodeMultiParentReference::AddParentRef(ActionNode* parent, int key) {
    if (key == -1) {
        m_pParent = parent;
        return;
    }
    for (uint32_t i = 0; i < m_VirtualRefs.GetSize(); ++i) {
        if (m_VirtualRefs[i].m_Key == key) {
            m_VirtualRefs[i].m_pParent = parent;
            return;
        }
    }
    for (uint32_t i = 0; i < m_VirtualRefs.GetSize(); ++i) {
        if (m_VirtualRefs[i].m_pParent == parent) {
            m_VirtualRefs[i].m_Key = key;
            return;
        }
    }
    m_VirtualRefs.PushBack(VirtualRef{key, parent});
}

void ActionNodeMultiParentReference::ReleaseParentRef(ActionNode* parent) {
    for (uint32_t i = 0; i < m_VirtualRefs.GetSize(); ++i) {
        if (m_VirtualRefs[i].m_pParent == parent) {
            // Returning right after the erase avoids going on with an index into a changed list.
            // m_pParent stays untouched.
            m_VirtualRefs.Erase(i);
            return;
        }
    }
}
