#pragma once
// A small PNG writer for screenshots: 8-bit RGB, no filtering, the image
// data in stored (uncompressed) deflate blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Framebuffer.h"

namespace platform {

// CRC-32 as PNG chunks use it (polynomial 0xEDB88320), continuing from crc.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
// Adler-32 as zlib streams use it.
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

// Encodes width x height pixels packed as Framebuffer does (R in the low
// byte); alpha is dropped.
std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels);
// Writes the framebuffer as a PNG file; false with a message on failure.
bool WritePng(const std::string& path, const Framebuffer& frame, std::string* error);

}  // namespace platform
