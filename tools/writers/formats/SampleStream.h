#pragma once
// The sample disc's streaming archive: the sample models and their texture
// dictionaries, in disc order, with their directory.
#include "formats/ArchiveDirectory.h"

namespace formats {
StreamArchive BuildSampleStreamArchive();
}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleStreamArchive(DiscBuild& build);
}  // namespace tools
