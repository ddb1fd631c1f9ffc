#pragma once
// Building a disc root folder: the source tree is copied, then the format
// generators write the files made from sources. Outputs that would not
// change are left alone, so a second build does next to nothing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/ArchiveDirectory.h"

namespace tools {

class DiscBuild {
public:
    DiscBuild(std::filesystem::path src, std::filesystem::path out) : m_src(std::move(src)), m_out(std::move(out)) {}

    const std::filesystem::path& Src() const { return m_src; }
    const std::filesystem::path& Out() const { return m_out; }
    // The folder of sources the build compiled for the disc (action trees);
    // empty when none is given.
    const std::filesystem::path& Compiled() const { return m_compiled; }
    void SetCompiled(std::filesystem::path dir) { m_compiled = std::move(dir); }
    // Scripts as the console's Lua 5.0 chunks instead of this build's.
    bool Lua50Scripts() const { return m_lua50Scripts; }
    void SetLua50Scripts(bool on) { m_lua50Scripts = on; }
    // The town without its life, the frame-rate run's yardstick: of the
    // scripts only what puts the player at the start, and no townsfolk.
    bool BareTown() const { return m_bareTown; }
    void SetBareTown(bool on) { m_bareTown = on; }

    // Records an error; the build goes on and fails at the end.
    void Error(const std::string& message);
    const std::vector<std::string>& Errors() const { return m_errors; }

    // Writes bytes to the disc path (relative to the output root) unless the
    // file already holds exactly them; creates folders on the way.
    bool WriteFile(const std::string& discPath, const std::vector<uint8_t>& bytes);
    // Writes every file of a list of {path, bytes}; false when any failed.
    template <class Files>
    bool WriteFiles(const Files& files) {
        bool ok = true;
        for (const auto& f : files) ok = WriteFile(f.path, f.bytes) && ok;
        return ok;
    }
    // Writes a directory and its image; an archive its writer refused is an
    // error naming the directory.
    bool WriteArchive(const std::string& dirPath, const std::string& imgPath, const formats::DirImage& archive);
    // Creates a folder (and its parents) on the disc.
    bool MakeDir(const std::string& discPath);
    // Copies one file unless the copy is current (same size and time).
    bool CopyFile(const std::filesystem::path& from, const std::string& discPath);

    int Written() const { return m_written; }
    int Unchanged() const { return m_unchanged; }

private:
    std::filesystem::path m_src;
    std::filesystem::path m_out;
    std::filesystem::path m_compiled;
    bool m_lua50Scripts = false;
    bool m_bareTown = false;
    std::vector<std::string> m_errors;
    int m_written = 0;
    int m_unchanged = 0;
};

// A format generator: reads what it needs below build.Src(), writes below
// build.Out() through build.WriteFile, reports problems with build.Error.
// Returns false when it failed.
using DiscGenerator = bool (*)(DiscBuild& build);

struct DiscGeneratorEntry {
    const char* name;
    DiscGenerator run;
};

// Copies every file of the source tree (names starting with '.' excepted).
bool CopyDiscSources(DiscBuild& build);

// Copies the sources, then runs the generators in order. False when the
// source folder is missing or anything reported an error.
bool BuildDisc(DiscBuild& build, const DiscGeneratorEntry* generators, size_t count);

}  // namespace tools
