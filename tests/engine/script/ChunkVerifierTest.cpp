#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/script/ChunkVerifier.h"
#include "engine/script/Lua51Code.h"
#include "engine/script/ScriptVM.h"
#include "formats/Lua50Chunk.h"
#include "writers/formats/Lua50Downgrade.h"
#include "writers/formats/SampleScripts.h"

namespace {

using namespace Lua51;

std::vector<uint8_t> CompileHostile(const char* text) {
    std::vector<uint8_t> chunk;
    std::string error;
    EXPECT_TRUE(tools::CompileLua(text, "hostile", chunk, error)) << error;
    return chunk;
}

// Puts the words `to` where the chunk holds the instruction words `from`,
// which must occur once.
void Replace(std::vector<uint8_t>& chunk, const std::vector<uint32_t>& from, const std::vector<uint32_t>& to) {
    ASSERT_EQ(from.size(), to.size());
    std::vector<uint8_t> pattern(from.size() * 4);
    std::memcpy(pattern.data(), from.data(), pattern.size());
    const auto at = std::search(chunk.begin(), chunk.end(), pattern.begin(), pattern.end());
    ASSERT_NE(at, chunk.end()) << "the compiled code has changed";
    ASSERT_EQ(std::search(at + 1, chunk.end(), pattern.begin(), pattern.end()), chunk.end()) << "not unique";
    std::memcpy(&*at, to.data(), pattern.size());
}

uint32_t Jmp(int sbx) { return AsBx51(M_JMP, 0, sbx); }

class ChunkVerifierTest : public ::testing::Test {
protected:
    void SetUp() override { L = ScriptVM::Open(); ASSERT_NE(L, nullptr); }
    void TearDown() override { ScriptVM::Close(L); }

    // Loads and runs a chunk; "" or the message it fails with.
    std::string Run(const std::vector<uint8_t>& chunk) {
        if (ScriptVM::LoadChunk(L, chunk.data(), chunk.size(), "hostile.lur") != 0 || ScriptVM::PCall(L, 0, 0, 0) != 0) {
            const char* m = ScriptVM::ToString(L, -1);
            std::string message = m != nullptr ? m : "?";
            ScriptVM::Pop(L, 1);
            return message;
        }
        return "";
    }

    lua_State* L = nullptr;
};

// 0 NEWTABLE 0; 1-3 LOADK 1-3 (0, 0, 1); 4 FORPREP 1; 5 SETGLOBAL 4 "r"; 6 FORLOOP 1; 7 RETURN
const char* const kNumeric = "local t = {} for i = 0, 0 do r = i end";
const uint32_t kBody = ABx51(M_SETGLOBAL, 4, 2);
const uint32_t kStep = AsBx51(M_FORLOOP, 1, -2);
// 0 LOADK 0; 1 CLOSURE 1 0; 2 MOVE 0 0 (upvalue u); 3 SETGLOBAL 1 "f"; 4 RETURN
const char* const kNested = "local u = 1 function f() return u end";
// 0 NEWTABLE 0; 1 GETGLOBAL 1 pairs; 2 MOVE 2 0; 3 CALL 1 2 4; 4 JMP 1;
// 5 SETGLOBAL 5 "r"; 6 TFORLOOP 1 2; 7 JMP -3; 8 RETURN
const char* const kGeneric = "local t = {} for k, v in pairs(t) do r = v end";

// A chunk of this build whose loop preparation is made a jump past it, with
// a table in the step: 5.1's own checks let it load, and the step would add
// the table's address to the index.
TEST_F(ChunkVerifierTest, ALoopPreparationMadeAJumpIsRefused) {
    std::vector<uint8_t> chunk = CompileHostile(kNumeric);
    EXPECT_EQ(Run(chunk), "");
    Replace(chunk, {ABx51(M_LOADK, 3, 1), AsBx51(M_FORPREP, 1, 1)}, {ABC51(M_MOVE, 3, 0, 0), Jmp(1)});
    const std::string error = Run(chunk);
    EXPECT_NE(error.find("hostile.lur: function at =hostile:0, instruction 7: numeric loop without its preparation"),
              std::string::npos)
        << error;
}

// Each rule, broken once in a compiled chunk that runs as it was compiled.
TEST_F(ChunkVerifierTest, EachRuleRefusesTheChunkNamingTheScript) {
    const struct {
        const char* what;
        const char* text;
        std::vector<uint32_t> from, to;
        const char* message;
    } cases[] = {
        {"the body writes the index", kNumeric, {kBody, kStep}, {ABC51(M_NEWTABLE, 1, 0, 0), kStep},
         "instruction 6: writes a register of the loop at instruction 7"},
        {"the body writes the limit", kNumeric, {kBody, kStep}, {ABC51(M_MOVE, 2, 0, 0), kStep},
         "writes a register of the loop"},
        {"a call in the body over the step", kNumeric, {kBody, kStep}, {ABC51(M_CALL, 3, 1, 1), kStep},
         "writes a register of the loop"},
        {"a closure in the body captures the index", "for i = 1, 2 do f = function() return i end end",
         {ABC51(M_CLOSURE, 4, 0, 0), ABC51(M_MOVE, 0, 3, 0)}, {ABC51(M_CLOSURE, 4, 0, 0), ABC51(M_MOVE, 0, 0, 0)},
         "captures a register of the loop"},
        // The closure made before the loop still holds the index's register
        // once the block's CLOSE is gone: f() would put a table there.
        {"an upvalue left open over the index", "do local x = 0 f = function() x = {} end end for i = 1, 2 do f() end",
         {ABC51(M_CLOSE, 0, 0, 0), ABx51(M_LOADK, 0, 2)}, {Jmp(0), ABx51(M_LOADK, 0, 2)},
         "held by an open upvalue"},
        {"a jump from outside into the body", kNumeric, {ABx51(M_LOADK, 1, 0), ABx51(M_LOADK, 2, 0)},
         {Jmp(3), ABx51(M_LOADK, 2, 0)}, "instruction 2: jump into the body of the loop at instruction 7"},
        {"a jump from outside onto the step", kNumeric, {ABx51(M_LOADK, 1, 0), ABx51(M_LOADK, 2, 0)},
         {Jmp(4), ABx51(M_LOADK, 2, 0)}, "jump into the body of the loop"},
        {"a generic loop's body writes its generator", kGeneric, {ABx51(M_SETGLOBAL, 5, 1), ABC51(M_TFORLOOP, 1, 0, 2)},
         {ABC51(M_MOVE, 1, 0, 0), ABC51(M_TFORLOOP, 1, 0, 2)}, "writes a register of the loop"},
        {"a jump into a generic loop's body", kGeneric, {ABC51(M_MOVE, 2, 0, 0), ABC51(M_CALL, 1, 2, 4)},
         {Jmp(2), ABC51(M_CALL, 1, 2, 4)}, "jump into the body of the loop"},
        {"a register past the stack", kNumeric, {kBody, kStep}, {ABx51(M_SETGLOBAL, 9, 2), kStep},
         "register 9 past the stack size"},
        {"a constant out of range", kNumeric, {ABx51(M_LOADK, 2, 0), ABx51(M_LOADK, 3, 1)},
         {ABx51(M_LOADK, 2, 7), ABx51(M_LOADK, 3, 1)}, "constant 7 out of range"},
        {"an upvalue out of range in a nested function", kNested,
         {ABC51(M_GETUPVAL, 0, 0, 0), ABC51(M_RETURN, 0, 2, 0)}, {ABC51(M_GETUPVAL, 0, 1, 0), ABC51(M_RETURN, 0, 2, 0)},
         "function at =hostile:1, instruction 1: upvalue 1 out of range"},
        {"a missing nested function", kNested, {ABx51(M_CLOSURE, 1, 0), ABC51(M_MOVE, 0, 0, 0)},
         {ABx51(M_CLOSURE, 1, 1), ABC51(M_MOVE, 0, 0, 0)}, "closure of a missing function"},
        {"a jump into a closure's upvalue list", kNested, {ABx51(M_LOADK, 0, 0), ABx51(M_CLOSURE, 1, 0)},
         {Jmp(1), ABx51(M_CLOSURE, 1, 0)}, "jump into a closure's upvalue list"},
        {"an unknown opcode", kNumeric, {kBody, kStep}, {40, kStep}, "unknown opcode 40"},
        {"a jump off the code", kNumeric, {ABx51(M_LOADK, 1, 0), ABx51(M_LOADK, 2, 0)},
         {Jmp(100), ABx51(M_LOADK, 2, 0)}, "jump outside the code"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> chunk = CompileHostile(c.text);
        ASSERT_EQ(Run(chunk), "") << c.what << ": as compiled";
        Replace(chunk, c.from, c.to);
        const std::string error = Run(chunk);
        EXPECT_EQ(error.rfind("hostile.lur: function at =hostile:", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// 5.0 chunks are translated first; what the translation writes passes the
// same check.
TEST_F(ChunkVerifierTest, TranslatedLoopsThatCouldReadAnAddressAreRefused) {
    using namespace formats::lua50;
    auto chunk = [](std::vector<uint32_t> code) {
        Proto p;
        p.code = std::move(code);
        p.constants = {Value::Str("r"), Value::Num(0), Value::Num(1)};
        p.maxStack = 4;
        return WriteLua50Chunk(p);
    };
    // for i = 0, 0 do r = i <body puts a table in the limit or the step> end
    for (unsigned reg : {1u, 2u}) {
        const std::string error = Run(chunk({ABx(LOADK, 0, 1), ABx(LOADK, 1, 1), ABx(LOADK, 2, 2), ABC(SUB, 0, 0, 2),
                                             AsBx(JMP, 0, 2), ABx(SETGLOBAL, 0, 0), ABC(NEWTABLE, reg, 0, 0),
                                             AsBx(FORLOOP, 0, -3), ABC(RETURN, 0, 1, 0)}));
        EXPECT_NE(error.find("hostile.lur: function at =fixture:0"), std::string::npos) << error;
        EXPECT_NE(error.find("writes a register of the loop"), std::string::npos) << reg << ": " << error;
    }
    // A jump over the loop's entry into its body, the step a table.
    const std::string error = Run(chunk({ABx(LOADK, 0, 1), ABx(LOADK, 1, 1), ABC(NEWTABLE, 2, 0, 0), AsBx(JMP, 0, 2),
                                         ABC(SUB, 0, 0, 2), AsBx(JMP, 0, 1), ABx(SETGLOBAL, 0, 0),
                                         AsBx(FORLOOP, 0, -2), ABC(RETURN, 0, 1, 0)}));
    EXPECT_NE(error.find("hostile.lur: function at =fixture:0"), std::string::npos) << error;
    EXPECT_NE(error.find("jump into the body of the loop"), std::string::npos) << error;
}

// The debug library could rewrite a running loop's hidden limit and step
// (local 2 is the limit).
TEST_F(ChunkVerifierTest, NoScriptRewritesARunningLoop) {
    const std::string error = Run(CompileHostile("for i = 0, 0 do debug.setlocal(1, 2, {}) r = i end"));
    EXPECT_NE(error.find("setlocal"), std::string::npos) << error;
}

// The sample disc's scripts, as this build compiles them and in the 5.0
// form of the console's disc, all pass.
TEST_F(ChunkVerifierTest, EverySampleScriptPassesInBothForms) {
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(MARROWFEN_SOURCE_DIR) + "/data/scripts")) {
        if (entry.path().extension() != ".lua") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        std::vector<uint8_t> chunk;
        std::string error;
        ASSERT_TRUE(tools::CompileLua(text.str(), entry.path().filename().string(), chunk, error)) << error;
        EXPECT_TRUE(VerifyChunk(chunk.data(), chunk.size(), error)) << entry.path() << ": " << error;
        formats::lua50::Proto p;
        ASSERT_TRUE(formats::lua50::Downgrade(chunk, p, error)) << entry.path() << ": " << error;
        const std::vector<uint8_t> chunk50 = formats::lua50::WriteLua50Chunk(p);
        ASSERT_EQ(ScriptVM::LoadChunk(L, chunk50.data(), chunk50.size(), "sample"), 0)
            << entry.path() << ": " << ScriptVM::ToString(L, -1);
        ScriptVM::Pop(L, 1);
        ++scripts;
    }
    EXPECT_GT(scripts, 0);
}

TEST_F(ChunkVerifierTest, TruncatedOrOddChunksAreRefusedWithoutReadingPastThem) {
    const std::vector<uint8_t> good = CompileHostile(kNested);
    std::string error;
    ASSERT_TRUE(VerifyChunk(good.data(), good.size(), error)) << error;
    for (size_t size = 0; size < good.size(); ++size) {
        const std::vector<uint8_t> part(good.begin(), good.begin() + long(size));
        EXPECT_FALSE(VerifyChunk(part.data(), part.size(), error)) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
    // Padding after the chunk (an archive's sector) is left alone.
    std::vector<uint8_t> padded = good;
    padded.resize(good.size() + 2048);
    EXPECT_TRUE(VerifyChunk(padded.data(), padded.size(), error)) << error;
}

}  // namespace
