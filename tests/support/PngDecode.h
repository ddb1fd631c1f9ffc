#pragma once
// Reads back the PNG files the game writes, with libpng: the file must be
// a valid 8-bit RGB image without alpha; the pixels come back as RGB bytes.
#include <png.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct DecodedPng {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

// Empty error on success.
inline std::string DecodePng(const std::vector<uint8_t>& file, DecodedPng* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return image.message;
    if (image.format != PNG_FORMAT_RGB) {
        png_image_free(&image);
        return "not 8-bit RGB";
    }
    out->width = image.width;
    out->height = image.height;
    out->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr)) return image.message;
    return "";
}

inline std::string DecodePngFile(const std::string& path, DecodedPng* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "no file " + path;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return DecodePng(bytes, out);
}
