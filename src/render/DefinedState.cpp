/*
 * Does nothing but pass its own name to the call log.
 */
#include "render/DefinedState.h"

#include "core/CallLog.h"

void DefinedState() {
    calllog::Call("DefinedState");
}
