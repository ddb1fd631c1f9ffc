#include "actiontree/ActionContext.h"

#include "core/CallLog.h"

void ActionContext::Init() {
    calllog::Call("ActionContext::Init");
}
