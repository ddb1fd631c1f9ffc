// mkdisc: builds a disc root folder from the disc sources.
//   mkdisc --src data/disc --act <compiled trees> --out <dir>
#include <cstdio>
#include <cstring>
#include <string>

#include "writers/DiscBuilder.h"
#include "Generators.h"

namespace {

int Usage() {
    std::fputs("usage: mkdisc --src DIR --act DIR --out DIR [--lua50]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string src;
    std::string out;
    std::string act;
    bool lua50 = false;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], "--src") == 0) {
            src = argv[++i];
        } else if (i + 1 < argc && std::strcmp(argv[i], "--act") == 0) {
            act = argv[++i];
        } else if (i + 1 < argc && std::strcmp(argv[i], "--out") == 0) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--lua50") == 0) {
            lua50 = true;
        } else {
            return Usage();
        }
    }
    if (src.empty() || out.empty() || act.empty()) return Usage();

    tools::DiscBuild build(src, out);
    build.SetCompiled(act);
    build.SetLua50Scripts(lua50);
    const bool ok = tools::BuildDisc(build, kDiscGenerators, kDiscGeneratorCount);
    for (const std::string& error : build.Errors()) std::fprintf(stderr, "mkdisc: %s\n", error.c_str());
    if (!ok) return 1;
    std::printf("mkdisc: %s: %d written, %d unchanged\n", out.c_str(), build.Written(), build.Unchanged());
    return 0;
}
