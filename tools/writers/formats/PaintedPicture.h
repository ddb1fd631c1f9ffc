#pragma once
// The few strokes the sample's made-up pictures are painted with: a filled
// picture, a box clipped to it, and the grey mask of its alpha that games
// name beside a picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "formats/TexDictionary.h"

namespace formats::paint {

inline TplPicture Filled(int width, int height, uint32_t colour) {
    TplPicture pic;
    pic.width = uint16_t(width);
    pic.height = uint16_t(height);
    pic.rgba.assign(size_t(width) * size_t(height), colour);
    return pic;
}

inline void Box(TplPicture& pic, int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = std::max(0, y0); y < y1 && y < pic.height; ++y)
        for (int x = std::max(0, x0); x < x1 && x < pic.width; ++x) pic.rgba[size_t(y) * pic.width + size_t(x)] = colour;
}

inline TplPicture MaskOf(const TplPicture& pic) {
    TplPicture mask = pic;
    for (uint32_t& t : mask.rgba) {
        const uint32_t a = t & 0xFFu;
        t = (a << 24) | (a << 16) | (a << 8) | 0xFFu;
    }
    return mask;
}

}  // namespace formats::paint
