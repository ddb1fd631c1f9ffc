#include "writers/formats/TownTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "writers/formats/TownMesh.h"

namespace formats {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Scale(const Rgb& c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb Mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Two octaves of noise at a texel of a 64-wide lattice (pictures of other
// sizes sample it scaled).
float Grain(int x, int y, int size, uint32_t seed) {
    const int sx = x * kNoiseSide / size, sy = y * kNoiseSide / size;
    return 0.6f * TownNoise(sx, sy, 8, seed) + 0.4f * TownNoise(sx, sy, 32, seed + 1);
}

TplPicture Paint(uint16_t size, const std::function<Rgb(int, int)>& texel) {
    TplPicture p = TownPicture(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgb c = texel(x, y);
            p.rgba[size_t(y) * size + size_t(x)] = TownRgba(c.r, c.g, c.b);
        }
    return p;
}

struct WallStyle {
    const char* name;
    Rgb base;
    bool brick;
    Rgb frame;
};

const WallStyle kStyles[kTownWallStyles] = {
    {"redbrick", {0.56f, 0.25f, 0.18f}, true, {0.92f, 0.9f, 0.84f}},
    {"yellowbrick", {0.78f, 0.66f, 0.42f}, true, {0.3f, 0.32f, 0.3f}},
    {"cream", {0.88f, 0.83f, 0.7f}, false, {0.35f, 0.45f, 0.38f}},
    {"blue", {0.55f, 0.66f, 0.76f}, false, {0.95f, 0.95f, 0.95f}},
    {"stone", {0.58f, 0.57f, 0.54f}, true, {0.22f, 0.22f, 0.24f}},
    {"pink", {0.86f, 0.64f, 0.62f}, false, {0.96f, 0.94f, 0.9f}},
};

Rgb WallTexel(const WallStyle& s, int x, int y, int size, uint32_t seed) {
    const float n = Grain(x, y, size, seed);
    if (!s.brick) return Scale(s.base, 0.9f + 0.16f * n);
    // Courses of 8 texels, bricks of 16 offset by half on every other one.
    const int course = y / 8;
    const int bx = (x + (course % 2) * 8) % 16;
    if (y % 8 == 7 || bx == 15) return {0.72f, 0.7f, 0.66f};
    const float brick = TownNoise(course, (x + (course % 2) * 8) / 16, 16, seed + 7);
    return Scale(s.base, 0.78f + 0.3f * brick + 0.08f * n);
}

// A bay of wall, one storey high: the wall round a window with its frame,
// sill and four panes that catch the sky.
TplPicture Wall(const WallStyle& s, uint32_t seed) {
    constexpr int kSize = 64;
    return Paint(kSize, [&](int px, int py) -> Rgb {
        // Laid out on a 128-texel bay, sampled at every other texel.
        const int x = 2 * px, y = 2 * py;
        const int wx0 = 36, wx1 = 92, wy0 = 26, wy1 = 98;
        if (x >= wx0 && x < wx1 && y >= wy0 && y < wy1) {
            const bool frame = x < wx0 + 5 || x >= wx1 - 5 || y < wy0 + 5 || y >= wy1 - 5 ||
                               std::abs(x - (wx0 + wx1) / 2) < 2 || std::abs(y - (wy0 + wy1) / 2 + 6) < 2;
            if (frame) return s.frame;
            const float sky = 0.25f + 0.35f * static_cast<float>(wy1 - y) / static_cast<float>(wy1 - wy0);
            const bool glint = ((x - y) & 31) < 5;
            return Mix({0.1f, 0.16f, 0.24f}, {0.55f, 0.68f, 0.8f}, glint ? sky + 0.3f : sky);
        }
        if (y >= wy1 && y < wy1 + 6 && x >= wx0 - 6 && x < wx1 + 6) return Scale(s.frame, 0.85f);  // sill
        return WallTexel(s, px, py, kSize, seed);
    });
}

// A shop front: a wide window under a striped awning, a sign band above.
TplPicture Shop(const WallStyle& s, int style, uint32_t seed) {
    constexpr int kSize = 64;
    const Rgb awning[kTownWallStyles] = {{0.2f, 0.45f, 0.25f}, {0.7f, 0.15f, 0.15f}, {0.2f, 0.3f, 0.6f},
                                         {0.8f, 0.55f, 0.1f}, {0.45f, 0.2f, 0.5f}, {0.1f, 0.5f, 0.55f}};
    return Paint(kSize, [&](int px, int py) -> Rgb {
        const int x = 2 * px, y = 2 * py;
        if (y < 14) return WallTexel(s, px, py, kSize, seed);
        if (y < 30) return ((x / 6) % 2 == 0) ? Scale(awning[style], 0.9f) : Rgb{0.93f, 0.92f, 0.88f};
        if (x < 6 || x >= 122 || y >= 118) return Scale(s.frame, 0.8f);
        if (y >= 100) return Scale(s.base, 0.7f);
        const float t = static_cast<float>(y - 30) / 70.0f;
        const bool goods = y > 70 && ((x / 10 + y / 8) % 3 == 0);
        if (goods) return Mix({0.8f, 0.6f, 0.3f}, awning[style], 0.4f);
        return Mix({0.3f, 0.38f, 0.45f}, {0.08f, 0.1f, 0.14f}, t);
    });
}

TplPicture Named(const std::string& name) {
    if (name == "town_asphalt" || name == "town_road") {
        const bool line = name == "town_road";
        return Paint(64, [&](int x, int y) -> Rgb {
            // Across the road u spans the whole width: a dashed centre line.
            if (line && x >= 31 && x < 33 && (y % 32) < 18) return {0.9f, 0.88f, 0.78f};
            if (line && (x < 2 || x >= 62)) return {0.55f, 0.55f, 0.55f};
            const float n = Grain(x, y, 64, 11);
            const float speck = TownNoise(x, y, 64, 12) > 0.93f ? 0.1f : 0.0f;
            return Scale({0.27f, 0.27f, 0.29f}, 0.8f + 0.4f * n + speck);
        });
    }
    if (name == "town_kerb") {
        return Paint(64, [](int x, int y) -> Rgb {
            if (y % 32 == 0) return {0.45f, 0.45f, 0.44f};
            return Scale({0.7f, 0.7f, 0.68f}, 0.9f + 0.15f * Grain(x, y, 64, 21));
        });
    }
    if (name == "town_paving") {
        return Paint(64, [](int x, int y) -> Rgb {
            if (x % 16 == 0 || y % 16 == 0) return {0.42f, 0.41f, 0.4f};
            const float slab = TownNoise(x / 16, y / 16, 4, 31);
            return Scale({0.66f, 0.63f, 0.58f}, 0.88f + 0.14f * slab + 0.08f * Grain(x, y, 64, 32));
        });
    }
    if (name == "town_grass") {
        return Paint(64, [](int x, int y) -> Rgb {
            const float n = Grain(x, y, 64, 41), blade = TownNoise(x, y, 64, 42);
            return Mix({0.2f, 0.42f, 0.14f}, {0.42f, 0.6f, 0.22f}, 0.6f * n + 0.4f * blade);
        });
    }
    if (name == "town_water") {
        return Paint(64, [](int x, int y) -> Rgb {
            const float n = Grain(x, y, 64, 51);
            const float ripple = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.39f + 6.0f * n);
            return Mix({0.08f, 0.22f, 0.32f}, {0.3f, 0.5f, 0.6f}, 0.5f * ripple * n + 0.15f);
        });
    }
    if (name == "town_roof_tile") {
        return Paint(64, [](int x, int y) -> Rgb {
            const int row = y / 8;
            const int tx = (x + (row % 2) * 4) % 8;
            const float shade = 0.75f + 0.25f * static_cast<float>(y % 8) / 8.0f - (tx == 0 ? 0.2f : 0.0f);
            return Scale({0.55f, 0.24f, 0.16f}, shade * (0.9f + 0.2f * TownNoise(row, x / 8, 8, 61)));
        });
    }
    if (name == "town_roof_flat") {
        return Paint(64, [](int x, int y) -> Rgb {
            return Scale({0.4f, 0.4f, 0.42f}, 0.75f + 0.3f * TownNoise(x, y, 64, 71));
        });
    }
    if (name == "town_trim") {
        return Paint(64, [](int x, int y) -> Rgb {
            return Scale({0.82f, 0.8f, 0.74f}, 0.88f + 0.12f * Grain(x, y, 64, 81) - (y % 16 == 0 ? 0.15f : 0.0f));
        });
    }
    if (name == "town_door") {
        return Paint(64, [](int x, int y) -> Rgb {
            if (x < 6 || x >= 58 || y < 6) return {0.85f, 0.83f, 0.78f};
            if (x >= 44 && x < 48 && y >= 34 && y < 38) return {0.85f, 0.7f, 0.2f};  // handle
            const bool panel = (x > 14 && x < 50) && ((y > 14 && y < 30) || (y > 40 && y < 58));
            return Scale({0.35f, 0.18f, 0.1f}, panel ? 0.8f : 1.0f + 0.1f * TownNoise(x / 2, y, 32, 91));
        });
    }
    if (name == "town_bark" || name == "town_wood") {
        const Rgb base = name == "town_bark" ? Rgb{0.33f, 0.24f, 0.16f} : Rgb{0.6f, 0.42f, 0.24f};
        return Paint(64, [base](int x, int y) -> Rgb {
            const float streak = TownNoise(x, y / 8, 64, 101);
            return Scale(base, 0.75f + 0.35f * streak);
        });
    }
    if (name == "town_leaves") {
        return Paint(64, [](int x, int y) -> Rgb {
            const float n = Grain(x, y, 64, 111), leaf = TownNoise(x, y, 64, 112);
            return Mix({0.1f, 0.3f, 0.08f}, {0.36f, 0.58f, 0.18f}, 0.5f * n + 0.5f * leaf);
        });
    }
    if (name == "town_metal") {
        return Paint(32, [](int x, int y) -> Rgb {
            return Scale({0.16f, 0.24f, 0.2f}, 0.85f + 0.3f * TownNoise(x, y, 64, 121));
        });
    }
    if (name == "town_red") {
        return Paint(32, [](int x, int y) -> Rgb {
            return Scale({0.75f, 0.1f, 0.08f}, 0.85f + 0.25f * TownNoise(x, y, 64, 131));
        });
    }
    if (name == "town_lampglass") return Paint(16, [](int, int) -> Rgb { return {1.0f, 0.92f, 0.62f}; });
    if (name == "town_floorboards") {
        return Paint(64, [](int x, int y) -> Rgb {
            if (x % 16 == 0) return {0.25f, 0.16f, 0.1f};
            const float plank = TownNoise(x / 16, (y + (x / 16) * 24) / 48, 8, 141);
            return Scale({0.58f, 0.4f, 0.24f}, 0.8f + 0.25f * plank + 0.1f * TownNoise(x, y / 6, 64, 142));
        });
    }
    if (name == "town_wallpaper") {
        return Paint(64, [](int x, int y) -> Rgb {
            const bool stripe = (x / 8) % 2 == 0;
            const bool dot = (x % 8 == 4) && (y % 12 == 6);
            return dot ? Rgb{0.7f, 0.45f, 0.3f} : (stripe ? Rgb{0.86f, 0.8f, 0.64f} : Rgb{0.8f, 0.72f, 0.56f});
        });
    }
    if (name == "town_ceiling") return Paint(16, [](int x, int y) -> Rgb { return Scale({0.92f, 0.92f, 0.9f}, 0.95f + 0.05f * TownNoise(x, y, 64, 151)); });
    for (int i = 0; i < kTownWallStyles; ++i) {
        if (name == std::string("town_wall_") + kStyles[i].name) return Wall(kStyles[i], 200u + uint32_t(i));
        if (name == std::string("town_shop_") + kStyles[i].name) return Shop(kStyles[i], i, 300u + uint32_t(i));
    }
    return Paint(8, [](int, int) -> Rgb { return {0.5f, 0.5f, 0.5f}; });
}

}  // namespace

const char* TownWallStyle(int style) { return kStyles[((style % kTownWallStyles) + kTownWallStyles) % kTownWallStyles].name; }

TplPicture TownTexture(const std::string& name) { return Named(name); }

std::vector<uint8_t> TownDictionary(const std::vector<std::string>& names) {
    std::vector<TexDictEntry> entries;
    for (const std::string& n : names) entries.push_back({n, WriteTplImage(Named(n))});
    return WriteTexDictionary(entries);
}

}  // namespace formats
