#pragma once
// The sample disc's clothing: a model and a texture dictionary for each item
// of the catalogue (hats, tops, wrist bands, trousers, shoes and hair
// styles, each its own colour), the plain skin "skinbase" the tops are drawn
// over and the two tattoos "TT_Fernleaf" and "TT_Heronwing" painted on the
// forearms.
#include <cstdint>
#include <vector>

#include "formats/ArchiveWriters.h"

namespace formats {

// The texture of a top, its rows in three bands: the cloth of the body and
// upper arms, the forearms (cloth for a long sleeve, clear for bare arms)
// and the clear rows where the skin shows (neck, head, hands).
constexpr uint16_t kClothTextureWidth = 4, kClothTextureHeight = 12;

// The skin's colour and the tattoos' inks (0xRRGGBBAA): the fern on the left
// half of the forearm band, the heron on the right.
constexpr uint32_t kSampleSkinTone = 0xE0B090FFu, kSampleFernleafInk = 0x207030FFu, kSampleHeronwingInk = 0x304878FFu;

// Each item's dictionary ("<item>.txd", one texture named as the item)
// before its model ("<item>.dff"), then the skin and tattoo dictionaries.
std::vector<NamedBytes> SampleClothingArchiveMembers();

// The colour (0xRRGGBBAA) of an item's cloth band, 0 for a name that is no
// sample item.
uint32_t SampleClothColour(const char* item);

}  // namespace formats
