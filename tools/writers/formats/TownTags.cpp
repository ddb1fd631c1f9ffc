#include "writers/formats/TownTags.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "writers/formats/SampleTown.h"
#include "writers/formats/TownMesh.h"

namespace formats {

namespace {

constexpr uint16_t kTagWidth = 64, kTagHeight = 32;

uint32_t WithAlpha(uint32_t rgba, int alpha) {
    return (rgba & 0xFFFFFF00u) | static_cast<uint32_t>(std::clamp(alpha, 0, 255));
}

// Three fat letter-like strokes over a zigzag underline, on a clear
// ground, in a 64 x 32 grid: each letter a post with a loop at its top,
// the middle one's loop closed lower.
bool OnStroke(int x, int y) {
    if (x < 0 || x >= 64 || y < 0 || y >= 32) return false;
    const int cell = x / 21, cx = x % 21;
    if (cell < 3) {
        const int bottom = cell == 1 ? 19 : 15;
        const bool post = cx >= 2 && cx < 7 && y >= 2 && y < 24;
        const bool bars = cx >= 2 && cx < 17 && ((y >= 2 && y < 6) || (y >= bottom - 4 && y < bottom));
        const bool side = cx >= 13 && cx < 18 && y >= 2 && y < bottom;
        if (post || bars || side) return true;
    }
    const int zig = 26 + (x / 4 % 2 == 0 ? x % 4 : 3 - x % 4);
    return x >= 1 && x < 63 && y >= zig && y < zig + 2;
}

}  // namespace

TplPicture TownTagPicture() {
    TplPicture p;
    p.width = kTagWidth;
    p.height = kTagHeight;
    p.rgba.assign(size_t{kTagWidth} * kTagHeight, 0u);
    // White strokes (the tag's colour comes from its track) with a dark
    // edge; alpha from 255 at one end of the picture down to 8 at the
    // other, so that the tag is revealed from that end as it is sprayed.
    for (int y = 0; y < kTagHeight; ++y)
        for (int x = 0; x < kTagWidth; ++x) {
            const int alpha = 255 - (247 * x) / (kTagWidth - 1);
            const bool edge = !OnStroke(x, y) && (OnStroke(x - 1, y) || OnStroke(x + 1, y) ||
                                                  OnStroke(x, y - 1) || OnStroke(x, y + 1));
            uint32_t c = 0;
            if (OnStroke(x, y)) {
                c = WithAlpha(TownRgba(1.0f, 1.0f, 1.0f), alpha);
            } else if (edge) {
                c = WithAlpha(TownRgba(0.1f, 0.1f, 0.1f), alpha);
            }
            p.rgba[size_t(y) * kTagWidth + size_t(x)] = c;
        }
    return p;
}

std::vector<NamedBytes> TownTagArchiveMembers() {
    if (FindTownModel(kTownTagLocation) == nullptr) return {};
    return {{std::string(kTownTagTxd) + ".txd", WriteTexDictionary({{"TagSquare_00", WriteTplImage(TownTagPicture())}})}};
}

}  // namespace formats
