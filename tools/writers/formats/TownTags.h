#pragma once
// The town's spray-tag picture: the tag sprayed on the square's wall, one
// dictionary of one picture. The disc holds no glow picture ("GlowL2"): the
// tagging asks for it from the start of the game, and the glow on a free
// location is drawn without one. A tag's texels fade in alpha from one
// end to the other, so that a tag drawn by progress shows from that end
// first and grows across as it is sprayed.
#include <cstdint>
#include <vector>

#include "formats/ByteWriter.h"
#include "formats/TexDictionary.h"

namespace formats {

constexpr const char* kTownTagTxd = "TagSquare";
// The tag location on the square's wall (a proxy prop: the wall is the
// building's, the prop carries only the socket the tag is drawn on).
constexpr const char* kTownTagLocation = "pxTagSML";

TplPicture TownTagPicture();
// The streaming archive's members: the tag's dictionary when the town has
// a tag location, none otherwise.
std::vector<NamedBytes> TownTagArchiveMembers();

}  // namespace formats
