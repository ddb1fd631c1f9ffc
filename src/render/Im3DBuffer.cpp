/*
 * Initialization here only hands the method's name to the call log.
 */
#include "render/Im3DBuffer.h"

#include "core/CallLog.h"

void Im3DBuffer::Initialize() {
    calllog::Call("Im3DBuffer::Initialize");
}
