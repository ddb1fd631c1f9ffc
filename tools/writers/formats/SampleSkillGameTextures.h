#pragma once
// The skill games' pictures in the sample disc's streaming archive, each
// dictionary loaded only while its game runs: keep-ups' prompts, stick and
// pad ("MG_KpUps"), the padlock's dial, body, hasp and arrow ("MG_Lock"),
// the darts sight, tallies and shadow ("MG_Darts") and the soccer kick's
// ball icon ("soccer"). Plain drawn pictures, each its own colours.
#include <vector>

#include "formats/ArchiveWriters.h"

namespace formats {

// "<name>.txd" members of the streaming archive, in a fixed order.
std::vector<NamedBytes> SampleSkillGameTextureMembers();

}  // namespace formats
