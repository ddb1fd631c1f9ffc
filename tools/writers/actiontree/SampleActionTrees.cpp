#include "writers/actiontree/SampleActionTrees.h"

#include <string>
#include <vector>

#include "writers/actiontree/CatText.h"
#include "writers/formats/ArchiveWriters.h"

namespace {

struct SampleTree {
    const char* name;  // the member name in the archive
    const char* text;
};

// A player tree that idles until it has played a second, then walks.
constexpr const char* kPlayerTree = R"(
condition settled ActionNodePlayTime f32 4 1.0 s32 8 5
track hello Print f32 12 0.0 text 28 "sample player tree"
bank Player {
  leaf Walk if settled
  leaf Idle play hello
}
)";

// A prop tree with a door that is closed unless opened.
constexpr const char* kDoorTree = R"(
condition never False
bank Door {
  leaf Open if never
  leaf Closed
}
)";

const SampleTree kTrees[] = {
    {"Player.cat", kPlayerTree},
    {"Door.cat", kDoorTree},
};

}  // namespace

namespace tools {

bool GenerateSampleActionTrees(DiscBuild& build) {
    std::vector<formats::NamedBytes> members;
    bool ok = true;
    for (const SampleTree& tree : kTrees) {
        formats::NamedBytes member{tree.name, {}};
        std::string error;
        if (!actc::CompileCatText(tree.text, &member.bytes, &error)) {
            build.Error(std::string(tree.name) + ": " + error);
            ok = false;
            continue;
        }
        members.push_back(std::move(member));
    }
    formats::DirImage archive = formats::BuildDirImage(members);
    ok = build.WriteFile("Act/Act.DIR", archive.dir) && ok;
    ok = build.WriteFile("Act/Act.IMG", archive.img) && ok;
    return ok;
}

}  // namespace tools
