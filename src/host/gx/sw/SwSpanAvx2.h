#pragma once
// Eight-pixel form of the fast span loop on 256-bit vectors, used where the
// processor has them: bilinear, affine, repeat-wrapped power-of-two textures
// combined with the colour, written without depth or alpha tests. Every
// pixel gets the bits of the four-pixel loop (integer arithmetic, and the
// same float operations in the same order).
#include <cstdint>

namespace gx {

struct WideTexSpan {
    int x0, x1;            // the span's pixels
    uint32_t* colorRow;    // the row's first pixel
    const uint32_t* tpx;   // texture level 0
    uint32_t tw, th;       // its size, powers of two, repeat-wrapped
    float S, dS, T, dT;    // coordinates at pixel 0 and per pixel
    float ras[4], dras[4];  // the colour r, g, b, a (0-255) at pixel 0 and per pixel
    // The combiner's colour and alpha: 0 the colour, 1 the texture, 2 the
    // texture modulated by the colour, 3 the colour modulated by the texture.
    int colSel, alphaSel;
    bool hasAlpha;         // else destination alpha reads and writes as 255
    int blend;             // 0 replace, 1 source alpha / inverse source alpha
};

// Whether the eight-pixel loop runs (the processor has it and the host
// switch leaves it on).
bool WideVectorsOn();
// Whether the 512-bit forms may run (the processor has AVX-512 F and BW, and
// GXHostSetVectors512 has not switched them off); only meaningful with
// WideVectorsOn.
bool Vectors512On();

// Shades the span (sixteen pixels a step where the processor has 512-bit
// vectors and the host switch allows them, else eight); answers false (and
// does nothing) where the processor lacks the instructions.
bool WideTexSpanRun(const WideTexSpan& a);

// Blends one colour (src: the four-pixel loop's 16-bit lanes of two pixels,
// r g b a twice) over the whole groups of eight pixels in [x0, x1] of row,
// by source alpha, with the four-pixel loop's arithmetic; without hasAlpha
// the destination's alpha reads and writes as 255. Answers the first pixel
// left (x0 where the processor lacks the instructions).
int FlatBlendRun(uint32_t* row, int x0, int x1, const uint16_t* src, bool hasAlpha);

// The sixteen-pixel form (SwSpanAvx512.cpp): only after the check above.
void WideTexSpanRun16(const WideTexSpan& a);

}  // namespace gx
