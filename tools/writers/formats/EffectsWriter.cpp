/*
 * Makes the sample disc's effect files from two source texts and draws the effect textures in
 * code. GenerateSampleEffects loads the texts, ReadEffectSources parses and cross-checks them, and
 * the writers turn the records into the files for the disc. Their output goes through
 * ReadEffectSources again before anything is written to the build. The readers find their input by
 * name through a cache held in a global factory, so SourceCache has to live for as long as the
 * parsing lasts.
 */
#include "writers/formats/EffectsWriter.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/AlignedBufferFactory.h"
#include "base/FileMgr.h"
#include "base/TextFileArchive.h"
#include "formats/FileCache.h"
#include "formats/SurfaceTables.h"
#include "formats/TexDictionary.h"
#include "writers/DiscBuilder.h"

namespace formats {

namespace {

constexpr const char* kEffectsSource = "Effects.txt";
constexpr const char* kStepsSource = "ColStpEf.txt";

// The texts as files of a cache, for as long as the readers need them.
class SourceCache {
public:
    explicit SourceCache(const std::vector<CachedFile>& files) {
        // The factory is one shared instance, so the cache adopted here is seen by code that is
        // never handed this object.
        AlignedBufferFactory::Instance().AdoptCache(BuildFileCache(files), "effect sources");
    }
    ~SourceCache() {
        // Handles are closed before the cache goes, so that none is left open on released data.
        for (int h = 1; h <= CFileMgr::kNumHandles; ++h) CFileMgr::CloseFile(h);
        AlignedBufferFactory::Instance().ReleaseCacheFile();
    }
    SourceCache(const SourceCache&) = delete;
    SourceCache& operator=(const SourceCache&) = delete;
};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Runs one reader over a named file and adds its faults, prefixed with the name, to the shared
// list. The callback returns how many blocks it read.
template <class Read>
bool ReadWhole(const char* name, Read read, std::vector<std::string>& faults) {
    TextFileArchive* a = TextFileArchive::Create(name, FileArchive::Mode::Read, false);
    if (a == nullptr) {
        faults.push_back(std::string(name) + ": cannot be opened");
        return false;
    }
    FxFaults found;
    const int blocks = read(*a, found);
    // Asks the archive whether reading stopped early, given the block count. This has to come
    // before Release.
    if (const char* fault = a->StopFault(blocks, "effect blocks")) found.push_back(fault);
    TextFileArchive::Release(a);
    for (const std::string& f : found) faults.push_back(std::string(name) + ": " + f);
    // Judges this file alone; the shared list may already hold faults from another.
    return found.empty();
}

uint32_t Rgba(float r, float g, float b, float a) {
    // Clamps to 0..1 before scaling, so shapes may overshoot: 1.6 gives 255, and 0.5 gives 127.5,
    // rounded to 128. Red ends up in the top byte and alpha in the lowest.
    auto c = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return c(r) << 24 | c(g) << 16 | c(b) << 8 | c(a);
}

// A 32 × 32 texture whose alpha is shape(x, y) over -1..1 squares.
template <class Shape>
std::vector<uint8_t> Texture(float r, float g, float b, Shape shape) {
    TplPicture pic;
    pic.width = 32;
    pic.height = 32;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Samples at pixel centres: x = 0 gives -0.96875 and x = 31 gives 0.96875, so the
            // shapes are evaluated symmetrically about the middle and never exactly on 0 or an
            // edge.
            const float u = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
            pic.rgba.push_back(Rgba(r, g, b, shape(u, v)));
        }
    }
    return WriteTplImage(pic);
}

// The edge of a square frame within -0.9..0.9.
bool Frame(float u, float v) {
    // The larger of the two distances is constant along a square, as the radius is along a circle.
    const float m = std::fmax(std::fabs(u), std::fabs(v));
    return m > 0.7f && m < 0.9f;
}

}  // namespace

// Parses both texts and checks the names the steps refer to. The caller's fault list has to be
// empty on entry, because the result is true only if it is empty at the end.
bool ReadEffectSources(const std::string& effectsText, const std::string& stepsText, std::vector<FxEffect>& effects,
                       std::vector<StepEffectRecord>& steps, std::vector<std::string>& faults) {
    SourceCache cache({{kEffectsSource, Bytes(effectsText)}, {kStepsSource, Bytes(stepsText)}});
    bool ok = ReadWhole(
        kEffectsSource,
        [&](FileArchive& a, FxFaults& f) {
            effects = ReadEffects(a, f);
            return static_cast<int>(effects.size());
        },
        faults);
    // The second file is read even if the first had faults, so both are reported together.
    ok = ReadWhole(
             kStepsSource,
             [&](FileArchive& a, FxFaults& f) {
                 steps = ReadStepEffects(a, f);
                 return static_cast<int>(steps.size());
             },
             faults) &&
         ok;
    // Runs once both files are read, since the steps name effects from the other file.
    for (const StepEffectRecord& s : steps) {
        bool known = false;
        for (const char* name : kSurfaceTypeNames) known = known || s.surface == name;
        // An empty surface name is accepted.
        if (!known && !s.surface.empty()) faults.push_back(std::string(kStepsSource) + ": no surface \"" + s.surface + "\"");
        for (const std::string* e : {&s.step, &s.snowFootprint, &s.leavingFootprint}) {
            // An empty effect name means no effect and needs no match.
            bool found = e->empty();
            for (const FxEffect& fx : effects) found = found || fx.name == *e;
            if (!found) faults.push_back(std::string(kStepsSource) + ": " + s.surface + " names no effect \"" + *e + "\"");
        }
    }
    return ok && faults.empty();
}

std::vector<uint8_t> SampleEffectTextures() {
    // 1 in the middle, falling evenly to 0 at radius 1. The clamp matters in the corners, where
    // the radius passes 1: "glow" raises the value to a fractional power, which has no real result
    // for a negative base.
    auto disc = [](float u, float v) { return std::fmax(0.0f, 1.0f - std::sqrt(u * u + v * v)); };
    return WriteTexDictionary({
        {"dust", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) { return disc(u, v) * disc(u, v) * 1.6f; })},
        {"grass", Texture(1.0f, 1.0f, 1.0f, [](float u, float v) { return std::fabs(u) < 0.3f * (1.0f - v) ? 1.0f : 0.0f; })},
        {"glow", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) { return std::pow(disc(u, v), 1.5f); })},
        {"shard", Texture(1.0f, 1.0f, 1.0f, [](float u, float v) { return std::fabs(u) + std::fabs(v) < 0.9f ? 0.9f : 0.0f; })},
        // The markers on the ground, tinted by their beams: a ring with an
        // arrow in it before doors, a square frame before a locker (closed
        // with a bar across for a locked one), a plain frame at save points
        // and beds.
        {"HandLogo", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) {
             const float r = std::sqrt(u * u + v * v);
             const bool ring = r > 0.75f && r < 0.95f;
             // A triangle: half as wide as 0.5 - v, so 0.5 to each side at v = -0.5 and a point at
             // v = 0.5. Its corners lie at radius 0.71, just inside the ring.
             const bool arrow = v > -0.5f && v < 0.5f && std::fabs(u) < 0.5f * (0.5f - v);
             return ring || arrow ? 0.9f : 0.0f;
         })},
        {"Locker_Unlocked", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) { return Frame(u, v) ? 0.9f : 0.0f; })},
        {"Locker_Locked", Texture(1.0f, 1.0f, 1.0f,
                                  [&](float u, float v) { return Frame(u, v) || std::fabs(v) < 0.12f ? 0.9f : 0.0f; })},
        {"C_Square", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) { return Frame(u, v) ? 0.7f : 0.0f; })},
        // The window glows: a soft pane of light, a brighter second pane and
        // two shafts fading along their length (v) and to their sides (u).
        {"windowglow", Texture(1.0f, 0.9f, 0.65f, [&](float u, float v) {
             // The fourth powers keep the middle flat and drop near the edges: at v = 0 the alpha
             // is 0.9 in the centre and still 0.84 at u = 0.5.
             return std::fmin(1.0f, (1.0f - u * u * u * u) * (1.0f - v * v * v * v) * 0.9f);
         })},
        {"windowglow2", Texture(1.0f, 0.95f, 0.8f, [&](float u, float v) { return disc(u, v); })},
        {"windowglow3", Texture(1.0f, 0.9f, 0.7f, [&](float u, float v) {
             // The second factor runs from 1 at v = -1 to 0 at v = 1; at u = 0.5, v = 0 the
             // product is 0.25.
             return std::fmax(0.0f, 1.0f - std::fabs(u)) * std::fmax(0.0f, 0.5f - 0.5f * v);
         })},
        {"windowglow4", Texture(1.0f, 0.95f, 0.85f, [&](float u, float v) {
             // Swings between 0.2 and 1, so the shaft is striped but nowhere cut through by the
             // stripes.
             const float streaks = 0.6f + 0.4f * std::cos(7.0f * u);
             return std::fmax(0.0f, 1.0f - std::fabs(u)) * std::fmax(0.0f, 0.5f - 0.5f * v) * streaks;
         })},
        // The markers' beams: a ring on the ground for the common marker and
        // a symbol each for the clothing, hair and punishment markers.
        {"C_Common", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) {
             const float r = std::sqrt(u * u + v * v);
             // The dot in the middle is fainter than the ring, and the band between them is empty.
             return r > 0.6f && r < 0.9f ? 0.9f : (r < 0.25f ? 0.6f : 0.0f);
         })},
        {"C_Clothes", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) {
             // A shape with straight sides, 0.81 to each side at v = -0.7 and 0.39 at v = 0.7.
             return std::fabs(u) < 0.6f - 0.3f * v && v > -0.7f && v < 0.7f ? 0.9f : 0.0f;
         })},
        {"C_Hair", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) {
             // A band 0.15 to each side of a sine wave that runs across the picture.
             return std::fabs(std::sin(6.0f * u) * 0.3f - v) < 0.15f ? 0.9f : 0.0f;
         })},
        {"C_Punish", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) { return std::fabs(u) < 0.15f || std::fabs(v) < 0.15f ? 0.9f : 0.0f; })},
        {"C_Snow", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) { return std::fabs(u - v) < 0.15f || std::fabs(u + v) < 0.15f ? 0.9f : 0.0f; })},
        {"C_Spray", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) { return disc(u * 1.4f, v * 1.4f) > 0.1f ? 0.9f : 0.0f; })},
        {"C_Lawn", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) { return std::fabs(std::sin(5.0f * u)) > 0.7f && v > 0.0f ? 0.9f : 0.0f; })},
        // Trails: even along the ribbon, soft towards its two edges.
        {"blur", Texture(1.0f, 1.0f, 1.0f, [](float, float v) { return std::fmax(0.0f, 1.0f - v * v); })},
        // The world effects: a flame tongue, a leaf, a rain drop and a snow
        // flake.
        {"flame", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) {
             // Half the flame's width: 0.7 at v = -1, narrowing to 0.15 at v = 1. It never reaches
             // zero, so the division below is sound.
             const float w = 0.55f * (1.0f - (v + 1.0f) * 0.5f) + 0.15f;
             // The second factor stays at 1 up to v = 0.5 and then fades to 0 at v = 1.
             return std::fmax(0.0f, 1.0f - std::fabs(u) / w) * std::fmin(1.0f, (1.0f - v) * 2.0f);
         })},
        {"leaf", Texture(1.0f, 1.0f, 1.0f, [](float u, float v) {
             const float r = u * u / 0.3f + v * v / 0.85f;
             // Inside the ellipse, the two pixel columns nearest the middle (u = ±0.03125) get
             // 0.6, which draws the leaf's vein.
             return r < 1.0f && std::fabs(u) > 0.04f ? 1.0f : (r < 1.0f ? 0.6f : 0.0f);
         })},
        {"drop", Texture(1.0f, 1.0f, 1.0f, [](float u, float v) {
             // Reaches a third of the way to each side but the full height, thinning towards both
             // ends.
             return std::fmax(0.0f, 1.0f - std::fabs(u) * 3.0f) * std::fmax(0.0f, 1.0f - std::fabs(v));
         })},
        {"flake", Texture(1.0f, 1.0f, 1.0f, [&](float u, float v) {
             const float d = disc(u, v);
             // Full wherever the disc is at least 0.4, that is up to radius 0.6, with a soft rim
             // outside.
             return std::fmin(1.0f, d * 2.5f);
         })},
        // A pebble's mark on a wall: a chipped pit with short cracks
        // running out of it.
        {"pockmark", Texture(1.0f, 1.0f, 1.0f, [](float u, float v) {
             const float r = std::sqrt(u * u + v * v);
             // Over a full turn the factor 2.5 gives five peaks, and the cracks run along them.
             // The absolute value makes the pattern meet where the angle jumps from pi to -pi.
             const float crack = std::fabs(std::sin(2.5f * std::atan2(v, u) + 0.6f));
             // Solid up to radius 1/3, then fading to nothing at 0.5.
             const float pit = std::fmin(1.0f, std::fmax(0.0f, (0.5f - r) * 6.0f));
             const float cracks = crack > 0.93f && r < 0.9f ? 0.8f * (1.0f - r) : 0.0f;
             // The stronger of the two wins, so the cracks do not show inside the solid pit.
             return std::fmax(pit, cracks);
         })},
    });
}

}  // namespace formats

namespace tools {

namespace {

bool ReadSource(DiscBuild& build, const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // Tests whether the file opened: copying through rdbuf does not change the state of "in", so
    // an empty file passes and gives an empty text.
    if (!in) {
        build.Error(path.string() + ": cannot be read");
        return false;
    }
    text = all.str();
    return true;
}

}  // namespace

bool GenerateSampleEffects(DiscBuild& build) {
    const std::filesystem::path dir = build.Src().parent_path() / "effects";
    std::string effectsText, stepsText;
    // Both texts are needed; nothing is written to the build if either cannot be opened.
    if (!ReadSource(build, dir / "Effects.txt", effectsText) || !ReadSource(build, dir / "ColStpEf.txt", stepsText))
        return false;
    std::vector<formats::FxEffect> effects;
    std::vector<formats::StepEffectRecord> steps;
    std::vector<std::string> faults;
    if (!formats::ReadEffectSources(effectsText, stepsText, effects, steps, faults)) {
        // Each fault starts with its file's name, so joining it to the folder gives a message with
        // the full path.
        for (const std::string& f : faults) build.Error((dir / f).string());
        return false;
    }
    const formats::EffectArchives files = formats::WriteEffectArchives(effects);
    const std::string stepFile = formats::WriteStepEffects(steps);
    // What the game will read must read back as it was written.
    std::vector<formats::FxEffect> again;
    std::vector<formats::StepEffectRecord> stepsAgain;
    // The list is empty here, as the first call could not have succeeded otherwise. The counts are
    // compared because a file can parse without faults and still have lost records.
    if (!formats::ReadEffectSources(files.effects, stepFile, again, stepsAgain, faults) ||
        again.size() != effects.size() || stepsAgain.size() != steps.size()) {
        for (const std::string& f : faults) build.Error(std::string("written effect files: ") + f);
        return false;
    }
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    bool ok = build.WriteFile(formats::kEffectsFile, bytes(files.effects));
    // The write comes before "&& ok", so each of the five files is attempted even after one fails.
    ok = build.WriteFile(formats::kEffectCountsFile, bytes(files.counts)) && ok;
    ok = build.WriteFile(formats::kEffectStoreFile, bytes(files.store)) && ok;
    ok = build.WriteFile(formats::kStepEffectsFile, bytes(stepFile)) && ok;
    ok = build.WriteFile(formats::kEffectTexturesFile, formats::SampleEffectTextures()) && ok;
    return ok;
}

}  // namespace tools
