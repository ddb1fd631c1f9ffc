#include "writers/formats/SampleLoadingScreens.h"

#include <cmath>
#include <cstdio>

#include "writers/DiscBuilder.h"
#include "formats/LoadingScreens.h"
#include "formats/TexDictionary.h"

namespace formats {

namespace {

constexpr int kSplashSize = 128;

uint32_t Rgba(int r, int g, int b, int a = 255) {
    return (uint32_t(r & 0xFF) << 24) | (uint32_t(g & 0xFF) << 16) | (uint32_t(b & 0xFF) << 8) | uint32_t(a & 0xFF);
}

int Mix(int a, int b, float t) { return int(float(a) + (float(b) - float(a)) * t); }

// A colour around the colour wheel, never too dark.
void Hue(int step, int& r, int& g, int& b) {
    const float angle = float(step) * 0.7f;
    r = 110 + int(100.0f * std::cos(angle));
    g = 110 + int(100.0f * std::cos(angle - 2.094f));
    b = 110 + int(100.0f * std::cos(angle + 2.094f));
}

std::vector<uint8_t> OneTexture(const char* name, uint16_t width, uint16_t height, std::vector<uint32_t> rgba) {
    TplPicture pic;
    pic.width = width;
    pic.height = height;
    pic.rgba = std::move(rgba);
    return WriteTexDictionary({{name, WriteTplImage(pic)}});
}

// The strap warning's picture on a 128 × 64 texture whose top left
// (80 or 107 wide, 60 high) is shown: a remote with its strap looped round
// a wrist, on blue for A and on green for B.
std::vector<uint32_t> StrapPicture(bool second, bool wide) {
    const int w = 128, h = 64;
    const float shown = wide ? 106.6f : 80.0f;
    std::vector<uint32_t> rgba(size_t(w) * h, Rgba(0, 0, 0));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float fx = float(x) / shown, fy = float(y) / 60.0f;
            int r = second ? 30 : 25, g = second ? 110 : 60, b = second ? 60 : 140;
            r = Mix(r, 10, fy), g = Mix(g, 20, fy), b = Mix(b, 40, fy);
            // The remote: an upright bar, tilted for B.
            const float rx = fx - (second ? 0.55f : 0.45f) - (second ? (fy - 0.5f) * 0.2f : 0.0f);
            if (std::fabs(rx) < 0.07f && fy > 0.15f && fy < 0.8f) r = g = b = 235;
            // Its button.
            if (std::hypot(rx, fy - 0.3f) < 0.03f) r = 200, g = 40, b = 40;
            // The strap: a ring under the remote.
            const float d = std::hypot((fx - 0.5f) * 1.3f, fy - 0.88f);
            if (d > 0.07f && d < 0.1f) r = 250, g = 210, b = 60;
            rgba[size_t(y) * w + x] = Rgba(r, g, b);
        }
    }
    return rgba;
}

// Five coin faces side by side over the icon's texture rectangles
// (0-0.25, 0.25-0.525, 0.525-0.75, 0.75-1 of the width).
std::vector<uint32_t> IconPicture() {
    const int w = 128, h = 32;
    const float edges[5] = {0.0f, 0.25f, 0.525f, 0.75f, 1.0f};
    std::vector<uint32_t> rgba(size_t(w) * h, Rgba(0, 0, 0, 0));
    for (int face = 0; face < 4; ++face) {
        const float cx = (edges[face] + edges[face + 1]) * 0.5f * float(w), cy = float(h) * 0.5f;
        int r, g, b;
        Hue(face * 2 + 1, r, g, b);
        for (int y = 0; y < h; ++y) {
            for (int x = int(edges[face] * float(w)); x < int(edges[face + 1] * float(w)); ++x) {
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
                if (d < 15.0f) rgba[size_t(y) * w + x] = d > 12.0f ? Rgba(250, 250, 250) : Rgba(r, g, b);
                if (d < 5.0f) rgba[size_t(y) * w + x] = Rgba(250, 230, 120);
            }
        }
    }
    return rgba;
}

}  // namespace

const char* const kStrapLanguages[5] = {"ge", "fr", "sp", "it", "du"};

std::vector<uint32_t> SampleSplashPicture(int seed) {
    const int n = kSplashSize;
    int r1, g1, b1, r2, g2, b2, r3, g3, b3;
    Hue(seed, r1, g1, b1);
    Hue(seed + 3, r2, g2, b2);
    Hue(seed + 5, r3, g3, b3);
    std::vector<uint32_t> rgba(size_t(n) * n);
    const float cx = 0.3f + 0.05f * float(seed % 5), cy = 0.45f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float fx = (float(x) + 0.5f) / float(n), fy = (float(y) + 0.5f) / float(n);
            // A sky-to-ground gradient.
            int r = Mix(r1, 20, fy), g = Mix(g1, 20, fy), b = Mix(b1, 30, fy);
            // A band across, sloping with the seed.
            const float band = fy - 0.7f - (fx - 0.5f) * 0.1f * float(seed % 3 - 1);
            if (std::fabs(band) < 0.06f) r = r2, g = g2, b = b2;
            // A disc with a ring round it.
            const float d = std::hypot(fx - cx, fy - cy);
            if (d < 0.16f) r = r3, g = g3, b = b3;
            else if (d < 0.19f) r = g = b = 240;
            // Stripes in the lower right corner.
            if (fx > 0.7f && fy > 0.78f && (int((fx + fy) * 40.0f) % 2) == 0) r = r2 / 2, g = g2 / 2, b = b2 / 2;
            rgba[size_t(y) * n + x] = Rgba(r, g, b);
        }
    }
    return rgba;
}

std::vector<SampleDiscFile> SampleLoadingScreenFiles() {
    std::vector<SampleDiscFile> files;
    char name[32], path[64];
    for (int wide = 0; wide < 2; ++wide) {
        for (int i = 1; i <= 9; ++i) {
            std::snprintf(name, sizeof name, kSplashNameFormat[wide], i);
            std::snprintf(path, sizeof path, kSplashPathFormat[wide], name);
            files.push_back({path, OneTexture(name, kSplashSize, kSplashSize, SampleSplashPicture(i))});
        }
    }
    // The first picture of each language, shown from the start of loading.
    for (int wide = 0; wide < 2; ++wide) {
        for (int language = 0; language < kSplashLanguages; ++language) {
            const char* first = kFirstSplashNames[wide][language];
            std::snprintf(path, sizeof path, kSplashPathFormat[wide], first);
            files.push_back({path, OneTexture(first, kSplashSize, kSplashSize, SampleSplashPicture(20 + language))});
        }
    }
    files.push_back({kLoadingIconFile, OneTexture(kLoadingIconTexture, 128, 32, IconPicture())});
    // The strap warning holds the start for 21 s unless a button skips it,
    // which the headless runs of the tests cannot do: the sample disc has it
    // in every language but English, the default (--language fr shows it).
    for (const char* language : kStrapLanguages) {
        for (int wide = 0; wide < 2; ++wide) {
            for (int second = 0; second < 2; ++second) {
                std::snprintf(name, sizeof name, "strap_%c_eu_%s%s", second ? 'b' : 'a', language,
                              wide ? "_wide" : "");
                std::snprintf(path, sizeof path, kStrapWarningPathFormat, name);
                files.push_back({path, OneTexture(name, 128, 64, StrapPicture(second != 0, wide != 0))});
            }
        }
    }
    return files;
}

}  // namespace formats

namespace tools {

bool GenerateSampleLoadingScreens(DiscBuild& build) { return build.WriteFiles(formats::SampleLoadingScreenFiles()); }

}  // namespace tools
