#pragma once
// A small RGBA8 picture the program rewrites while it is drawn (the arcade
// cabinet's scan-line noise): one level, clamped at its edges, sampled
// nearest. The texel buffer is the caller's, TexLevelSize(width, height,
// GX_TF_RGBA8) bytes.
#include <cstdint>

#include "host/gx/GX.h"

namespace gx {

// Sets up obj over image for a width × height RGBA8 picture.
void InitRgba8TexObj(GXTexObj* obj, void* image, uint16_t width, uint16_t height);

// Writes width × height RGBA8 words (platform::PackRGBA order, rows top to
// bottom) into image in the texture's tiled layout and tells the GPU the
// texels changed, so a draw after this reads the new picture.
void WriteRgba8Image(const uint32_t* words, uint16_t width, uint16_t height, void* image);

}  // namespace gx
