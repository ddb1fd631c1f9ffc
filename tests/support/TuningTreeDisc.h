#pragma once
// A global tuning tree made from action-tree text for a suite that reads
// records: compiled, put on a cache disc as "Globals.cat" (with any other
// files), and loaded with the action trees' start-up. The disc may go once
// the tree is loaded unless the suite reads more from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/actiontree/ActionNode.h"
#include "formats/ArchiveWriters.h"
#include "game/tuning/GlobalButes.h"
#include "support/CacheDisc.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

inline std::unique_ptr<CacheDisc> MountTuningTree(const char* text, std::vector<formats::CachedFile> files = {}) {
    EnsureRegistries();
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
    formats::DirImage archive = formats::BuildDirImage({{"Globals.cat", image}});
    files.push_back({"Act/Act.DIR", std::move(archive.dir)});
    files.push_back({"Act/Act.IMG", std::move(archive.img)});
    auto disc = std::make_unique<CacheDisc>(files);
    ActionNode::Init();
    GlobalButes::Init();
    return disc;
}
