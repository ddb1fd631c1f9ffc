/*
 * Draws a 64 by 64 picture for each yearbook photo and one placeholder, and packs them as textures
 * into one dictionary. The pictures are flat ellipses and boxes painted in turn, each over what is
 * already there, so the order of the calls decides what lies in front.
 */
#include "writers/formats/SampleYearbook.h"

#include <string>
#include <vector>

#include "formats/TexDictionary.h"
#include "formats/YearbookNames.h"

namespace formats {

// Named apart from the other pictures' helpers, which share a unity batch.
namespace yearbook_pictures {
namespace {

constexpr int kSide = 64;

// Red goes in the top byte and a full alpha in the lowest: (40, 30, 24) gives 0x281E18FF. Parts
// must be 0 to 255, or they spill into their neighbours.
uint32_t Rgba(int r, int g, int b) { return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | 0xFFu; }

// Tests each pixel's centre, hence the half. Walking the whole picture clips the shape: shoulders
// centred at y 70 show from about y 48 down.
void Ellipse(TplPicture& pic, float cx, float cy, float rx, float ry, uint32_t colour) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) pic.rgba[size_t(y) * kSide + size_t(x)] = colour;
        }
}

// The right and bottom edges are left out, and nothing is clipped, so the corners must lie within
// 0 to 64.
void Box(TplPicture& pic, int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) pic.rgba[size_t(y) * kSide + size_t(x)] = colour;
}

// A head and shoulders against a plain backdrop; the backdrop, skin, hair,
// shirt and hair cut follow from the photo's place in the list, so that
// neighbours differ.
TplPicture Portrait(int index) {
    static const uint32_t kBackdrops[5] = {Rgba(150, 178, 204), Rgba(196, 176, 140), Rgba(160, 190, 150),
                                           Rgba(190, 160, 180), Rgba(170, 170, 176)};
    static const uint32_t kSkins[4] = {Rgba(236, 200, 170), Rgba(204, 160, 120), Rgba(150, 104, 70),
                                       Rgba(110, 74, 50)};
    static const uint32_t kHair[6] = {Rgba(40, 30, 24),   Rgba(120, 70, 30), Rgba(220, 190, 110),
                                      Rgba(170, 60, 30),  Rgba(90, 90, 96),  Rgba(20, 20, 24)};
    static const uint32_t kShirts[7] = {Rgba(40, 70, 140), Rgba(140, 40, 40), Rgba(50, 110, 60), Rgba(200, 170, 60),
                                        Rgba(90, 60, 120), Rgba(230, 230, 226), Rgba(60, 60, 64)};
    TplPicture pic;
    pic.width = pic.height = kSide;
    pic.rgba.assign(size_t(kSide) * kSide, kBackdrops[index % 5]);
    // The steps share no factor with the table sizes, so a table is used up before it repeats;
    // photo 1 gets skin 3, hair 5 and shirt 2.
    const uint32_t skin = kSkins[(index * 3) % 4], hair = kHair[(index * 5) % 6];
    Ellipse(pic, 32.0f, 70.0f, 28.0f, 22.0f, kShirts[(index * 2) % 7]);
    Box(pic, 28, 40, 36, 50, skin);
    const int cut = index % 3;
    if (cut == 2) Ellipse(pic, 32.0f, 34.0f, 17.0f, 20.0f, hair);  // long hair behind the face
    Ellipse(pic, 32.0f, 28.0f, 12.0f, 15.0f, skin);
    // Painted after the face to cover its top: cut 1 spans y 9 to 23, the others 12 to 24.
    Ellipse(pic, 32.0f, cut == 1 ? 16.0f : 18.0f, cut == 1 ? 14.0f : 12.0f, cut == 1 ? 7.0f : 6.0f, hair);
    Box(pic, 26, 26, 29, 29, Rgba(30, 30, 36));
    Box(pic, 35, 26, 38, 29, Rgba(30, 30, 36));
    Box(pic, 28, 35, 36, 37, Rgba(150, 70, 60));
    return pic;
}

// A grey silhouette with a question mark's dot and hook.
TplPicture Placeholder() {
    TplPicture pic;
    pic.width = pic.height = kSide;
    pic.rgba.assign(size_t(kSide) * kSide, Rgba(200, 196, 186));
    Ellipse(pic, 32.0f, 70.0f, 28.0f, 22.0f, Rgba(140, 136, 128));
    Ellipse(pic, 32.0f, 28.0f, 13.0f, 16.0f, Rgba(140, 136, 128));
    Box(pic, 27, 18, 37, 21, Rgba(240, 236, 226));
    Box(pic, 34, 21, 37, 27, Rgba(240, 236, 226));
    Box(pic, 30, 27, 37, 30, Rgba(240, 236, 226));
    Box(pic, 30, 30, 33, 34, Rgba(240, 236, 226));
    // The dot, three rows below the hook's end at y 34.
    Box(pic, 30, 37, 33, 40, Rgba(240, 236, 226));
    return pic;
}

}  // namespace
}  // namespace yearbook_pictures

NamedBytes SampleYearbookMember() {
    std::vector<TexDictEntry> entries;
    // The texture's name starts at the third character, past the two-character prefix.
    for (int i = 0; i < kYearbookPhotoCount; ++i)
        entries.push_back({kYearbookPhotoNames[i] + 2, WriteTplImage(yearbook_pictures::Portrait(i))});
    entries.push_back({kYearbookPlaceholder, WriteTplImage(yearbook_pictures::Placeholder())});
    return {std::string(kYearbookDictionary) + ".txd", WriteTexDictionary(entries)};
}

}  // namespace formats
