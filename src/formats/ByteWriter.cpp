/*
 * Moves whole files between memory and the host's disk in binary mode, so that line ends and NULs
 * come through unchanged.
 */
#include "formats/ByteWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace formats {

bool WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteHostFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool WriteHostFile(const std::string& path, std::string_view text) {
    std::error_code ec;
    std::filesystem::path p(path);
    // ec goes unread: when a folder cannot be made, opening the file below fails and gives the
    // false.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

bool ReadHostFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves bytes as it was.
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace formats
