#include "writers/formats/ParticleConfigWriter.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/ParticleConfig.h"
#include "formats/TexDictionary.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleSky.h"

namespace formats {

namespace {

uint32_t PackRgba(float r, float g, float b, float a) {
    auto c = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return c(r) << 24 | c(g) << 16 | c(b) << 8 | c(a);
}

// A size × size picture of one colour whose alpha is shape(u, v) over -1..1.
template <class Shape>
std::vector<uint8_t> Picture(int size, float r, float g, float b, Shape shape) {
    TplPicture pic;
    pic.width = static_cast<uint16_t>(size);
    pic.height = static_cast<uint16_t>(size);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / half - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / half - 1.0f;
            pic.rgba.push_back(PackRgba(r, g, b, shape(u, v)));
        }
    }
    return WriteTplImage(pic);
}

float Disc(float u, float v) { return std::fmax(0.0f, 1.0f - std::sqrt(u * u + v * v)); }

// A grey picture whose colour and alpha are both shape(u, v) over -1..1:
// a dark mark where it is laid over the ground, a pool of light where it is
// added to it.
template <class Shape>
std::vector<uint8_t> Mark(int size, Shape shape) {
    TplPicture pic;
    pic.width = static_cast<uint16_t>(size);
    pic.height = static_cast<uint16_t>(size);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / half - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / half - 1.0f;
            const float a = std::fmin(std::fmax(shape(u, v), 0.0f), 1.0f);
            pic.rgba.push_back(PackRgba(a, a, a, a));
        }
    }
    return WriteTplImage(pic);
}

// 1 inside, falling to 0 over the outer part of the rim; t runs 0 at the
// centre to 1 at the edge.
float SoftEdge(float t, float rim) { return std::fmin(1.0f, std::fmax(0.0f, (1.0f - t) / rim)); }

// A rounded box filling the picture: length along v, width along u.
float RoundedBox(float u, float v, float corner) {
    const float du = std::fmax(0.0f, std::fabs(u) - (1.0f - corner));
    const float dv = std::fmax(0.0f, std::fabs(v) - (1.0f - corner));
    return std::sqrt(du * du + dv * dv) / corner;
}

// A chip of debris: a quadrilateral turned a little further each frame.
std::vector<uint8_t> Debris(int frame) {
    const float turn = 0.4f * static_cast<float>(frame);
    const float c = std::cos(turn), s = std::sin(turn);
    return Picture(16, 0.8f, 0.8f, 0.8f, [&](float u, float v) {
        const float a = c * u - s * v, b = s * u + c * v;
        return std::fabs(a) < 0.7f && std::fabs(b) < 0.35f + 0.2f * a ? 1.0f : 0.0f;
    });
}

// A crumb of rubber, smaller each frame.
std::vector<uint8_t> Rubber(int frame) {
    const float r = 0.9f - 0.15f * static_cast<float>(frame);
    return Picture(16, 0.25f, 0.25f, 0.25f, [&](float u, float v) { return u * u + v * v < r * r ? 1.0f : 0.0f; });
}

}  // namespace

std::vector<uint8_t> SampleParticleTextures() {
    std::vector<TexDictEntry> textures = {
        // A bright streak, long along v.
        {"rainsmall", Picture(16, 1.0f, 1.0f, 1.0f, [](float u, float v) {
             return std::fmax(0.0f, 1.0f - std::fabs(u) * 2.5f) * std::fmax(0.0f, 1.0f - v * v);
         })},
        // Soft round puffs.
        {"smokeII_3", Picture(32, 1.0f, 1.0f, 1.0f, [](float u, float v) { return Disc(u, v) * Disc(u, v) * 1.5f; })},
        {"collisionsmoke", Picture(32, 1.0f, 1.0f, 1.0f, [](float u, float v) {
             const float lumps = 0.85f + 0.15f * std::sin(5.0f * u) * std::sin(4.0f * v);
             return Disc(u, v) * lumps * 1.3f;
         })},
        // The skid ribbons: dark across the tread (u), even along it (v),
        // with faint grooves; the skateboard's is thinner.
        {"particleskid", Picture(16, 1.0f, 1.0f, 1.0f, [](float u, float) {
             const float edge = std::fmax(0.0f, 1.0f - u * u);
             return edge * (0.75f + 0.25f * std::cos(9.0f * u));
         })},
        {"skateskid", Picture(16, 1.0f, 1.0f, 1.0f, [](float u, float) {
             return std::fabs(u) > 0.3f && std::fabs(u) < 0.7f ? 0.8f : 0.0f;
         })},
    };
    // The ground shadows and light pools.
    textures.push_back({"shad_car", Mark(64, [](float u, float v) { return SoftEdge(RoundedBox(u, v, 0.45f), 0.35f); })});
    textures.push_back({"shad_ped", Mark(32, [](float u, float v) { return SoftEdge(std::sqrt(u * u + v * v), 0.6f); })});
    textures.push_back({"shad_bike", Mark(32, [](float u, float v) {
                            return SoftEdge(std::sqrt(4.0f * u * u + v * v), 0.4f);
                        })});
    textures.push_back({"shad_exp", Mark(32, [](float u, float v) {
                            const float d = std::sqrt(u * u + v * v);
                            return SoftEdge(d, 1.0f) * SoftEdge(d, 1.0f);
                        })});
    // A beam's pool: laid with its far end first (v = -1), brightest near
    // the lamp (v = 1) and spreading as it goes.
    textures.push_back({"headlight", Mark(64, [](float u, float v) {
                            const float along = 0.5f * (1.0f - v);
                            const float spread = std::fabs(u) / (0.35f + 0.65f * along);
                            return SoftEdge(spread, 0.5f) * SoftEdge(along, 0.6f) * std::fmin(1.0f, 4.0f * along);
                        })});
    textures.push_back({"lamp_shad_64", Mark(64, [](float u, float v) {
                            const float d = std::sqrt(u * u + v * v);
                            return SoftEdge(d, 1.0f) * (0.6f + 0.4f * SoftEdge(d, 0.5f));
                        })});
    // The screen filters' masks: clear in the middle, closing towards the
    // edges (a heat shimmer's patch; the tired player's blurred rim).
    textures.push_back({"zoommask", Mark(32, [](float u, float v) { return std::fmin(1.0f, u * u + v * v); })});
    textures.push_back({"zoommask2", Mark(32, [](float u, float v) {
                            const float r = std::sqrt(u * u + v * v);
                            return std::fmin(1.0f, std::fmax(0.0f, (r - 0.4f) * 1.6f));
                        })});
    for (int f = 0; f < 4; ++f) textures.push_back({"cardebris_0" + std::to_string(f + 1), Debris(f)});
    for (int f = 0; f < 5; ++f) textures.push_back({"rubber" + std::to_string(f + 1), Rubber(f)});
    AppendSampleLightTextures(textures);
    return WriteTexDictionary(textures);
}

}  // namespace formats

namespace tools {

bool GenerateParticleConfig(DiscBuild& build) {
    const std::filesystem::path source = build.Src().parent_path() / "particles" / "particles.txt";
    std::ifstream in(source, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    if (!in) {
        build.Error(source.string() + ": cannot be read");
        return false;
    }
    const std::string text = all.str();
    const formats::ParticleConfig config = formats::ReadParticleConfig(text.data(), text.size(), source.string().c_str());
    bool ok = config.faults.empty();
    for (const std::string& fault : config.faults) build.Error(fault);
    if (config.systems.size() != static_cast<size_t>(formats::kParticleSystems)) {
        build.Error(source.string() + ": " + std::to_string(config.systems.size()) + " particle systems, not " +
                    std::to_string(formats::kParticleSystems));
        ok = false;
    }
    if (!config.ended) {
        build.Error(source.string() + ": no \";the end\" line");
        ok = false;
    }
    if (!ok) return false;
    ok = build.WriteFile(formats::kParticleConfigFile, std::vector<uint8_t>(text.begin(), text.end()));
    ok = build.WriteFile(formats::kParticleTexturesFile, formats::SampleParticleTextures()) && ok;
    return ok;
}

}  // namespace tools
