#include "writers/formats/SampleSky.h"

#include <cmath>

#include "formats/CharacterImage.h"
#include "formats/ModelImage.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleModels.h"

namespace formats {

namespace sample_sky {

constexpr float kPi = 3.14159265f;

uint32_t SkyRgba(float r, float g, float b, float a) {
    auto c = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return c(r) << 24 | c(g) << 16 | c(b) << 8 | c(a);
}

// A size × size picture whose colour and alpha come from shade(u, v) over
// -1..1; additive sprites take their brightness from the colour.
template <class Shade>
std::vector<uint8_t> Picture(int size, Shade shade, uint32_t wrap = 0) {
    TplPicture pic;
    pic.width = pic.height = static_cast<uint16_t>(size);
    pic.wrapS = pic.wrapT = wrap;
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / half - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / half - 1.0f;
            pic.rgba.push_back(shade(u, v));
        }
    }
    return WriteTplImage(pic);
}

float Radius(float u, float v) { return std::sqrt(u * u + v * v); }

// A grey level g with the same alpha.
uint32_t Grey(float g) { return SkyRgba(g, g, g, g); }

// A soft glow falling off from the middle.
std::vector<uint8_t> Glow(float power) {
    return Picture(32, [power](float u, float v) { return Grey(std::pow(std::fmax(0.0f, 1.0f - Radius(u, v)), power)); });
}

// Cloud cover: overlapping lumps, tiled (the dome repeats it).
float Lumps(float u, float v, float scale) {
    const float a = std::sin(scale * kPi * u) * std::sin(scale * kPi * v);
    const float b = std::sin(2.0f * scale * kPi * (u + 0.3f)) * std::cos(scale * kPi * (v - 0.2f));
    return std::fmax(0.0f, 0.55f * a + 0.35f * b + 0.1f);
}

ModelClump Dome(const std::string& name, float radius, float height, int rings, int segments) {
    ChrLayout layout;
    ChrDisplayObject object;
    StartOneBoneGeometry(name, &layout, &object);
    object.position.count = 0;
    object.hasColor = true;
    object.colorFormat = 0x50;
    object.colorComps = 3;
    ChrArray uv;
    uv.quantise = 0x40;
    uv.comps = 2;
    ChrDisplayState desc;
    desc.type = 3;
    desc.setting = (3u << 2) | (3u << 6) | (3u << 10);
    object.states.push_back(desc);
    // Quads between rings from the rim (ring 0) to the crown, the texture
    // repeated four times round and up.
    auto point = [&](int ring, int seg, float* x, float* y, float* z) {
        const float up = 0.5f * kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float round = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
        *x = radius * std::cos(up) * std::cos(round);
        *y = radius * std::cos(up) * std::sin(round);
        *z = height * std::sin(up) - 0.1f * height;
    };
    std::vector<uint8_t> verts;
    uint16_t index = 0;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int corners[4][2] = {{r, s}, {r + 1, s}, {r + 1, s + 1}, {r, s + 1}};
            for (const auto& c : corners) {
                float x, y, z;
                point(c[0], c[1], &x, &y, &z);
                AppendF32(object.position.data, x);
                AppendF32(object.position.data, y);
                AppendF32(object.position.data, z);
                AppendF32(uv.data, 4.0f * static_cast<float>(c[1]) / static_cast<float>(segments));
                AppendF32(uv.data, 4.0f * static_cast<float>(c[0]) / static_cast<float>(rings));
                AppendU16(object.colorData, 0xFFFF);
                AppendU16(object.colorData, 0xFFFF);
                AppendU16(verts, index);
                AppendU16(verts, index);
                AppendU16(verts, index);
                ++index;
            }
        }
    }
    ChrDisplayState draw;
    draw.type = 1;
    draw.setting = 0;
    AppendDraw(draw.list, 0x80, index, verts);
    object.states.push_back(draw);
    object.position.count = index;
    object.colorCount = index;
    uv.count = index;
    object.texCoords.push_back(uv);
    ChrPalette palette;
    palette.objects.push_back(object);

    ModelGeometry g;
    g.materials = {{name + "_tex"}};
    g.layout = WriteActorLayout(layout);
    g.palette = WriteGeoPalette(palette);
    g.sphere = {0.0f, 0.0f, 0.5f * height, radius};
    ModelClump m;
    m.frames = {{name, -1}};
    m.geometries.push_back(g);
    m.atomics = {{0, 0}};
    m.atomics[0].sphere = g.sphere;
    return m;
}

std::vector<uint8_t> LayerTexture(int layer) {
    if (layer == 2) {
        // The haze: a faint white veil whose alpha drifts. The alpha rides
        // in a grey mask image, since the model shaders take a texture's
        // alpha from its mask (a channel of it) and never from the colour
        // image: without one the whole layer would veil the sky evenly.
        TplPicture colour, mask;
        colour.width = colour.height = mask.width = mask.height = 64;
        colour.wrapS = colour.wrapT = mask.wrapS = mask.wrapT = 1;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f;
                const float v = (static_cast<float>(y) + 0.5f) / 32.0f - 1.0f;
                colour.rgba.push_back(SkyRgba(1.0f, 1.0f, 1.0f, 1.0f));
                mask.rgba.push_back(Grey(0.2f * Lumps(u, v, 1.0f)));
            }
        }
        return WriteTplImage(colour, &mask);
    }
    // Added to the sky: thin, broken cover, the gaps black (adding nothing).
    const float scale = layer == 0 ? 1.0f : 2.0f, strength = layer == 0 ? 0.45f : 0.3f;
    return Picture(64, [scale, strength](float u, float v) {
        const float l = std::fmax(0.0f, Lumps(u, v, scale) - 0.3f) / 0.7f;
        return Grey(strength * l * l);
    }, 1);
}

}  // namespace sample_sky

using namespace sample_sky;

void AppendSampleLightTextures(std::vector<TexDictEntry>& textures) {
    // A star: bright across most of its width (it is drawn a few pixels
    // wide), with short rays.
    textures.push_back({"coronastar", Picture(16, [](float u, float v) {
                            const float cross = std::fmax(0.0f, 1.0f - 6.0f * std::fabs(u)) +
                                                std::fmax(0.0f, 1.0f - 6.0f * std::fabs(v));
                            const float r = Radius(u, v);
                            return Grey(std::fmin(1.0f, std::fmax(0.0f, 1.3f * (1.0f - r * r)) + 0.3f * cross));
                        })});
    textures.push_back({"corona", Glow(1.6f)});
    // The moon: a full, faintly marked disc with a soft rim.
    textures.push_back({"coronamoon", Picture(32, [](float u, float v) {
                            const float r = Radius(u, v);
                            if (r > 1.0f) return Grey(0.0f);
                            const float marks = 0.85f + 0.15f * std::sin(7.0f * u + 3.0f) * std::cos(5.0f * v);
                            return Grey(std::fmin(1.0f, marks * std::fmin(1.0f, 8.0f * (1.0f - r))));
                        })});
    textures.push_back({"coronaheadlightline", Picture(32, [](float u, float v) {
                            return Grey(std::fmax(0.0f, 1.0f - std::fabs(v) * 4.0f) * std::fmax(0.0f, 1.0f - u * u));
                        })});
    textures.push_back({"coronahex", Picture(32, [](float u, float v) {
                            const float h = std::fmax(std::fabs(u) * 0.866f + std::fabs(v) * 0.5f, std::fabs(v));
                            return Grey(h < 0.9f ? 0.5f + 0.5f * h : 0.0f);
                        })});
    textures.push_back({"coronacircle", Picture(32, [](float u, float v) {
                            const float r = Radius(u, v);
                            return Grey(r < 0.95f ? 0.4f + 0.6f * r * r : 0.0f);
                        })});
    textures.push_back({"coronaringa", Picture(32, [](float u, float v) {
                            const float r = Radius(u, v);
                            return Grey(std::fmax(0.0f, 1.0f - std::fabs(r - 0.8f) * 8.0f));
                        })});
    textures.push_back({"streek", Picture(32, [](float u, float v) {
                            return Grey(std::fmax(0.0f, 1.0f - std::fabs(v) * 3.0f) *
                                        std::fmax(0.0f, 1.0f - std::fabs(u)));
                        })});
    textures.push_back({"pointlight", Glow(2.0f)});
    textures.push_back({"MoonMask", Picture(32, [](float u, float v) { return Grey(Radius(u, v) < 1.0f ? 1.0f : 0.0f); })});
}

void AppendTownLampLights(ModelInfoMember& member, int32_t lampModel) {
    if (lampModel < 0) return;
    Fields f;
    f.s32(lampModel).f32(0.0f).f32(0.0f).f32(5.0f);
    f.u32(255).u32(214).u32(150).u32(255).u32(0);
    f.str("corona").str("pointlight");
    // Corona range, light range, corona size, pool size.
    f.f32(120.0f).f32(12.0f).f32(1.2f).f32(5.0f);
    f.u32(150);  // pool strength
    f.u32(1);    // on at night
    f.f32(0.0f).f32(0.0f).f32(0.0f).u32(0);
    f.u32(0);    // no flare
    f.u32(0x2);  // light fog in foggy weather; no line test (the glass sits in the post's own box)
    f.u32(1);    // breakable
    member.Record(modelinfo::kEffects, {f});
}

}  // namespace formats

namespace tools {

bool GenerateSampleSky(DiscBuild& build) {
    bool ok = build.MakeDir("MODELS/SKYDOME");
    const std::vector<std::string>& layers = formats::SampleSkyDomeLayers();
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string& name = layers[i];
        const float radius = i == 2 ? 260.0f : 320.0f, height = i == 0 ? 120.0f : 100.0f;
        ok = build.WriteFile("MODELS/SKYDOME/" + name + ".DFF",
                             formats::WriteModel({formats::sample_sky::Dome(name, radius, height, 6, 16)})) && ok;
        ok = build.WriteFile("MODELS/SKYDOME/" + name + ".TXD",
                             formats::WriteTexDictionary({{name + "_tex", formats::sample_sky::LayerTexture(int(i))}})) && ok;
    }
    return ok;
}

}  // namespace tools
