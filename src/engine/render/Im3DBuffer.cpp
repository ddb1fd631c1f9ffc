#include "engine/render/Im3DBuffer.h"

#include "base/CallLog.h"

void Im3DBuffer::Initialize() {
    calllog::Call("Im3DBuffer::Initialize");
}
