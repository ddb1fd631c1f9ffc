/*
 * Packs compiled Lua chunks into a directory and an image file, starts the script manager on them
 * and checks what loads and what is refused. Most tests go through Boot, which mounts the pair as
 * a disc and drops the remembered directory and script file before Init. The directory and the
 * script file are static state, so they have to be reset between archives. Scripts are asked for
 * as .lua while the archive holds them as .lur.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "host/Disc.h"
#include "engine/script/ScriptVM.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "support/CacheDisc.h"
#include "support/ScriptTestSupport.h"
#include "support/TempDir.h"
#include "formats/ArchiveWriters.h"
#include "writers/formats/SampleScripts.h"

namespace {

// A compile error is reported as a test failure, and the chunk is returned all the same.
std::vector<uint8_t> Chunk(const std::string& text, const std::string& name) {
    std::vector<uint8_t> chunk;
    std::string error;
    EXPECT_TRUE(tools::CompileLua(text, name, chunk, error)) << error;
    return chunk;
}


// The archive of the members, with the directory record of one member
// rewritten (offset and size in sectors) when asked.
struct Archive {
    explicit Archive(std::vector<formats::NamedBytes> members) {
        image = formats::BuildDirImage(members);
    }
    // A record takes 32 bytes and starts with offset and size, four bytes each, highest byte
    // first. A size of 57 sectors is written as 0, 0, 0, 57. The index follows the order in which
    // the members were given.
    void SetRecord(int index, uint32_t offset, uint32_t size) {
        uint8_t* record = image.dir.data() + index * 32;
        for (int b = 0; b < 4; ++b) {
            record[b] = uint8_t(offset >> (24 - 8 * b));
            record[4 + b] = uint8_t(size >> (24 - 8 * b));
        }
    }
    formats::DirImage image;
};

class ScriptArchiveTest : public ::testing::Test {
protected:
    // The new disc is in place before the old directory is forgotten, so Init reads the new one.
    void Boot(const Archive& archive) {
        disc_ = std::make_unique<CacheDisc>(std::vector<formats::CachedFile>{
            {"Scripts/Scripts.DIR", archive.image.dir}, {"Scripts/Scripts.IMG", archive.image.img}});
        ScriptManager::ForgetDirectory();
        LuaScript::ResetScriptFileForTests();
        ScriptManager::Init();
    }
    void TearDown() override {
        ScriptManager::Purge();
        LuaScript::ResetScriptFileForTests();
        ScriptManager::ForgetDirectory();
        disc_.reset();
    }
    std::unique_ptr<CacheDisc> disc_;
};

TEST_F(ScriptArchiveTest, MainRunsFromTheArchiveWithItsLurEntry) {
    Archive archive({{"util.lur", Chunk(ScriptTestRuntime::SampleUtilText(), "util.lua")},
                     {"main.lur", Chunk("n = 0 function gamemain() while true do n = n + 1 Wait(0) end end "
                                        "function N() return n end", "main.lua")}});
    Boot(archive);
    LuaScript* main = ScriptManager::GetScriptByName("main.lua");
    ASSERT_NE(main, nullptr);
    CTimer::m_snTimeInMilliseconds += 40;
    ScriptManager::Update();
    // One update ran the loop body once, up to its Wait, so n is 1.
    EXPECT_EQ(main->ExecuteFunctionCall("N", 0, false), 1);
    // After start-up every load opens and closes the archive again.
    LuaScript::CloseScriptFile();
    // The archive has no such member, yet LoadScript still hands back a script object.
    EXPECT_EQ(ScriptManager::LoadScript("Folder\\MAIN2.lua", false) != nullptr, true);
}

TEST_F(ScriptArchiveTest, EntriesBeyondTheBufferOrTheArchiveAreRefusedByName) {
    Archive archive({{"util.lur", Chunk(ScriptTestRuntime::SampleUtilText(), "util.lua")},
                     {"far.lur", Chunk("function F() return 7 end", "far.lua")},
                     {"huge.lur", Chunk("function F() return 7 end", "huge.lua")},
                     {"good.lur", Chunk("function F() return 7 end", "good.lua")}});
    // Sector 40 starts at byte 81920, far behind these few small chunks.
    archive.SetRecord(1, 40, 1);      // past the archive's end
    // 0x1C000 bytes are 56 sectors of 2048, so 57 is the first size that does not fit.
    archive.SetRecord(2, 2, 0x1C000 / 2048 + 1);  // larger than the work buffer
    Boot(archive);
    for (const char* name : {"far.lua", "huge.lua"}) {
        LuaScript* s = ScriptManager::LoadScript(name, false);
        ASSERT_NE(s, nullptr) << name;
        // A refused entry still gives a script object; the refusal shows in F returning 0 instead
        // of 7.
        EXPECT_EQ(s->ExecuteFunctionCall("F", 0, false), 0) << name;
    }
    // The refusals before it do not keep a sound entry from loading.
    EXPECT_EQ(ScriptManager::LoadScript("good.lua", false)->ExecuteFunctionCall("F", 0, false), 7);
}

TEST_F(ScriptArchiveTest, AMissingOrFailingUtilLeavesTheGameWithoutScripts) {
    for (const std::string& util : {std::string("error('broken')"), std::string()}) {
        std::vector<formats::NamedBytes> members;
        if (!util.empty()) members.push_back({"util.lur", Chunk(util, "util.lua")});
        members.push_back({"main.lur", Chunk("function gamemain() end", "main.lua")});
        Boot(Archive(members));
        EXPECT_EQ(ScriptManager::GetRoot(), nullptr) << util;
        EXPECT_EQ(ScriptManager::GetScriptCount(), 0);
        // Update and Purge have to cope with there being no root state.
        ScriptManager::Update();
        ScriptManager::Purge();
        disc_.reset();
    }
}

// An archive file that does not open is named with why, not taken for an
// empty chunk, and is opened again at the next load.
TEST_F(ScriptArchiveTest, AnArchiveFileThatDoesNotOpenIsNamedWithWhy) {
    const Archive archive({{"util.lur", Chunk(ScriptTestRuntime::SampleUtilText(), "util.lua")},
                           {"main.lur", Chunk("function gamemain() end", "main.lua")}});
    TempDir folder;
    const std::string root = platform::DiscRoot();
    ASSERT_TRUE(platform::DiscMount(folder.Path().string()));
    ScriptManager::ForgetDirectory();
    LuaScript::ResetScriptFileForTests();
    ScriptManager::Init();
    EXPECT_EQ(ScriptManager::GetRoot(), nullptr);
    EXPECT_STREQ(ScriptManager::StartFailure(), "Scripts/Scripts.DIR: missing");

    folder.Write("Scripts/Scripts.DIR", std::string(archive.image.dir.begin(), archive.image.dir.end()));
    // The directory was missing at the first try, so it is forgotten to have it read anew.
    ScriptManager::ForgetDirectory();
    ScriptManager::Init();
    EXPECT_EQ(ScriptManager::GetRoot(), nullptr);
    EXPECT_STREQ(ScriptManager::StartFailure(), "Scripts/Scripts.IMG: missing; \"util.lur\" not loaded");

    folder.Write("Scripts/Scripts.IMG", std::string(archive.image.img.begin(), archive.image.img.end()));
    // Nothing is reset before this try: the directory is already known, and the image has to be
    // opened again by itself.
    ScriptManager::Init();
    EXPECT_NE(ScriptManager::GetRoot(), nullptr) << ScriptManager::StartFailure();
    EXPECT_STREQ(ScriptManager::StartFailure(), "");
    EXPECT_NE(ScriptManager::GetScriptByName("main.lua"), nullptr);
    ScriptManager::Purge();
    LuaScript::ResetScriptFileForTests();
    // The mount is global, so the former root returns before the folder goes.
    platform::DiscMount(root);
}

TEST_F(ScriptArchiveTest, AChunkNotCompiledForThisBuildIsRefused) {
    std::vector<uint8_t> old = Chunk("x = 1", "old.lua");
    // Byte 4 follows the four-byte signature of a Lua chunk and holds the version, so the header
    // no longer fits this build.
    old[4] = 0x50;
    Archive archive({{"util.lur", Chunk(ScriptTestRuntime::SampleUtilText(), "util.lua")},
                     {"old.lur", old},
                     {"text.lur", std::vector<uint8_t>{'x', '=', '1'}}});
    Boot(archive);
    for (const char* name : {"old.lua", "text.lua"}) {
        LuaScript* s = ScriptManager::LoadScript(name, false);
        ASSERT_NE(s, nullptr);
        lua_State* root = ScriptManager::GetRoot();
        // LoadScript gives an object even here, so the refusal is read from the result of
        // ExecuteFile.
        EXPECT_NE(LuaScript::ExecuteFile(root, name), 0) << name;
        // Takes the value left by the failed call off the root stack, so the next round starts
        // level.
        ScriptVM::Pop(root, 1);
    }
}

}  // namespace
