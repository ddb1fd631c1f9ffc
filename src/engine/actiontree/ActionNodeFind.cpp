// Finding nodes by path and the weights of weighted-random children.
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/TextParser.h"
#include "engine/actiontree/ConditionWeightedRandom.h"

namespace {

// The child of node whose name compares equal to the text, or null.
ActionNode* ChildNamed(ActionNode* node, const char* text) {
    int count = node->GetChildCount();
    // The first match in list order wins when siblings share a name. A reference is compared by
    // its target's name.
    for (int i = 0; i < count; ++i) {
        ActionNode* child = node->GetChild(i);
        if (child && child->GetName().compare(text)) return child;
    }
    return nullptr;
}

ActionNode* ChildWithKey(ActionNode* node, const ActionTreeName& key) {
    int count = node->GetChildCount();
    for (int i = 0; i < count; ++i) {
        ActionNode* child = node->GetChild(i);
        if (child && child->GetName() == key) return child;
    }
    return nullptr;
}

// Only the first weighted-random condition of a node counts, for reading the weight and for
// balancing it alike.
ConditionWeightedRandom* FirstWeightedRandom(const ActionNode* node) {
    int count = node->GetConditionCount();
    for (int i = 0; i < count; ++i) {
        Condition* condition = node->GetCondition(i);
        if (condition && condition->IsType(ConditionWeightedRandom::GetConditionWeightedRandom()))
            return static_cast<ConditionWeightedRandom*>(condition);
    }
    return nullptr;
}

}  // namespace

ActionNode* ActionNode::Find(const char* path, ActionNode* start) {
    if (path == nullptr) return nullptr;
    int virtualId = start ? m_CurrentVirtualID : -1;
    TextParser parser(path, "\\/");
    char token[256];

    ActionNode* node = nullptr;
    // "." is consumed here, so "." alone returns start. A null start makes both relative forms
    // return null.
    if (parser.MatchCurrentToken(".")) {
        node = start;
        parser.GetNextToken();
    } else if (parser.MatchCurrentToken("..")) {
        // The token is not consumed, so the loop below makes the step up: "../Sibling" goes to the
        // parent of start, then to its child Sibling.
        node = start;
    } else if (path[0] == '\\' || path[0] == '/') {
        node = m_Root;
        parser.GetNextToken();  // the root's own name is not compared
    } else {
        // The whole text is taken as a single name and searched depth first, beginning with the
        // root itself.
        return m_Root ? m_Root->FindChildNode(ActionTreeName(path)) : nullptr;
    }

    while (node && !parser.AtEnd()) {
        parser.copyTokenToBuffer(parser.GetCurrent(), token, sizeof(token), '\0', true);
        if (parser.MatchCurrentToken("..")) {
            node = node->GetParent(virtualId);
        } else {
            // Kept because node is overwritten by the step, and the test below needs to know
            // whether the step left the root.
            ActionNode* from = node;
            node = ChildNamed(node, token);
            // Entering a top-level tree: later ".." steps inside shared files
            // return along the tree the path came through.
            if (node && from == m_Root) virtualId = static_cast<int>(node->GetName().m_Value);
        }
        parser.GetNextToken();
    }
    return node;
}

// Key form of the search. An ordinary first element stands for the root and is not compared, so
// {Global, Player} looks only for Player. A leading down key is consumed, while a leading up key
// stays at index 0 for the loop to carry out.
ActionNode* ActionNode::Find(const ActionTreeNamePath* path, ActionNode* start) {
    if (path == nullptr || path->m_Count <= 0 || path->m_pNames == nullptr) return nullptr;
    const ActionTreeName& first = path->m_pNames[0];
    const ActionTreeName& up = ActionTreeNamePath::s_CNameTraverseUp;
    const ActionTreeName& down = ActionTreeNamePath::s_CNameTraverseDown;

    ActionNode* node;
    int index;
    // The path statics are 0 before InitStatic; a 0 element is then no step.
    if (down.m_Value != 0 && first == down) {
        node = start;
        index = 1;
    } else if (up.m_Value != 0 && first == up) {
        node = start;
        index = 0;
    } else {
        node = m_Root;
        index = 1;
    }
    for (; node && index < path->m_Count; ++index) {
        const ActionTreeName& key = path->m_pNames[index];
        if (up.m_Value != 0 && key == up)
            node = node->GetParent(-1);
        else
            node = ChildWithKey(node, key);
    }
    return node;
}

float ActionNode::GetRandomWeights() const {
    ConditionWeightedRandom* condition = FirstWeightedRandom(this);
    return condition ? condition->m_fWeight : 0.0f;
}

float ActionNode::BalanceWeights(float start, float total) {
    ConditionWeightedRandom* condition = FirstWeightedRandom(this);
    // Without such a condition start is handed back unchanged, so the node takes no share of the
    // running sum.
    return condition ? condition->FixWeight(start, total) : start;
}

// Needs two passes, since the full total must be known before the first threshold is set. Weights
// 1 and 3 give a total of 4; the first child is balanced from 0, the second from what the first
// returned.
void ActionNode::ResolveWeights() {
    int count = GetChildCount();
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
        if (ActionNode* child = GetChild(i)) total += child->GetRandomWeights();
    // An only child is balanced against 1, whatever its own weight is.
    if (count == 1) total = 1.0f;
    float running = 0.0f;
    for (int i = 0; i < count; ++i)
        if (ActionNode* child = GetChild(i)) running = child->BalanceWeights(running, total);
    // Each level below starts again with its own total and a running value of 0.
    for (int i = 0; i < count; ++i)
        if (ActionNode* child = GetChild(i)) child->ResolveWeights();
}
