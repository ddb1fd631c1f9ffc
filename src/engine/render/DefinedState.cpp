#include "engine/render/DefinedState.h"

#include "base/CallLog.h"

void DefinedState() {
    calllog::Call("DefinedState");
}
