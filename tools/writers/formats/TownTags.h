#pragma once
// The town's spray-tag pictures: the glow that marks a location still free
// to tag ("GlowL2"), and the tag sprayed on the square's wall, one
// dictionary of one picture each. A tag's texels fade in alpha from one
// end to the other, so that a tag drawn by progress shows from that end
// first and grows across as it is sprayed.
#include <cstdint>
#include <vector>

#include "formats/ByteWriter.h"
#include "formats/TexDictionary.h"

namespace formats {

constexpr const char* kTownGlowTxd = "GlowL2";
constexpr const char* kTownTagTxd = "TagSquare";
// The tag location on the square's wall (a proxy prop: the wall is the
// building's, the prop carries only the socket the tag is drawn on).
constexpr const char* kTownTagLocation = "pxTagSML";

TplPicture TownTagGlow();
TplPicture TownTagPicture();
// The streaming archive's members: the glow's and the tag's dictionaries
// when the town has a tag location, none otherwise.
std::vector<NamedBytes> TownTagArchiveMembers();

}  // namespace formats
