// mkdisc: builds a disc root folder from the disc sources.
//   mkdisc --src data/disc --act <compiled trees> [--town data/town/town.plan] --out <dir>
//          [--lua50] [--bare-town]
// The town's plan defaults to "town/town.plan" beside the source folder.
// --bare-town leaves out the town's life (of the scripts only the player's
// start, no townsfolk): the yardstick the frame-rate runs compare with.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "writers/DiscBuilder.h"
#include "writers/formats/SampleTown.h"
#include "Generators.h"

namespace {

int Usage() {
    std::fputs("usage: mkdisc --src DIR --act DIR [--town FILE] --out DIR [--lua50] [--bare-town]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string src;
    std::string out;
    std::string act;
    std::string town;
    bool lua50 = false;
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], "--src") == 0) {
            src = argv[++i];
        } else if (i + 1 < argc && std::strcmp(argv[i], "--act") == 0) {
            act = argv[++i];
        } else if (i + 1 < argc && std::strcmp(argv[i], "--out") == 0) {
            out = argv[++i];
        } else if (i + 1 < argc && std::strcmp(argv[i], "--town") == 0) {
            town = argv[++i];
        } else if (std::strcmp(argv[i], "--lua50") == 0) {
            lua50 = true;
        } else if (std::strcmp(argv[i], "--bare-town") == 0) {
            bare = true;
        } else {
            return Usage();
        }
    }
    if (src.empty() || out.empty() || act.empty()) return Usage();
    // "data/disc/" names the same folder as "data/disc": the sources beside it
    // (scripts, the town plan) are found from its parent either way.
    while (src.size() > 1 && src.back() == '/') src.pop_back();
    if (town.empty()) town = (std::filesystem::path(src).parent_path() / "town" / "town.plan").string();
    std::string error;
    if (!formats::UseSampleTownPlan(town, error)) {
        std::fprintf(stderr, "mkdisc: %s\n", error.c_str());
        return 1;
    }
    if (bare) formats::DropSampleTownPopulation();

    tools::DiscBuild build(src, out);
    build.SetCompiled(act);
    build.SetLua50Scripts(lua50);
    build.SetBareTown(bare);
    const bool ok = tools::BuildDisc(build, kDiscGenerators, kDiscGeneratorCount);
    for (const std::string& error : build.Errors()) std::fprintf(stderr, "mkdisc: %s\n", error.c_str());
    if (!ok) return 1;
    std::printf("mkdisc: %s: %d written, %d unchanged\n", out.c_str(), build.Written(), build.Unchanged());
    return 0;
}
