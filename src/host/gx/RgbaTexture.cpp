/*
 * Both functions work on the caller's texel buffer: one points a texture object at it, the other
 * encodes a new picture into it.
 */
#include "host/gx/RgbaTexture.h"

#include "host/gx/TexCodec.h"

namespace gx {

void InitRgba8TexObj(GXTexObj* obj, void* image, uint16_t width, uint16_t height) {
    GXInitTexObj(obj, image, width, height, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(obj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
}

void WriteRgba8Image(const uint32_t* words, uint16_t width, uint16_t height, void* image) {
    if (words == nullptr || image == nullptr) return;
    auto* out = static_cast<uint8_t*>(image);
    // A failed encoding returns before the notice that texels changed.
    if (!EncodeLevel(words, width, height, GX_TF_RGBA8, out)) return;
    GXHostTexturesWritten(out, TexLevelSize(width, height, GX_TF_RGBA8));
}

}  // namespace gx
