// The texture copy that keeps its decoded texels (GX.h).
#include "host/gx/GX.h"
#include "host/gx/GXState.h"
#include "host/gx/GXTiming.h"

void GXHostCopyTexKept(void* dest, GXBool clear, uint16_t box[4]) {
    if (!dest) {
        if (box) box[0] = box[1] = box[2] = box[3] = 0;
        return;
    }
    gx::RasterTimer timer;
    gx::ActiveBackend().CopyTexKept(gx::Ctx(), dest, clear != 0, box);
}
