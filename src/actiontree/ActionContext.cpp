// interim: the contexts have no shared state to set up yet.
#include "actiontree/ActionContext.h"

#include "core/CallLog.h"

void ActionContext::Init() {
    calllog::Call("ActionContext::Init");
}
