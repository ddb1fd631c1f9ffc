/*
 * Builds the slides of the town's TV clip in memory. TownTVArchiveMembers first checks that the
 * town has a TV, then has TownTVClipDictionary name and encode each picture, which TownTVFrame
 * paints texel by texel. OnShape decides where a slide's shape lies and kSlides gives its two
 * colours, so both must keep the same frame order.
 */
#include "writers/formats/TownTVShow.h"

#include <cmath>
#include <cstdio>

#include "writers/formats/SampleTown.h"
#include "writers/formats/TownMesh.h"

namespace formats {

namespace {

constexpr uint16_t kFrameSize = 64;

struct Slide {
    float back[3];
    float shape[3];
};
// A yellow disc on blue, a white bar chart on green, a red cross on cream.
constexpr Slide kSlides[kTownTVFrames] = {
    {{0.1f, 0.2f, 0.6f}, {0.95f, 0.85f, 0.2f}},
    {{0.1f, 0.45f, 0.2f}, {0.95f, 0.95f, 0.95f}},
    {{0.9f, 0.85f, 0.7f}, {0.8f, 0.1f, 0.1f}},
};

bool OnShape(int frame, int x, int y) {
    // Texels run from 0 to 63, so 31.5 is the exact middle and keeps the disc and the cross
    // symmetrical.
    const float fx = static_cast<float>(x) - 31.5f, fy = static_cast<float>(y) - 31.5f;
    switch (frame) {
    case 0: return fx * fx + fy * fy < 20.0f * 20.0f;
    case 1: {
        // Four bars rising left to right from the bottom.
        const int bar = (x - 8) / 12;
        // Each bar is 8 texels wide with a gap of 4 after it. At x = 20, `bar` is 1 and the bar
        // fills rows 36 to 55.
        return x >= 8 && x < 56 && (x - 8) % 12 < 8 && y >= 56 - 10 * (bar + 1) && y < 56;
    }
    default: return std::fabs(fx) < 6.0f || std::fabs(fy) < 6.0f;
    }
}

}  // namespace

TplPicture TownTVFrame(int frame) {
    const Slide& s = kSlides[((frame % kTownTVFrames) + kTownTVFrames) % kTownTVFrames];
    TplPicture p = TownPicture(kFrameSize);
    p.wrapS = p.wrapT = 0;  // a slide does not repeat
    for (int y = 0; y < kFrameSize; ++y)
        for (int x = 0; x < kFrameSize; ++x) {
            const float* c = OnShape(frame, x, y) ? s.shape : s.back;
            p.rgba[size_t(y) * kFrameSize + size_t(x)] = TownRgba(c[0], c[1], c[2]);
        }
    return p;
}

std::vector<uint8_t> TownTVClipDictionary() {
    std::vector<TexDictEntry> entries;
    for (int f = 0; f < kTownTVFrames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "%s_%.2d", kTownTVClipTxd, f);
        entries.push_back({name, WriteTplImage(TownTVFrame(f))});
    }
    return WriteTexDictionary(entries);
}

std::vector<NamedBytes> TownTVArchiveMembers() {
    if (FindTownModel(kTownTV) == nullptr) return {};
    return {{std::string(kTownTVClipTxd) + ".txd", TownTVClipDictionary()}};
}

}  // namespace formats
