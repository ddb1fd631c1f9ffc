#pragma once
// Builds a file cache image ("Stream/filelist.pak"), in the layout the
// file cache of base reads (base/AlignedBufferFactory.h).
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ByteWriter.h"

namespace formats {

std::vector<uint8_t> BuildFileCache(const std::vector<CachedFile>& files);

}  // namespace formats
