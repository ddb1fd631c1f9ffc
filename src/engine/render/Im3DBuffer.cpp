#include "engine/render/Im3DBuffer.h"

#include "base/Trace.h"

void Im3DBuffer::Initialize() {
    MARROWFEN_TRACE("Im3DBuffer::Initialize");
}
