#pragma once
// The yearbook's pictures in the sample disc's streaming archive: the
// "Yearbook" dictionary, a drawn portrait of each of the town's named
// characters (its texture the model's name without the "N_") and the
// placeholder "unknown" for a photo not yet taken.
#include "formats/ArchiveWriters.h"

namespace formats {

// "Yearbook.txd".
NamedBytes SampleYearbookMember();

}  // namespace formats
