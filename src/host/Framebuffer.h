#pragma once
// The video interface's picture: the console's external framebuffer, held in
// host memory as 8-bit RGBA (R in the lowest byte of each pixel word).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/HostMemory.h"

namespace platform {

struct Framebuffer {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // Outside the game's heap: a screenshot must not run the game out of memory.
    HostVector<uint32_t> pixels = HostVector<uint32_t>(kWidth * kHeight, 0xFF000000u);

    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * kWidth + x]; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
};

// Packs a colour the way Framebuffer stores it.
constexpr uint32_t PackRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}

}  // namespace platform
