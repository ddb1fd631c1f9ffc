// interim: the contexts have no shared state to set up yet.
#include "engine/actiontree/ActionContext.h"

#include "base/CallLog.h"

void ActionContext::Init() {
    calllog::Call("ActionContext::Init");
}
