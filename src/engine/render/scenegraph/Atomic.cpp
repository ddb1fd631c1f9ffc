#include "engine/render/scenegraph/Atomic.h"

#include "base/CallLog.h"

void CAtomic::Init() {
    calllog::Call("CAtomic::Init");
}
