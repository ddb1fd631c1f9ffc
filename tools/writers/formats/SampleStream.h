#pragma once
// The sample disc's streaming archive: the sample models and their texture
// dictionaries, in disc order, with their directory.
#include <vector>

#include "formats/ArchiveDirectory.h"

namespace formats {
// `last` follows every sample member (the disc build's speech entries).
StreamArchive BuildSampleStreamArchive(std::vector<StreamFile> last = {});
}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleStreamArchive(DiscBuild& build);
}  // namespace tools
