#include "engine/actiontree/GlobalName.h"

#include "base/CallLog.h"

void GlobalNameInit() {
    calllog::Call("GlobalNameInit");
}
