/*
 * Init only notes its own call in the call log.
 */
#include "render/scenegraph/Atomic.h"

#include "core/CallLog.h"

void CAtomic::Init() {
    calllog::Call("CAtomic::Init");
}
