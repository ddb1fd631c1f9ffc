#include "formats/ByteWriter.h"

#include <filesystem>
#include <fstream>

namespace formats {

bool WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteHostFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool WriteHostFile(const std::string& path, std::string_view text) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

}  // namespace formats
