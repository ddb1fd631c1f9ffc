#pragma once
// Builds a file cache image ("Stream/filelist.pak").
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

struct CachedFile {
    std::string path;  // as the game opens it
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> BuildFileCache(const std::vector<CachedFile>& files);

}  // namespace formats
