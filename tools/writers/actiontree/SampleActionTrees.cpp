/*
 * Turns the list in the compiled folder into two sets of trees: the ordinary members go straight
 * into the action-tree archive, while the "stream" entries are handed back to the caller. Both
 * functions read the list separately, so neither has to run before the other. Errors are told to
 * the build and collected, so one run reports as many bad entries as it can before answering
 * false.
 */
#include "writers/actiontree/SampleActionTrees.h"

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "writers/DiscBuilder.h"
#include "writers/actiontree/CatText.h"
#include "writers/actiontree/SampleSocialTrees.h"
#include "formats/ArchiveWriters.h"

namespace {

constexpr const char* kListName = "trees.lst";
constexpr const char* kStreamedPrefix = "stream ";

// A start-up tree the sample leaves small.
std::string SmallTree(const std::string& name) {
    // The name becomes the root bank, so "Door" gives a bank Door holding the single leaf Idle.
    return "bank " + name + " {\n  leaf Idle\n}\n";
}

bool ReadWhole(const std::filesystem::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    out.assign(bytes.begin(), bytes.end());
    return static_cast<bool>(in);
}

}  // namespace

namespace tools {

// Members keep the order of the list, with the social trees after them. The set of names holds
// streamed entries as well, since both later steps consult it.
bool GenerateSampleActionTrees(DiscBuild& build) {
    const std::filesystem::path dir = build.Compiled();
    if (dir.empty()) {
        build.Error("no folder of compiled action trees given (--act)");
        return false;
    }
    std::ifstream list(dir / kListName);
    if (!list) {
        build.Error((dir / kListName).string() + ": cannot be read");
        return false;
    }
    std::vector<formats::NamedBytes> members;
    std::set<std::string> names;
    bool ok = true;
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // A streamed prop tree is named here but packed into the streaming
        // archive (SampleStreamedPropTrees).
        const bool streamed = line.rfind(kStreamedPrefix, 0) == 0;
        if (streamed) line.erase(0, std::strlen(kStreamedPrefix));
        const std::string member = line + ".cat";
        // The prefix is already gone, so "Door" and "stream Door" count as duplicates too.
        if (!names.insert(line).second) {
            build.Error(std::string(kListName) + ": line " + std::to_string(number) + ": " + line + " twice");
            ok = false;
            continue;
        }
        // This comes after the insert on purpose: otherwise the sweep of the folder below would
        // report the streamed tree's file as unlisted.
        if (streamed) continue;
        formats::NamedBytes entry{member, {}};
        std::error_code ec;
        if (std::filesystem::exists(dir / member, ec)) {
            if (!ReadWhole(dir / member, entry.bytes)) {
                build.Error((dir / member).string() + ": cannot be read");
                ok = false;
                continue;
            }
        } else {
            std::string error;
            if (!actc::CompileCatText(SmallTree(line), &entry.bytes, &error)) {
                build.Error(member + ": " + error);
                ok = false;
                continue;
            }
        }
        members.push_back(std::move(entry));
    }
    // A compiled tree the list does not name would be left off the disc.
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(dir, ec)) {
        const std::filesystem::path path = file.path();
        if (path.extension() == ".cat" && names.count(path.stem().string()) == 0) {
            build.Error(path.filename().string() + ": compiled but not listed in " + kListName);
            ok = false;
        }
    }
    // The call stands left of && so that it runs, and reports its own errors, even after an
    // earlier failure. Names already listed are passed over there.
    ok = AddSampleSocialTrees(build, members, names) && ok;
    const formats::DirImage archive = formats::BuildDirImage(members);
    // The archive is written even when a member failed, without that member, but the answer is
    // still false.
    return build.WriteArchive(formats::kActionTreeDirectoryName, formats::kActionTreeImageName, archive) && ok;
}

bool SampleStreamedPropTrees(DiscBuild& build, std::vector<formats::NamedBytes>& trees) {
    const std::filesystem::path dir = build.Compiled();
    std::ifstream list(dir / kListName);
    if (dir.empty() || !list) {
        build.Error((dir / kListName).string() + ": cannot be read");
        return false;
    }
    bool ok = true;
    std::string line;
    while (std::getline(list, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        // Blank lines, comments and ordinary members all fail this test, so they need no checks of
        // their own.
        if (line.rfind(kStreamedPrefix, 0) != 0) continue;
        const std::string member = line.substr(std::strlen(kStreamedPrefix)) + ".cat";
        formats::NamedBytes entry{member, {}};
        if (!ReadWhole(dir / member, entry.bytes)) {
            // A streamed tree has no stand-in: a prop would look for it.
            build.Error((dir / member).string() + ": a streamed prop tree without its source");
            ok = false;
            continue;
        }
        trees.push_back(std::move(entry));
    }
    return ok;
}

}  // namespace tools
