#include "engine/render/Im3DBuffer.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Im3DBuffer::Initialize() {
    MARROWFEN_TRACE("Im3DBuffer::Initialize");
}
