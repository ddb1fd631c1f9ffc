#pragma once
// Shared set-up of the render tests: a fresh GPU, the device opened once,
// and a small writer of texture-palette images.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

class CCamera;
class CTexture;

#include "host/gx/GX.h"
#include "engine/render/device/RenderStates.h"

namespace rendertest {

// Resets the GPU and every render-side static to start-up values; opens the
// device (once per process) without real-time retrace waits.
void ResetRenderWorld();

// A test that starts from a reset render world.
class RenderWorldTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRenderWorld(); }
};

// The value Get answers for the state, or -12345 when it writes nothing.
int32_t StateValue(QvlRenderState s);

// The EFB pixel at (x, y) as r, g, b, a.
GXColor EfbPixel(int x, int y);

// With MARROWFEN_DUMP_PICTURES set to a folder, writes the EFB there as
// <name>.png, for looking at what a test drew.
void DumpEfbPicture(const char* name);

// A TPL image of one RGBA8 picture (and optionally an RGBA8 mask picture),
// rows top to bottom of 0xRRGGBBAA words, laid out canonically: header,
// table, image headers, texels on 32-byte boundaries. Big-endian.
std::vector<uint8_t> MakeTplRgba8(int width, int height, const std::vector<uint32_t>& rgba,
                                  const std::vector<uint32_t>* mask = nullptr, uint8_t maxLod = 0,
                                  uint32_t wrap = GX_CLAMP);

// A heap texture of one colour (0xRRGGBBAA), with a mask image of another
// when mask is given; it owns a copy of its image.
std::unique_ptr<CTexture> MakeTexture(int width, int height, uint32_t colour, const uint32_t* mask = nullptr);

// A projection for 2D drawing: orthographic over the default view window,
// so that screen units 0-1 cover the viewport.
void SetUp2dProjection();
// The camera the render layer scales its projection by (as the game's
// camera manager would hand it), or none.
void SetProjectionCamera(CCamera* camera);

// SetUp2dProjection, with depth test and culling off.
void SetUpFlatDrawing();

}  // namespace rendertest
