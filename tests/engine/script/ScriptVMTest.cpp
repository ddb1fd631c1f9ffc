/*
 * Runs short Lua texts and direct API calls against the script VM to pin what scripts may reach,
 * which chunks load, how the replaced library functions behave and how arguments convert. The
 * fixture tests compile a text, run it and read a global string back; an empty string from Run
 * means success. The LuaParam tests open their own state and push arguments straight onto its
 * stack, and the allocator test needs no state at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/script/LuaParam.h"
#include "engine/script/LuaRealloc.h"
#include "engine/script/ScriptStringLib.h"
#include "engine/script/ScriptVM.h"
#include "writers/formats/SampleScripts.h"

namespace {

// Yields a 5.1 chunk for the machine running the test. A compile error is recorded as a failure
// and whatever bytes exist are returned, so the caller goes on.
std::vector<uint8_t> Compile(const char* text) {
    std::vector<uint8_t> chunk;
    std::string error;
    EXPECT_TRUE(tools::CompileLua(text, "fixture", chunk, error)) << error;
    return chunk;
}

// Every test has its own state. Run and GlobalString each leave the stack as they found it, which
// the tests that check the stack height depend on.
class ScriptVMTest : public ::testing::Test {
protected:
    void SetUp() override { L = ScriptVM::Open(); ASSERT_NE(L, nullptr); }
    void TearDown() override { ScriptVM::Close(L); }

    // Runs compiled text; the message when it fails, "" otherwise.
    std::string Run(const char* text) {
        const std::vector<uint8_t> chunk = Compile(text);
        if (ScriptVM::LoadChunk(L, chunk.data(), chunk.size(), "fixture") != 0 ||
            ScriptVM::PCall(L, 0, 0, 0) != 0) {
            std::string message = ScriptVM::ToString(L, -1) ? ScriptVM::ToString(L, -1) : "?";
            ScriptVM::Pop(L, 1);
            return message;
        }
        return "";
    }
    std::string GlobalString(const char* name) {
        ScriptVM::GetGlobal(L, name);
        const char* s = ScriptVM::ToString(L, -1);
        // A missing global gives "<nil>", which differs from the "nil" a script produces itself
        // with tostring.
        std::string out = s ? s : "<nil>";
        ScriptVM::Pop(L, 1);
        return out;
    }

    lua_State* L = nullptr;
};

TEST_F(ScriptVMTest, SandboxOffersNoFileTextOrSystemAccess) {
    // Nine names give nine times "nil". The last one indexes debug, so the debug table itself must
    // exist or the chunk would fail instead.
    EXPECT_EQ(Run("r = tostring(dofile) .. tostring(loadfile) .. tostring(load) .. tostring(loadstring) .."
                  " tostring(io) .. tostring(os) .. tostring(package) .. tostring(require) .. tostring(debug.debug)"),
              "");
    EXPECT_EQ(GlobalString("r"), "nilnilnilnilnilnilnilnilnil");
    // What stays: the 5.0 forms scripts use.
    EXPECT_EQ(Run("local t = {1, 2, 3} table.setn(t, 2) r = table.getn(t) .. ',' .. table.getn({4, 5}) .."
                  " ',' .. math.mod(7, 3) .. ',' .. type(debug.traceback)"
                  " function va(...) return arg.n end r = r .. ',' .. va(1, 2)"),
              "");
    EXPECT_EQ(GlobalString("r"), "2,2,1,function,2");
    EXPECT_EQ(Run("r = tostring(string.find) .. tostring(string.gsub)"), "");
    // find is present, so the "nil" in the joined text can only come from gsub.
    EXPECT_NE(GlobalString("r").find("nil"), std::string::npos) << "only find and format";
}

TEST_F(ScriptVMTest, ChunksOnlyCompiledForThisBuild) {
    const std::vector<uint8_t> good = Compile("x = 1");
    const std::string text = "x = 1";
    std::vector<uint8_t> old = good;
    // Only the version byte changes, so the rest is read by the 5.0 layout. There byte 6 is the
    // int size, while 5.1 keeps its byte-order flag in that place, 0 or 1, hence the complaint
    // about an int size other than 4.
    old[4] = 0x50;
    std::vector<uint8_t> other = good;
    // Flips between 4 and 8, so the value is wrong on 32-bit and 64-bit machines alike.
    other[8] = uint8_t(other[8] == 8 ? 4 : 8);  // another machine's size_t
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"text", {text.begin(), text.end()}, "not a compiled chunk"},
        {"empty", {}, "empty"},
        {"5.0 header over 5.1 fields", old, "int size is not 4"},
        {"other machine", other, "another build"},
        {"header only", {good.begin(), good.begin() + 6}, "truncated"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(ScriptVM::LoadChunk(L, c.bytes.data(), c.bytes.size(), "Scripts/bad.lur"), 0) << c.what;
        const std::string message = ScriptVM::ToString(L, -1);
        EXPECT_NE(message.find("Scripts/bad.lur"), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        ScriptVM::Pop(L, 1);
    }
    // The header is whole and the body is cut in half, so only the refusal is checked, not its
    // wording.
    EXPECT_NE(ScriptVM::LoadChunk(L, truncated.data(), truncated.size(), "cut"), 0);
    ScriptVM::Pop(L, 1);
    EXPECT_EQ(ScriptVM::LoadChunk(L, good.data(), good.size(), "good"), 0);
    // Only the accepted function is left, which shows that each refused load pushed exactly one
    // value, its message.
    EXPECT_EQ(ScriptVM::GetTop(L), 1);
}

TEST_F(ScriptVMTest, FindIsPlain) {
    // An empty needle matches at 1 and ends at 0, before its start. The dot is found at 2, where
    // it stands literally; as a Lua pattern it would match the first character. Numbers are
    // searched as their text, so 34 begins at 3 in 12345.
    EXPECT_EQ(Run("local a, b = string.find('abcabc', 'ca') r = a .. ',' .. b"
                  " a, b = string.find('abc', '') r = r .. ';' .. a .. ',' .. b"
                  " r = r .. ';' .. tostring(string.find('abc', 'd'))"
                  " a, b = string.find('a.c', '.') r = r .. ';' .. a .. ',' .. b"
                  " a = string.find(12345, 34) r = r .. ';' .. a"),
              "");
    EXPECT_EQ(GlobalString("r"), "3,4;1,0;nil;2,2;3");
    EXPECT_NE(Run("string.find('abc', {})"), "");
}

TEST_F(ScriptVMTest, FormatOneFloatConversionEach) {
    // The format is applied once for each argument and the pieces are joined: 1 and 2 give "1.0
    // 2.0 ", and no argument gives an empty string. %% becomes a percent sign and does not count
    // as a conversion.
    EXPECT_EQ(Run("r = string.format('%.1f', 2) .. '|' .. string.format('%.1f ', 1, 2) .. '|' .."
                  " string.format('%.1f') .. '|' .. string.format('%5.2e%%', 3)"),
              "");
    EXPECT_EQ(GlobalString("r"), "2.0|1.0 2.0 ||3.00e+00%");
    // Refused are other conversion types, two conversions, none at all, a width or precision that
    // is too large, and a star, which would take its width from an argument C code never passed.
    for (const char* bad : {"'%d'", "'%s'", "'%n'", "'%f%f'", "'%999f'", "'%.100f'", "'plain'", "'%*f'"}) {
        EXPECT_NE(Run((std::string("string.format(") + bad + ", 1)").c_str()), "") << bad;
    }
    EXPECT_NE(Run("string.format('%f', 'x')"), "");
    // A huge number stays within the piece.
    EXPECT_EQ(Run("r = string.format('%f', 1e300)"), "");
    EXPECT_LT(GlobalString("r").size(), ScriptVM::kFormatPiece);
    // Flags, width, precision and surrounding text are allowed together; a length modifier is not.
    EXPECT_TRUE(IsNumberFormat("x=%+08.3g y"));
    EXPECT_FALSE(IsNumberFormat("%lf"));
}

TEST_F(ScriptVMTest, CollectGarbageKeepsTheFiveZeroThreshold) {
    // A number is 5.0's threshold in kilobytes. This one is far above what the state uses, so the
    // 2000 dropped tables stay uncollected until the call without arguments, and memory must fall
    // after it.
    EXPECT_EQ(Run("t = {} for i = 1, 2000 do t[i] = {i} end t = nil collectgarbage(1000000000)"), "");
    const int before = ScriptVM::MemoryInUseKb(L);
    EXPECT_EQ(Run("collectgarbage()"), "");
    EXPECT_LT(ScriptVM::MemoryInUseKb(L), before);
    // The 5.1 form with an option name works next to the 5.0 form.
    EXPECT_EQ(Run("r = collectgarbage('count') > 0 and 'yes' or 'no'"), "");
    EXPECT_EQ(GlobalString("r"), "yes");
}

// Of the debug library only what reaches no other function's locals,
// upvalues, hooks, registry or metatables.
TEST_F(ScriptVMTest, DebugLibraryOnlyTracesAndDescribes) {
    // All twelve names must be absent. getinfo at level 1 describes the running chunk itself,
    // hence "main".
    EXPECT_EQ(Run("r = '' for _, name in ipairs({'getlocal', 'setlocal', 'getupvalue', 'setupvalue', 'gethook',"
                  " 'sethook', 'getregistry', 'getmetatable', 'setmetatable', 'getfenv', 'setfenv', 'debug'}) do"
                  " r = r .. type(debug[name]) .. ' ' end"
                  " r = r .. debug.getinfo(1, 'S').what .. ' ' .. type(debug.traceback('x'))"),
              "");
    EXPECT_EQ(GlobalString("r"), "nil nil nil nil nil nil nil nil nil nil nil nil main string");
}

// Numbers a script passes are never converted past what an int holds.
TEST_F(ScriptVMTest, NumbersPastAnIntAreRefusedOrServed) {
    // NaN has no nearest whole number and is refused, while infinite-looking sizes such as 1e300
    // are accepted in either sign.
    EXPECT_NE(Run("collectgarbage(0/0)").find("threshold in kilobytes"), std::string::npos);
    EXPECT_EQ(Run("collectgarbage(1e300) collectgarbage(-1e300)"), "");
    // An interval wider than an int: every pick is a whole number inside it.
    EXPECT_EQ(Run("math.randomseed(3) ok = true for i = 1, 200 do"
                  " local x = math.random(-2147483648, 2147483647)"
                  " ok = ok and x == math.floor(x) and x >= -2147483648 and x <= 2147483647 end"
                  " ok = ok and math.random(-2147483648, -2147483648) == -2147483648"
                  " and math.random(2147483647) <= 2147483647 ok = tostring(ok)"),
              "");
    EXPECT_EQ(GlobalString("ok"), "true");
}

TEST_F(ScriptVMTest, RandomIsTheGamesSequence) {
    // Checks repeatability only: the same seed must give the same picks through all three call
    // forms, whatever the numbers are.
    EXPECT_EQ(Run("math.randomseed(7) a = math.random(1, 100) .. ',' .. math.random(6) .. ',' .. math.random()"
                  " math.randomseed(7) b = math.random(1, 100) .. ',' .. math.random(6) .. ',' .. math.random()"),
              "");
    EXPECT_EQ(GlobalString("a"), GlobalString("b"));
}

TEST_F(ScriptVMTest, ResumeResultsAndRegistryReferences) {
    int yields = 0;
    EXPECT_EQ(Run("function body() coroutine.yield() end function broken() error('no') end"), "");
    for (const char* name : {"body", "broken"}) {
        lua_State* co = ScriptVM::NewThread(L);
        // Ref takes the new thread off the stack and keeps it in the registry. Without that
        // reference nothing would hold the coroutine, and a collection could free it while co
        // still points to it.
        const int ref = ScriptVM::Ref(L);
        // Pushed on the coroutine's own stack, where the first Resume finds the function to start.
        // body yields once and returns on the second resume; broken raises an error on the first.
        ScriptVM::GetGlobal(co, name);
        const ScriptVM::ResumeResult first = ScriptVM::Resume(co);
        if (std::strcmp(name, "body") == 0) {
            EXPECT_EQ(first, ScriptVM::ResumeResult::Yielded);
            EXPECT_TRUE(ScriptVM::IsSuspended(co));
            ++yields;
            EXPECT_EQ(ScriptVM::Resume(co), ScriptVM::ResumeResult::Returned);
            EXPECT_TRUE(ScriptVM::HasReturned(co));
        } else {
            EXPECT_EQ(first, ScriptVM::ResumeResult::Failed);
        }
        ScriptVM::PushRef(L, ref);
        EXPECT_EQ(ScriptVM::ToThread(L, -1), co);
        ScriptVM::Pop(L, 1);
        ScriptVM::Unref(L, ref);
    }
    EXPECT_EQ(yields, 1);
    ScriptVM::PushNil(L);
    // nil gets no registry slot but is still popped, as the empty stack below confirms.
    EXPECT_EQ(ScriptVM::Ref(L), ScriptVM::kNoRef);
    EXPECT_EQ(ScriptVM::GetTop(L), 0);
}

TEST(LuaParamTest, NumbersRoundThroughFloatAndDefaults) {
    lua_State* L = ScriptVM::Open();
    ASSERT_NE(L, nullptr);
    // These become arguments 0 to 6, counted from zero unlike Lua's stack positions. The nil is
    // argument 7, and 8 is the first absent one.
    for (double v : {2.5, -2.5, 2.49, 0.4, 0.5, 16777217.0, 3e10}) ScriptVM::PushNumber(L, v);
    ScriptVM::PushNil(L);
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. GetBool rounds too: 0.4
    // becomes 0 and is false, 0.5 becomes 1 and is true.
    EXPECT_EQ(LuaParam::GetInt(L, 0), 3);
    EXPECT_EQ(LuaParam::GetInt(L, 1), -3);
    EXPECT_EQ(LuaParam::GetInt(L, 2), 2);
    EXPECT_FALSE(LuaParam::GetBool(L, 3));
    EXPECT_TRUE(LuaParam::GetBool(L, 4));
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it arrives as 16777216.
    EXPECT_EQ(LuaParam::GetInt(L, 5), 16777216) << "numbers pass through float";
    EXPECT_EQ(LuaParam::GetInt(L, 6), 2147483647) << "saturates";
    // GetFloat uses its default only for an absent argument and reads a present nil as 0. GetBool
    // differs: below, it returns the default for a present nil.
    EXPECT_EQ(LuaParam::GetFloat(L, 7, 7.0f), 0.0f) << "a present nil is no default";
    EXPECT_EQ(LuaParam::GetFloat(L, 8, 7.0f), 7.0f);
    EXPECT_EQ(LuaParam::GetInt(L, 9, -4), -4);
    EXPECT_TRUE(LuaParam::IsNil(L, 7));
    EXPECT_FALSE(LuaParam::IsNil(L, 8)) << "absent is not nil";
    EXPECT_EQ(LuaParam::GetString(L, 8), nullptr);
    EXPECT_STREQ(LuaParam::GetString(L, 8, "dflt"), "dflt");
    EXPECT_EQ(LuaParam::GetBool(L, 7, true), true) << "nil is not a boolean";
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushString(L, "0.4");
    ScriptVM::PushString(L, "word");
    EXPECT_FALSE(LuaParam::GetBool(L, 0, true));
    EXPECT_FALSE(LuaParam::GetBool(L, 0)) << "a numeric string rounds as a number";
    EXPECT_TRUE(LuaParam::GetBool(L, 1)) << "a string is true";
    EXPECT_TRUE(LuaParam::GetBool(L, 1, true));
    EXPECT_TRUE(LuaParam::IsInt(L, 0));
    EXPECT_FALSE(LuaParam::IsString(L, 5));
    // The components come from consecutive arguments. The first is the numeric string "0.4"; the
    // third is absent and takes the z of the default.
    const CVector v = LuaParam::GetVector(L, 0, CVector(1, 2, 3));
    EXPECT_FLOAT_EQ(v.x, 0.4f);
    EXPECT_FLOAT_EQ(v.z, 3.0f);
    // Lands at index 2, after the two strings. The value needs all 32 bits, more than a float's
    // 24, so it must not take the rounding path that PushInt takes below.
    LuaParam::PushHashID(L, 0xDEADBEEFu);
    EXPECT_TRUE(LuaParam::IsHashID(L, 2));
    EXPECT_EQ(LuaParam::GetHashID(L, 2), 0xDEADBEEFu);
    LuaParam::PushInt(L, 16777217);
    EXPECT_EQ(ScriptVM::ToNumber(L, -1), 16777216.0);
    ScriptVM::Close(L);
}

// The fused read must tell a zero from a value that only reads as zero.
TEST(LuaParamTest, IntIfNumberAgreesWithIsIntAndGetInt) {
    lua_State* L = ScriptVM::Open();
    ASSERT_NE(L, nullptr);
    ScriptVM::PushNumber(L, 0.0);
    ScriptVM::PushNumber(L, -0.4);
    ScriptVM::PushString(L, "0");
    ScriptVM::PushString(L, "17.6");
    ScriptVM::PushString(L, "word");
    ScriptVM::PushNil(L);
    ScriptVM::PushBool(L, true);
    ScriptVM::PushNumber(L, 4.0e9);
    // got starts at -99 and must keep it when the argument is not a number. -0.4 and "0" both read
    // as 0 but are numbers, while "word" and nil are not, and 4.0e9 does not fit an int.
    for (int i = 0; i <= 8; ++i) {  // 8: past the top
        int got = -99;
        const bool number = LuaParam::GetIntIfNumber(L, i, got);
        EXPECT_EQ(number, LuaParam::IsInt(L, i)) << "argument " << i;
        EXPECT_EQ(got, number ? LuaParam::GetInt(L, i) : -99) << "argument " << i;
    }
    int got = -99;
    // The loop only compares functions with each other; these checks fix the outcome for "0" and
    // "word" outright.
    EXPECT_TRUE(LuaParam::GetIntIfNumber(L, 2, got));
    EXPECT_EQ(got, 0);
    EXPECT_FALSE(LuaParam::GetIntIfNumber(L, 4, got));
    ScriptVM::Close(L);
}

TEST(LuaReallocTest, SmallBlocksInThePoolAndShrinksNeverFail) {
    // Comes before the first allocation. The calls that follow pass the block's old size, as Lua's
    // allocator interface does, since the size decides how a block is handled.
    LuaReallocInit();
    void* small = LuaRealloc(nullptr, 0, 16);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(LuaIsCommonBlock(small));
    std::memset(small, 0x5A, 16);
    void* big = LuaRealloc(small, 16, 200);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(LuaIsCommonBlock(big));
    // Byte 15 is the last of the original 16, so this shows that the whole content moved when the
    // block left the pool.
    EXPECT_EQ(static_cast<unsigned char*>(big)[15], 0x5A);
    // Shrinking moves the block back into the pool and may copy only the 16 bytes that fit. Lua
    // assumes that a shrinking reallocation cannot fail.
    void* back = LuaRealloc(big, 200, 16);
    EXPECT_TRUE(LuaIsCommonBlock(back));
    EXPECT_EQ(static_cast<unsigned char*>(back)[15], 0x5A);
    // An unchanged size must return the same block, not a moved one.
    EXPECT_EQ(LuaRealloc(back, 16, 16), back);
    LuaFree(back, 16);
}

}  // namespace
