// The sample disc's scripts keep to what Lua 5.0 and 5.1 share, so the
// disc variant whose scripts are 5.0 chunks plays as the 5.1 one: no "..."
// as an expression (5.0 reads extra arguments from "arg"), no length
// operator "#" and no "%" (table.getn and math.mod instead). Comments and
// strings are left out of the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/ArchiveDirectory.h"
#include "formats/ScriptArchive.h"
#include "support/TempDir.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleScripts.h"

namespace {

// The code of a script with its comments and strings blanked (line breaks
// kept, so that a finding names its line).
std::string CodeOnly(const std::string& s) {
    std::string out = s;
    auto blank = [&](size_t from, size_t to) {
        for (size_t i = from; i < to && i < out.size(); ++i)
            if (out[i] != '\n') out[i] = ' ';
    };
    // The closing bracket of a long bracket opened at `at` ("[[", "[=[", ...), or npos.
    auto longClose = [&](size_t at) -> size_t {
        size_t i = at + 1, level = 0;
        while (i < s.size() && s[i] == '=') ++i, ++level;
        if (i >= s.size() || s[i] != '[') return std::string::npos;
        const std::string close = "]" + std::string(level, '=') + "]";
        const size_t end = s.find(close, i + 1);
        return end == std::string::npos ? s.size() : end + close.size();
    };
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "--") == 0) {
            const size_t end = i + 2 < s.size() && s[i + 2] == '[' ? longClose(i + 2) : std::string::npos;
            const size_t stop = end != std::string::npos ? end : std::min(s.find('\n', i), s.size());
            blank(i, stop);
            i = stop;
        } else if (s[i] == '"' || s[i] == '\'') {
            size_t j = i + 1;
            while (j < s.size() && s[j] != s[i] && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            blank(i, j + 1);
            i = j + 1;
        } else if (s[i] == '[' && longClose(i) != std::string::npos) {
            const size_t end = longClose(i);
            blank(i, end);
            i = end;
        } else {
            ++i;
        }
    }
    return out;
}

// Where the code steps outside the shared subset: "line N: what" each.
std::vector<std::string> OutsideTheSharedSubset(const std::string& code) {
    std::vector<std::string> found;
    auto lineOf = [&](size_t at) { return std::count(code.begin(), code.begin() + long(at), '\n') + 1; };
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '#' || code[i] == '%') {
            found.push_back("line " + std::to_string(lineOf(i)) + ": '" + code[i] + "'");
        } else if (code.compare(i, 3, "...") == 0) {
            // Only as the last parameter of a function's header.
            const size_t open = code.rfind('(', i);
            const size_t close = code.find_first_not_of(" \t", i + 3);
            const std::string head = open == std::string::npos ? "" : code.substr(0, open);
            static const std::regex kHeader(R"(function\s*[A-Za-z0-9_.:]*\s*$)");
            const bool parameter = close != std::string::npos && code[close] == ')' &&
                                   code.find(')', open) >= i && std::regex_search(head, kHeader);
            if (!parameter) found.push_back("line " + std::to_string(lineOf(i)) + ": '...' as an expression");
            i += 2;
        }
    }
    return found;
}

}  // namespace

TEST(SampleScripts, TheCheckFindsWhatFiveNoughtLacksOutsideCommentsAndStrings) {
    const struct {
        const char* code;
        size_t findings;
    } cases[] = {
        {"function f(a, ...) return g(unpack(arg)) end", 0},
        {"function t.f(...) end local s = \"a % b #c ...\" -- #t % 2 ...", 0},
        {"--[[ #t ]] local s = [[ % ]] local n = table.getn(t)", 0},
        {"function f(...) return g(...) end", 1},
        {"local n = #t", 1},
        {"local r = a % b", 1},
        {"local t = {...}", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(OutsideTheSharedSubset(CodeOnly(c.code)).size(), c.findings) << c.code;
}

TEST(SampleScripts, KeepToTheSubsetLua50And51Share) {
    const std::filesystem::path dir = std::filesystem::path(MARROWFEN_SOURCE_DIR) / "data" / "scripts";
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".lua") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ++scripts;
        for (const std::string& f : OutsideTheSharedSubset(CodeOnly(text.str())))
            ADD_FAILURE() << entry.path().filename().string() << " " << f;
    }
    EXPECT_GT(scripts, 0);
}

// The bare town's archive (mkdisc --bare-town) holds the shared namespace,
// the school day's script and main.lua with its start alone, which still
// compiles; none of the town's other scripts.
TEST(SampleScripts, BareTownKeepsOnlyThePlayersStart) {
    const TempDir out;
    tools::DiscBuild build(std::filesystem::path(MARROWFEN_SOURCE_DIR) / "data" / "disc", out.Path());
    build.SetBareTown(true);
    ASSERT_TRUE(tools::GenerateSampleScripts(build));
    for (const std::string& e : build.Errors()) ADD_FAILURE() << e;
    std::ifstream in(out.Path() / formats::kScriptDirName, std::ios::binary);
    const std::vector<uint8_t> dir((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    for (const auto& e : formats::ReadDirectory(dir).entries) names.emplace_back(e.record.Name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"STimeCycle.lur", "main.lur", "util.lur"}));
}
