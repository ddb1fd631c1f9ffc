#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "base/FileMgr.h"
#include "host/Disc.h"
#include "game/world/Directory.h"

namespace {

// Reads one member of the sample disc's action-tree archive.
std::vector<uint8_t> ReadMember(const char* name) {
    CDirectory dir(800);
    int handle = CFileMgr::OpenFile("Act/Act.DIR", "rb");
    EXPECT_NE(handle, 0);
    if (handle == 0) return {};
    dir.ReadDirFile("Act/Act.DIR", handle);
    CFileMgr::CloseFile(handle);

    uint32_t offset = 0;
    uint32_t size = 0;
    EXPECT_TRUE(dir.FindItem(name, offset, size)) << name;
    std::vector<uint8_t> bytes(size_t(size) * 2048);
    handle = CFileMgr::OpenFile("Act/Act.IMG", "r");
    EXPECT_NE(handle, 0);
    if (handle == 0 || bytes.empty()) return {};
    CFileMgr::Seek(handle, int(offset * 2048), 0);
    int got = CFileMgr::Read(handle, reinterpret_cast<char*>(bytes.data()), int(bytes.size()));
    CFileMgr::CloseFile(handle);
    EXPECT_EQ(got, int(bytes.size()));
    return bytes;
}

}  // namespace

TEST(SampleDisc, ActionTreesLoadFromTheArchiveAndMatch) {
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    EnsureRegistries();

    std::vector<uint8_t> player = ReadMember("Player.cat");
    ASSERT_FALSE(player.empty());
    std::string error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(player.data(), player.size(), "Player.cat", &error));
    ASSERT_TRUE(tree) << error;
    EXPECT_EQ(tree->GetName(), ActionTreeName("Player"));

    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;
    EXPECT_EQ(tree->Match(&context)->GetName(), ActionTreeName("Idle"));
    controller.m_fNodeTime = 1.5f;
    EXPECT_EQ(tree->Match(&context)->GetName(), ActionTreeName("Walk"));

    std::vector<uint8_t> door = ReadMember("Door.cat");
    std::unique_ptr<ActionNodeBankWithCompressedData> doorTree(
        CompressedActionTree::decompress(door.data(), door.size(), "Door.cat", &error));
    ASSERT_TRUE(doorTree) << error;
    EXPECT_EQ(doorTree->Match(&context)->GetName(), ActionTreeName("Closed"));
}
