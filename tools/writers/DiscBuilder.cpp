/*
 * Fills the output folder in two stages that share one DiscBuild: CopyDiscSources mirrors the
 * source tree, then BuildDisc runs the generators, which write through WriteFile and WriteArchive.
 * Both the copying and the writing first compare with what is already on the disc and count the
 * file as unchanged or written. Failures are gathered in the error list, and that list, not the
 * separate return values, decides whether the build succeeded.
 */
#include "DiscBuilder.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace tools {

namespace {

bool ReadWhole(const fs::path& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Each part of the path is tested, so a file in a dotted folder is hidden too. The path must be
// relative to the source, or a dotted folder above the source would hide everything.
bool Hidden(const fs::path& relative) {
    for (const fs::path& part : relative) {
        const std::string s = part.string();
        if (!s.empty() && s[0] == '.') return true;
    }
    return false;
}

}  // namespace

void DiscBuild::Error(const std::string& message) { m_errors.push_back(message); }

bool DiscBuild::MakeDir(const std::string& discPath) {
    std::error_code ec;
    fs::create_directories(m_out / discPath, ec);
    if (ec) {
        Error("cannot create " + (m_out / discPath).string() + ": " + ec.message());
        return false;
    }
    return true;
}

bool DiscBuild::WriteArchive(const std::string& dirPath, const std::string& imgPath, const formats::DirImage& archive) {
    if (!archive.error.empty()) {
        Error(dirPath + ": " + archive.error);
        return false;
    }
    bool ok = WriteFile(dirPath, archive.dir);
    // WriteFile stands left of the && so that the image is still written when the directory
    // failed.
    return WriteFile(imgPath, archive.img) && ok;
}

bool DiscBuild::WriteFile(const std::string& discPath, const std::vector<uint8_t>& bytes) {
    const fs::path target = m_out / discPath;
    std::vector<uint8_t> existing;
    std::error_code ec;
    // The cheap size test comes first, so contents are read only when the sizes agree.
    if (fs::is_regular_file(target, ec) && fs::file_size(target, ec) == bytes.size() && !ec &&
        ReadWhole(target, &existing) && existing == bytes) {
        ++m_unchanged;
        return true;
    }
    if (!MakeDir(fs::path(discPath).parent_path().string())) return false;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also catches data that could not be written
    // out at the end.
    out.close();
    if (!out) {
        Error("cannot write " + target.string());
        return false;
    }
    ++m_written;
    return true;
}

bool DiscBuild::CopyFile(const fs::path& from, const std::string& discPath) {
    const fs::path target = m_out / discPath;
    std::error_code ec;
    const auto size = fs::file_size(from, ec);
    const auto time = ec ? fs::file_time_type() : fs::last_write_time(from, ec);
    if (ec) {
        Error("cannot read " + from.string() + ": " + ec.message());
        return false;
    }
    // The target has its own error code because a target that does not exist yet is normal and
    // must not look like an unreadable source.
    std::error_code tec;
    if (fs::is_regular_file(target, tec) && fs::file_size(target, tec) == size && !tec &&
        fs::last_write_time(target, tec) == time && !tec) {
        ++m_unchanged;
        return true;
    }
    if (!MakeDir(fs::path(discPath).parent_path().string())) return false;
    fs::copy_file(from, target, fs::copy_options::overwrite_existing, ec);
    // The copy takes the source's time, which the test above compares on the next run; with its
    // own time it would be copied again.
    if (!ec) fs::last_write_time(target, time, ec);
    if (ec) {
        Error("cannot copy " + from.string() + ": " + ec.message());
        return false;
    }
    ++m_written;
    return true;
}

bool CopyDiscSources(DiscBuild& build) {
    std::error_code ec;
    if (!fs::is_directory(build.Src(), ec)) {
        build.Error("source folder " + build.Src().string() + " does not exist");
        return false;
    }
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(build.Src(), ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), build.Src());
        if (Hidden(relative)) {
            // Stops the walk from descending into a hidden folder.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) {
            ok = build.MakeDir(relative.string()) && ok;
        } else if (it->is_regular_file()) {
            ok = build.CopyFile(it->path(), relative.string()) && ok;
        }
    }
    if (ec) {
        build.Error("cannot list " + build.Src().string() + ": " + ec.message());
        return false;
    }
    return ok;
}

bool BuildDisc(DiscBuild& build, const DiscGeneratorEntry* generators, size_t count) {
    // The empty path creates the output root itself. Without a complete copy no generator runs.
    if (!build.MakeDir("") || !CopyDiscSources(build)) return false;
    for (size_t i = 0; i < count; ++i) {
        const size_t errorsBefore = build.Errors().size();
        // A generator that returns false in silence gets an error here, since the final result
        // looks only at the list.
        if (!generators[i].run(build) && build.Errors().size() == errorsBefore) {
            build.Error(std::string(generators[i].name) + ": failed");
        }
    }
    return build.Errors().empty();
}

}  // namespace tools
