#pragma once
// interim(engine/render): the colour and pixel types of the 2D drawing layer
// and the scene graph, with only the fields the text archives read; their
// operations come with the drawing layer.
#include <cstdint>

struct CRGBA {
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

struct QvlRGBAReal {
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
};

struct PIXEL_COORD {
    int16_t x = 0, y = 0;
};

struct PIXEL_RECT {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};
