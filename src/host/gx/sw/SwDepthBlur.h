#pragma once
// The far-focus blur's row steps (SwBackend::DepthBlur), each in a plain
// form and a vector form that gives the same bits: the vector ones run when
// the fast paths are on (the blur is a few per cent of a town frame).
#include <cstdint>

namespace gx {

// Whether any of the row's first w depths is at least farFrom.
bool BlurRowIsFar(const uint32_t* depth, int w, uint32_t farFrom, bool fast);

// The halved row: hw rounded 2 × 2 averages of rows a and b (2 hw pixels).
void BlurHalveRow(const uint32_t* a, const uint32_t* b, uint32_t* out, int hw, bool fast);

// Row c's first w pixels (w even, w = 2 hw) whose depth is at least farFrom,
// moved by alpha / 255 towards the halved picture read bilinearly between
// halved rows r0 and r1 (weights wy0 : 4 - wy0); their alpha stays.
void BlurBlendRow(uint32_t* c, const uint32_t* depth, const uint32_t* r0, const uint32_t* r1, uint32_t wy0,
                  int hw, uint32_t farFrom, uint8_t alpha, bool fast);

}  // namespace gx
