#include "writers/formats/SamplePhotoTextures.h"

#include <string>

#include "formats/PhotoHintSets.h"
#include "formats/TexDictionary.h"
#include "writers/formats/PaintedPicture.h"

namespace formats {

// Named apart: the writers are built as one unit with the other pictures.
namespace photo_pictures {

constexpr uint32_t kClear = 0u;
constexpr uint32_t kWhite = 0xF4F4F0FFu;
constexpr int kHintSide = 32;

using paint::Box;
using paint::Filled;
using paint::MaskOf;

// A white frame of a thickness round a clear middle.
TplPicture Frame(int width, int height, int thickness, uint32_t colour) {
    TplPicture pic = Filled(width, height, colour);
    Box(pic, thickness, thickness, width - thickness, height - thickness, kClear);
    return pic;
}

// The polaroid: a white print with a wider foot, its window clear.
TplPicture Polaroid() {
    TplPicture pic = Filled(64, 64, kWhite);
    Box(pic, 5, 5, 59, 51, kClear);
    return pic;
}

// The viewfinder: four corner brackets and a dot in the middle.
TplPicture Viewfinder() {
    TplPicture pic = Filled(128, 128, kClear);
    for (int cx : {0, 1}) {
        for (int cy : {0, 1}) {
            const int x = cx == 0 ? 4 : 92, y = cy == 0 ? 4 : 92;
            Box(pic, x, cy == 0 ? y : y + 26, x + 32, cy == 0 ? y + 6 : y + 32, 0xFFFFFFFFu);
            Box(pic, cx == 0 ? x : x + 26, y, cx == 0 ? x + 6 : x + 32, y + 32, 0xFFFFFFFFu);
        }
    }
    Box(pic, 60, 60, 68, 68, 0xFFFFFFFFu);
    return pic;
}

// A small five-pointed sticker, drawn as a cross of boxes.
TplPicture Sticker() {
    TplPicture pic = Filled(32, 32, kClear);
    Box(pic, 13, 2, 19, 30, 0xE8C040FFu);
    Box(pic, 2, 11, 30, 17, 0xE8C040FFu);
    Box(pic, 8, 6, 24, 26, 0xE8C040FFu);
    return pic;
}

// A hint picture: a tile of a colour taken from the name, with a shape
// of its own (a bar, a block or a cross) so that neighbours differ.
TplPicture Hint(const char* name, int index) {
    uint32_t h = 2166136261u;
    for (const char* c = name; *c != 0; ++c) h = (h ^ uint8_t(*c)) * 16777619u;
    const uint32_t ground = ((h & 0x7F7F7F00u) | 0x40404000u) | 0xFFu;
    const uint32_t ink = ((~h & 0x7F7F7F00u) | 0x80808000u) | 0xFFu;
    TplPicture pic = Filled(kHintSide, kHintSide, ground);
    Box(pic, 0, 0, kHintSide, 2, kWhite);
    Box(pic, 0, kHintSide - 2, kHintSide, kHintSide, kWhite);
    Box(pic, 0, 0, 2, kHintSide, kWhite);
    Box(pic, kHintSide - 2, 0, kHintSide, kHintSide, kWhite);
    switch (index % 3) {
        case 0: Box(pic, 6, 13, 26, 19, ink); break;
        case 1: Box(pic, 9, 9, 23, 23, ink); break;
        default:
            Box(pic, 13, 6, 19, 26, ink);
            Box(pic, 6, 13, 26, 19, ink);
            break;
    }
    return pic;
}

NamedBytes PhotoDictionary(const char* name, const std::vector<TexDictEntry>& entries) {
    return {std::string(name) + ".txd", WriteTexDictionary(entries)};
}

}  // namespace photo_pictures

TplPicture PhotoHintPicture(const char* name, int index) { return photo_pictures::Hint(name, index); }

void AppendSamplePhotoTextures(std::vector<NamedBytes>& members) {
    using namespace photo_pictures;
    {
        std::vector<TexDictEntry> e;
        const TplPicture pictures[] = {Filled(8, 8, 0xFFFFFFFFu), Sticker(), Polaroid(), Frame(32, 32, 3, kWhite),
                                       Viewfinder(), Frame(64, 48, 4, kWhite), Viewfinder()};
        int i = 0;
        for (const PhotoTextureName& t : kPhotoCommonPictures) {
            const TplPicture& pic = pictures[i++];
            e.push_back({t.name, WriteTplImage(pic)});
            // The polaroid names itself as its mask.
            if (t.mask != nullptr && std::string(t.mask) != t.name) e.push_back({t.mask, WriteTplImage(MaskOf(pic))});
        }
        members.push_back(PhotoDictionary(kPhotoCommonDictionary, e));
    }
    for (const PhotoHintSet& set : kPhotoHintSets) {
        std::vector<TexDictEntry> e;
        for (int i = 0; i < set.count; ++i) e.push_back({set.names[i], WriteTplImage(Hint(set.names[i], i))});
        e.push_back({kPhotoHintMask, WriteTplImage(Filled(kHintSide, kHintSide, 0xFFFFFFFFu))});
        members.push_back(PhotoDictionary(set.dictionary, e));
    }
}

}  // namespace formats
