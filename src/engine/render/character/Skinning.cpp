// CPU skinning: the skin's 16-bit fixed-point vertices (position and normal,
// big-endian, with the skin's fractional bits) transformed by their bones'
// skin matrices into the output buffer the GPU reads.
#include <cmath>
#include <cstring>

#include "engine/render/character/Actor.h"

namespace {

inline float Load(const uint8_t* p) { return float(int16_t(uint16_t((p[0] << 8) | p[1]))); }

// Rounded to nearest and saturated; the console converts in hardware. NaN
// stores 0, so that no input reaches an undefined conversion.
inline void Store(uint8_t* p, float v) {
    float r = std::nearbyint(v);
    int i = r >= 32767.0f ? 32767 : r <= -32768.0f ? -32768 : r == r ? int(r) : 0;
    p[0] = uint8_t(uint32_t(i) >> 8);
    p[1] = uint8_t(i);
}

// A skin matrix with its translation in fixed-point units.
struct SkinMatrix {
    float m[3][4];
    SkinMatrix(const Mtx& src, float unit) {
        for (int r = 0; r < 3; ++r) {
            m[r][0] = src[r][0], m[r][1] = src[r][1], m[r][2] = src[r][2];
            m[r][3] = src[r][3] * unit;
        }
    }
    void Apply(const float p[6], float out[6], float weight) const {
        for (int r = 0; r < 3; ++r) {
            out[r] += weight * (m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3]);
            out[r + 3] += weight * (m[r][0] * p[3] + m[r][1] * p[4] + m[r][2] * p[5]);
        }
    }
};

inline void LoadVertex(const uint8_t* src, float v[6]) {
    for (int c = 0; c < 6; ++c) v[c] = Load(src + 2 * c);
}

inline void StoreVertex(uint8_t* dst, const float v[6]) {
    for (int c = 0; c < 6; ++c) Store(dst + 2 * c, v[c]);
}

}  // namespace

void KmrSKNIt(ACTBone* const* boneTable, uint32_t numBones, const formats::SKHeader& skin, uint8_t* buffer,
              uint32_t bufferSize) {
    const float unit = float(1u << skin.fracBits);
    auto matrix = [&](uint16_t bone) -> const Mtx* {
        if (bone >= numBones || !boneTable[bone] || !boneTable[bone]->skin) return nullptr;
        return boneTable[bone]->skin;
    };
    auto fits = [&](uint64_t offset, uint64_t bytes) { return offset <= bufferSize && bytes <= bufferSize - offset; };

    // The parts of the output no group writes are read by the GPU too.
    std::memset(buffer, 0, bufferSize);

    for (const formats::SKOneBoneGroup& g : skin.one) {
        const Mtx* m = matrix(g.bone);
        if (!m || !fits(g.output, uint64_t(g.count) * formats::kChrSkinVertexSize)) continue;
        SkinMatrix a(*m, unit);
        const uint8_t* src = g.source;
        uint8_t* dst = buffer + g.output;
        for (uint32_t i = 0; i < g.count; ++i, src += formats::kChrSkinVertexSize, dst += formats::kChrSkinVertexSize) {
            float p[6], o[6] = {};
            LoadVertex(src, p);
            a.Apply(p, o, 1.0f);
            StoreVertex(dst, o);
        }
    }
    for (const formats::SKTwoBoneGroup& g : skin.two) {
        const Mtx* ma = matrix(g.bones[0]);
        const Mtx* mb = matrix(g.bones[1]);
        if (!ma || !mb || !fits(g.output, uint64_t(g.count) * formats::kChrSkinVertexSize)) continue;
        SkinMatrix a(*ma, unit), b(*mb, unit);
        const uint8_t* src = g.source;
        const uint8_t* w = g.weights;
        uint8_t* dst = buffer + g.output;
        for (uint32_t i = 0; i < g.count; ++i, src += formats::kChrSkinVertexSize, dst += formats::kChrSkinVertexSize, w += 2) {
            float p[6], o[6] = {};
            LoadVertex(src, p);
            a.Apply(p, o, float(w[0]) / 256.0f);
            b.Apply(p, o, float(w[1]) / 256.0f);
            StoreVertex(dst, o);
        }
    }
    if (skin.accSize != 0 && fits(skin.accOutput, skin.accSize)) {
        uint32_t bytes = (skin.accSize + 31) & ~31u;
        if (!fits(skin.accOutput, bytes)) bytes = bufferSize - skin.accOutput;
        std::memset(buffer + skin.accOutput, 0, bytes);
    }
    for (const formats::SKAccGroup& g : skin.acc) {
        const Mtx* m = matrix(g.bone);
        if (!m) continue;
        SkinMatrix a(*m, unit);
        for (uint32_t k = 0; k < g.count; ++k) {
            uint32_t index = uint32_t(g.indices[2 * k] << 8) | g.indices[2 * k + 1];
            uint64_t at = uint64_t(g.output) + uint64_t(index) * formats::kChrSkinVertexSize;
            // An index beyond the output is skipped, not written past it.
            if (!fits(at, formats::kChrSkinVertexSize)) continue;
            float p[6], o[6];
            LoadVertex(g.source + k * formats::kChrSkinVertexSize, p);
            LoadVertex(buffer + at, o);
            a.Apply(p, o, float(g.weights[k]) / 256.0f);
            StoreVertex(buffer + at, o);
        }
    }
    // The write-back list marks what must reach memory for the GPU; on this
    // host the buffer already is memory.
}
