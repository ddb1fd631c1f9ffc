#pragma once
// Screenshots as PNG files (8-bit RGB), written with libpng.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Framebuffer.h"

namespace platform {

// Encodes width x height pixels packed as Framebuffer does (R in the low
// byte); alpha is dropped. Empty when the size is not positive or libpng
// fails.
std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels);
// Writes the framebuffer as a PNG file; false with a message naming the
// path when it cannot be written completely (no partial file is left).
bool WritePng(const std::string& path, const Framebuffer& frame, std::string* error);

}  // namespace platform
