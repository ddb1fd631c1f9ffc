#pragma once
// The software rasterizer's own controls, for tests and benchmarks. None of
// them but GXHostSetDrawing changes a pixel: each compares or measures the
// rasterizer's paths.
// Called between draws, from the thread that draws.
#include <cstddef>
#include <cstdint>

// Worker threads used by the rasterizer (1 = on the calling thread). The
// default is one per processor the process may run on.
void GXHostSetThreads(int count);
// The worker threads in use.
int GXHostThreads();
// Off: every draw, copy and clear is taken and dropped, so a run that looks
// at no picture spends nothing on them (on by default). The EFB keeps what
// was drawn before; copies leave their destinations as they were.
void GXHostSetDrawing(bool on);
// Specialised pixel loops for one-stage programs (on by default). They give
// the same pixels as the general loop; tests switch them off to compare.
void GXHostSetFastPaths(bool on);
// With more than one thread, queued draws are filled only where something
// waits for them (a read of the frame buffer, a change to what they read, a
// full queue), never in the background (off by default; the same pixels).
// Tests hold the queue so that state changed between draws is certain to
// be changed before the draws are filled.
void GXHostHoldQueue(bool on);
// The rasterizer's 256-bit vector loops, where the processor has them (on
// by default; the pixels are the same either way). Answers whether they
// are in use after the call.
bool GXHostSetWideVectors(bool on);
// Within those, the 512-bit form (sixteen pixels a step) where the processor
// has it (on by default; the same pixels). Answers whether it is in use.
bool GXHostSetVectors512(bool on);
// Decoded textures checked against their source bytes again (a count since
// the program started): only those whose memory was reported written.
uint64_t GXHostTextureRehashes();
// Bytes of decoded textures the rasterizer keeps. A texture no draw has read
// for some hundreds of frames (texture invalidations) is let go, and decoded
// again, to the same texels, when it is drawn once more.
size_t GXHostTextureBytes();

// The far-focus blur, done on the frame buffer in place: within the top-left
// width × height pixels, each pixel whose depth is at least farFrom is moved
// towards the picture halved (2 × 2 averages) and read back bilinearly at
// its place, by alpha / 255. The composed full-screen program gives the same
// picture; on this rasterizer it would cost a large share of a frame.
void GXHostDepthBlur(uint32_t width, uint32_t height, uint32_t farFrom, uint8_t alpha);
