#pragma once
// A colour of four floats.

struct RGBAReal {
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    RGBAReal() = default;
    RGBAReal(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
};
