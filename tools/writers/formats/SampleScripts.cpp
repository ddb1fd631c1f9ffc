#include "writers/formats/SampleScripts.h"

#include "writers/formats/Lua50Downgrade.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/ScriptArchive.h"
#include "writers/formats/HallPhotoProps.h"

namespace tools {

namespace {
// The bare town's first script: main.lua's own start (its functions stay
// as they are), and a gamemain that puts the player there and then only
// waits: no other script is launched, so the town has no logic of its own.
constexpr const char* kBareTownGameMain = R"(
function gamemain()
    CreatePlayerAtStart()
    DressPlayer()
    PlayerSetMoney(POCKET_MONEY)
    ClockSet(8, 0)
    while true do
        Wait(0)
    end
end
)";

// The scripts a bare town keeps: the shared namespace, the school day's
// (the clock's schedule calls it) and main.lua.
bool BareTownKeeps(const std::string& fileName) {
    return fileName == "util.lua" || fileName == "STimeCycle.lua" || fileName == "main.lua";
}

int Append(lua_State*, const void* data, size_t size, void* context) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return 0;
}
}  // namespace

bool CompileLua(const std::string& text, const std::string& chunkName, std::vector<uint8_t>& chunk,
                std::string& error) {
    lua_State* L = luaL_newstate();
    if (L == nullptr) {
        error = chunkName + ": no memory for the compiler";
        return false;
    }
    chunk.clear();
    bool ok = luaL_loadbuffer(L, text.data(), text.size(), ("=" + chunkName).c_str()) == 0;
    if (ok) {
        ok = lua_dump(L, Append, &chunk) == 0;
        if (!ok) error = chunkName + ": the chunk could not be written";
    } else {
        error = lua_tostring(L, -1);
    }
    lua_close(L);
    return ok;
}

bool GenerateSampleScripts(DiscBuild& build) {
    const std::filesystem::path folder = build.Src().parent_path() / "scripts";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".lua") files.push_back(entry.path());
    }
    if (ec) {
        build.Error(folder.string() + ": " + ec.message());
        return false;
    }
    std::sort(files.begin(), files.end());
    std::vector<formats::NamedBytes> members;
    const auto add = [&](const std::string& text, const std::string& fileName) {
        formats::NamedBytes member;
        member.name = formats::ScriptMemberName(fileName);
        std::string error;
        if (!CompileLua(text, fileName, member.bytes, error)) {
            build.Error(error);
            return false;
        }
        if (build.Lua50Scripts()) {
            formats::lua50::Proto main;
            if (!formats::lua50::Downgrade(member.bytes, main, error)) {
                build.Error(fileName + ": " + error);
                return false;
            }
            member.bytes = formats::lua50::WriteLua50Chunk(main);
        }
        members.push_back(std::move(member));
        return true;
    };
    const bool bare = build.BareTown();
    for (const std::filesystem::path& file : files) {
        const std::string name = file.filename().string();
        if (bare && !BareTownKeeps(name)) continue;
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        if (bare && name == "main.lua") source += kBareTownGameMain;
        if (!add(source, name)) return false;
    }
    // Made here rather than written by hand: where the hall's and the
    // square's cameras show the photography lesson's objects.
    for (const formats::PhotoPlace* place : {&formats::HallPhotoPlace(), &formats::SquarePhotoPlace()})
        if (!bare && !add(formats::PhotoPlaceScriptText(*place), place->script)) return false;
    const formats::DirImage archive = formats::BuildScriptArchive(members);
    return build.WriteFile(formats::kScriptDirName, archive.dir) &&
           build.WriteFile(formats::kScriptImageName, archive.img);
}

}  // namespace tools
