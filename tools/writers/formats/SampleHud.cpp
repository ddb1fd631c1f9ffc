#include "writers/formats/SampleHud.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "formats/ByteWriter.h"
#include "formats/HudDataFile.h"
#include "formats/HudTextures.h"
#include "formats/RadarTables.h"
#include "formats/TexDictionary.h"
#include "writers/DiscBuilder.h"

namespace tools {

namespace {

constexpr int kMarkSize = 16;

// A mark of its own colour for each name (a ring on a clear ground), so
// that two textures never look alike in a picture.
std::vector<uint8_t> Mark(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ uint8_t(c)) * 16777619u;
    const uint32_t colour = (hash & 0xFFFFFF00u) | 0xFFu;
    formats::TplPicture pic;
    pic.width = kMarkSize;
    pic.height = kMarkSize;
    pic.rgba.assign(size_t(kMarkSize) * kMarkSize, 0u);
    for (int y = 0; y < kMarkSize; ++y) {
        for (int x = 0; x < kMarkSize; ++x) {
            const int dx = 2 * x - kMarkSize + 1, dy = 2 * y - kMarkSize + 1;
            if (dx * dx + dy * dy < kMarkSize * kMarkSize) pic.rgba[size_t(y) * kMarkSize + x] = colour;
        }
    }
    return formats::WriteTplImage(pic);
}

void AddOnce(std::vector<formats::TexDictEntry>& entries, std::set<std::string>& seen, const char* name) {
    if (name == nullptr || name[0] == '\0' || !seen.insert(name).second) return;
    entries.push_back({name, Mark(name)});
}

bool ReadOut(DiscBuild& build, const char* discPath, std::string& text) {
    std::ifstream in(build.Out() / discPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    if (!in) {
        build.Error(std::string(discPath) + ": missing from " + build.Src().string());
        return false;
    }
    text = all.str();
    return true;
}

}  // namespace

std::vector<uint8_t> SampleHudElemsDictionary() {
    std::vector<formats::TexDictEntry> entries;
    std::set<std::string> seen;
    for (const char* name : formats::kHudTextureNames) AddOnce(entries, seen, name);
    for (const char* name : formats::kRadarIconTextures) AddOnce(entries, seen, name);
    for (const char* name : formats::kBigMapButtonTextures) AddOnce(entries, seen, name);
    AddOnce(entries, seen, formats::kRadarPieceNames[0]);
    return formats::WriteTexDictionary(entries);
}

std::vector<uint8_t> SampleRadarItemsDictionary() {
    std::vector<formats::TexDictEntry> entries;
    std::set<std::string> seen;
    for (int i = 2; i < formats::kRadarPieceCount; ++i) AddOnce(entries, seen, formats::kRadarPieceNames[i]);
    return formats::WriteTexDictionary(entries);
}

bool GenerateSampleHud(DiscBuild& build) {
    const std::filesystem::path path = build.Src().parent_path() / "hud" / "hud_data.txt";
    std::vector<uint8_t> source;
    if (!formats::ReadHostFile(path.string(), source)) {
        build.Error(path.string() + ": cannot be read");
        return false;
    }
    std::vector<formats::NamedBytes> blocks;
    std::vector<uint8_t> layout;
    std::string error;
    if (!formats::ParseHudDataText(std::string(source.begin(), source.end()), path.string(), blocks, error) ||
        !formats::WriteHudDataFile(blocks, layout, error) ||
        !formats::CheckHudDataFile(layout.data(), layout.size(), error)) {
        build.Error(error);
        return false;
    }
    bool ok = build.WriteFile(formats::kHudDataFile, layout);
    ok = build.WriteFile(formats::kHudElemsFile, SampleHudElemsDictionary()) && ok;
    ok = build.WriteFile(formats::kRadarItemsFile, SampleRadarItemsDictionary()) && ok;
    return ok;
}

bool CheckRadarTables(DiscBuild& build) {
    bool ok = true;
    auto check = [&](const char* file, auto read) {
        std::string text;
        if (!ReadOut(build, file, text)) {
            ok = false;
            return;
        }
        int faults = 0;
        read(text.data(), text.size(), file, &faults);
        if (faults > 0) {
            build.Error(std::string(file) + ": " + std::to_string(faults) + " lines not read (see above)");
            ok = false;
        }
    };
    check(formats::kAreaBoxFile, formats::ReadAreaBoxes);
    check(formats::kAreaExitFile, formats::ReadAreaExits);
    check(formats::kBlipExitFile, formats::ReadBlipExits);
    check(formats::kMapZoneFile, formats::ReadMapZones);
    return ok;
}

}  // namespace tools
