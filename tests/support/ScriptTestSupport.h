#pragma once
// A script runtime for a test: "util.lua" of the sample disc and the test's
// own scripts, compiled from text and served as the script archive's entries.
#include <cstring>
#include <strings.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "formats/ScriptArchive.h"
#include "writers/formats/SampleScripts.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"

class ScriptTestRuntime {
public:
    // scripts: file name (".lua") to Lua text.
    explicit ScriptTestRuntime(std::initializer_list<std::pair<std::string, std::string>> scripts, bool init = true) {
        Add("util.lua", SampleUtilText());
        for (const auto& [name, source] : scripts) Add(name, source);
        ScriptManager::SetArchiveSource(&Source);
        if (init) ScriptManager::Init();
    }
    ~ScriptTestRuntime() {
        ScriptManager::Purge();
        ScriptManager::SetArchiveSource(nullptr);
        Entries().clear();
    }
    ScriptTestRuntime(const ScriptTestRuntime&) = delete;
    // The sample disc's "util.lua".
    static std::string SampleUtilText() {
        std::ifstream util(std::string(MARROWFEN_SOURCE_DIR) + "/data/scripts/util.lua");
        std::stringstream text;
        text << util.rdbuf();
        return text.str();
    }
    ScriptTestRuntime& operator=(const ScriptTestRuntime&) = delete;

    // Adds or replaces an entry; raw bytes as given (for damaged chunks).
    static void AddRaw(const std::string& entry, std::vector<uint8_t> bytes) { Entries()[entry] = std::move(bytes); }
    static void Add(const std::string& name, const std::string& source) {
        std::vector<uint8_t> chunk;
        std::string error;
        tools::CompileLua(source, name, chunk, error);
        Entries()[formats::ScriptMemberName(name)] = chunk;
    }

private:
    static std::map<std::string, std::vector<uint8_t>>& Entries() {
        static std::map<std::string, std::vector<uint8_t>> entries;
        return entries;
    }
    static uint32_t Source(const char* entry, uint8_t* buffer, uint32_t capacity) {
        for (const auto& [name, bytes] : Entries()) {
            if (strcasecmp(name.c_str(), entry) != 0) continue;
            if (bytes.empty() || bytes.size() > capacity) return 0;
            std::memcpy(buffer, bytes.data(), bytes.size());
            return uint32_t(bytes.size());
        }
        return 0;
    }
};

// One frame of the script runtime, 10 ms of game time on.
inline void NextScriptFrame() {
    CTimer::m_snTimeInMilliseconds += 10;
    ScriptManager::Update();
}

// A script whose "main" runs setup in its first frame and then waits. Note(d)
// makes a handler that appends the digit d to "log" and keeps its first and
// last arguments; Log(), First() and Last() answer them.
inline std::string HandlerScript(const std::string& setup) {
    return "log = 0\nfunction Note(d) return function(a, b) log = log * 10 + d first = a last = b end end\n"
           "function main() " + setup + " while true do Wait(0) end end\n"
           "function Log() return log end function Last() return last end\n"
           "function First() return first end\n";
}

// Loads a handler script with its "main" thread and runs its first frame.
inline LuaScript* StartHandlerScript(const char* name, const std::string& setup) {
    ScriptTestRuntime::Add(name, HandlerScript(setup));
    LuaScript* s = ScriptManager::LoadScript(name, true);
    NextScriptFrame();
    return s;
}
