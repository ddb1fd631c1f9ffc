#pragma once
// Eight-pixel form of the fast span loop on 256-bit vectors, used where the
// processor has them: bilinear, affine, repeat-wrapped power-of-two textures
// modulated by one flat colour, written without depth or alpha tests. Every
// pixel gets the bits of the four-pixel loop (integer arithmetic, and the
// same float operations in the same order).
#include <cstdint>

namespace gx {

struct WideTexSpan {
    int x, x0, x1;         // shade pixels x .. x1 of the span starting at x0
    uint32_t* colorRow;    // the row's first pixel
    const uint32_t* tpx;   // texture level 0
    uint32_t wMask, hMask, twShift;
    float S, dS, T, dT;    // coordinates at pixel 0 and per pixel
    float scaleU, scaleV;  // texture size · 256
    // A texture row constant along the span: its two rows and weight.
    bool rowConst;
    const uint32_t* rowA;
    const uint32_t* rowB;
    uint32_t fv;
    uint16_t cc[4];  // modulation factors c + (c >> 7) of r, g, b, a
    bool hasAlpha;   // else destination alpha reads and writes as 255
    int blend;       // 0 replace, 1 source alpha / inverse source alpha
};

// Whether the eight-pixel loop runs (the processor has it and the host
// switch leaves it on).
bool WideVectorsOn();

// Shades pixels a.x .. a.x1; answers the first pixel left (a.x1 + 1 where
// the processor has the instructions, else a.x).
int WideTexSpanRun(const WideTexSpan& a);

}  // namespace gx
