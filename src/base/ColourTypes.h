#pragma once
// The colour and pixel types of the 2D drawing layer and the scene graph.
#include <cstdint>

// A colour of four bytes in the order red, green, blue, alpha: what every
// 2D, HUD, front-end and minigame drawing call takes.
struct CRGBA {
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;

    // Zeroed rather than left unset: a colour read before it is written
    // then draws transparent black instead of stack garbage.
    constexpr CRGBA() = default;
    constexpr CRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : red(r), green(g), blue(b), alpha(a) {}
    // A word 0xRRGGBBAA: red from the top byte, alpha from the bottom one.
    constexpr explicit CRGBA(unsigned int rgba)
        : red(uint8_t(rgba >> 24)), green(uint8_t(rgba >> 16)), blue(uint8_t(rgba >> 8)), alpha(uint8_t(rgba)) {}

    constexpr bool operator==(const CRGBA& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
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
