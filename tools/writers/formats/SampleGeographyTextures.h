#pragma once
// The geography lesson's pictures in the sample disc's streaming archive:
// the hands, crosses, pin, star and "-5" ("MG_Geography_Common") and the
// nine map dictionaries, each a map with a region painted under every
// compiled cross and an invented flag for each region.
#include <vector>

#include "formats/ArchiveWriters.h"

namespace formats {

// Appends the "<name>.txd" members, in a fixed order.
void AppendSampleGeographyTextures(std::vector<NamedBytes>& members);

}  // namespace formats
