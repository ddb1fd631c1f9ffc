/*
 * Logs the node set-up call by name and does nothing else.
 */
#include "actiontree/ActionNode.h"

#include "core/CallLog.h"

void ActionNode::Init() {
    calllog::Call("ActionNode::Init");
}
