/*
 * Paints a small banded texture for each item in one table, pairs it with a model of the body part
 * it covers, and returns both as named archive members. Tops leave bands clear so that the skin
 * texture and the tattoos, added after the items, can show there. The colour lookup reads the same
 * table, so it agrees with what was painted.
 */
#include "writers/formats/SampleClothing.h"

#include <cstring>
#include <string>

#include "formats/TexDictionary.h"
#include "writers/formats/HumanoidFigure.h"

namespace formats {

namespace {

// The name serves as the stem of both archive members, the texture's name and the names given to
// the model, so it must be unique in the table.
struct SampleItem {
    const char* name;
    HumanoidPart part;
    uint32_t cloth;
    bool longSleeve;  // a top's forearm band is cloth too
};

// The table's order is the order of the archive members. The sleeve flag is read for tops alone.
const SampleItem kSampleItems[] = {
    {"MF_Beanie_H", HumanoidPart::kHat, 0xC03030FFu, false},
    {"MF_Peakcap_H", HumanoidPart::kHat, 0x203070FFu, false},
    {"MF_Flatcap_H", HumanoidPart::kHat, 0x6B5B45FFu, false},
    {"MF_Newtsuit_H", HumanoidPart::kHat, 0x90C030FFu, false},
    {"MF_Tee_Plain", HumanoidPart::kUpperBody, 0xE07020FFu, false},
    {"MF_Sweater_Knit", HumanoidPart::kUpperBody, 0x2E8B3AFFu, true},
    {"MF_Vest_Leather", HumanoidPart::kUpperBody, 0x5A3A22FFu, false},
    {"MF_Polo_Stripe", HumanoidPart::kUpperBody, 0xE8D040FFu, false},
    {"MF_Jeans_Blue", HumanoidPart::kLegs, 0x2A4A90FFu, false},
    {"MF_Slacks_Grey", HumanoidPart::kLegs, 0x808080FFu, false},
    {"MF_Shorts_Track", HumanoidPart::kLegs, 0xB02020FFu, false},
    {"MF_Sneakers_Wht", HumanoidPart::kFeet, 0xF0F0F0FFu, false},
    {"MF_Boots_Buckle", HumanoidPart::kFeet, 0x3A2510FFu, false},
    {"MF_Loafers_Tan", HumanoidPart::kFeet, 0xC09060FFu, false},
    {"MF_Watch_Brass_L", HumanoidPart::kLeftWrist, 0xC8A040FFu, false},
    {"MF_Band_Sweat_L", HumanoidPart::kLeftWrist, 0xF0F0F0FFu, false},
    {"MF_Watch_Brass_R", HumanoidPart::kRightWrist, 0xC8A040FFu, false},
    {"MF_Cuff_Rope_R", HumanoidPart::kRightWrist, 0x9A7A50FFu, false},
    {"MF_Hair_Crop", HumanoidPart::kHair, 0x3A2A1AFFu, false},
    {"MF_Hair_Quiff", HumanoidPart::kHair, 0x101010FFu, false},
    {"MF_Hair_Sidepart", HumanoidPart::kHair, 0x8A5A2AFFu, false},
    {"MF_Hair_Shag", HumanoidPart::kHair, 0xD8B860FFu, false},
};

constexpr uint32_t kClear = 0u;
// Four rows of the twelve: cloth in 0 to 3, forearm in 4 to 7, skin in 8 to 11. A height that
// three doesn't divide would leave its spare rows to the skin band.
constexpr uint16_t kBandRows = kClothTextureHeight / 3;

// A picture of the three bands, each one colour (alpha included).
TplPicture Banded(uint32_t cloth, uint32_t forearm, uint32_t skin) {
    // Rows are appended whole from the top, so the texel at (x, row) is row * width + x, which
    // Tattoo relies on when it paints over the result.
    TplPicture pic;
    pic.width = kClothTextureWidth;
    pic.height = kClothTextureHeight;
    for (uint16_t row = 0; row < kClothTextureHeight; ++row) {
        const uint32_t colour = row < kBandRows ? cloth : row < 2 * kBandRows ? forearm : skin;
        pic.rgba.insert(pic.rgba.end(), kClothTextureWidth, colour);
    }
    return pic;
}

std::vector<uint8_t> OneTextureDictionary(const char* name, const TplPicture& pic) {
    return WriteTexDictionary({{name, WriteTplImage(pic)}});
}

// A tattoo: a mark on one half of the forearm band, clear elsewhere.
TplPicture Tattoo(uint32_t ink, bool leftHalf) {
    TplPicture pic = Banded(kClear, kClear, kClear);
    for (uint16_t row = kBandRows; row < 2 * kBandRows; ++row) {
        for (uint16_t x = 0; x < kClothTextureWidth; ++x) {
            // The left half is columns 0 and 1 and the right half 2 and 3, so the two tattoos
            // never share a texel.
            if ((x < kClothTextureWidth / 2) == leftHalf) pic.rgba[size_t(row) * kClothTextureWidth + x] = ink;
        }
    }
    return pic;
}

}  // namespace

std::vector<NamedBytes> SampleClothingArchiveMembers() {
    std::vector<NamedBytes> members;
    for (const SampleItem& item : kSampleItems) {
        TplPicture pic;
        // A top without long sleeves keeps only its first band opaque. Other parts are cloth in
        // every row, so whichever band their model samples has the item's colour.
        if (item.part == HumanoidPart::kUpperBody) {
            pic = Banded(item.cloth, item.longSleeve ? item.cloth : kClear, kClear);
        } else {
            pic = Banded(item.cloth, item.cloth, item.cloth);
        }
        const std::string name = item.name;
        members.push_back({name + ".txd", OneTextureDictionary(item.name, pic)});
        members.push_back({name + ".dff", WriteModel({HumanoidPartClump(name, item.part, name)})});
    }
    // The skin is opaque in all three bands, so there is skin behind whichever band a top leaves
    // clear.
    members.push_back({"skinbase.txd", OneTextureDictionary("skinbase", Banded(kSampleSkinTone, kSampleSkinTone, kSampleSkinTone))});
    members.push_back({"TT_Fernleaf.txd", OneTextureDictionary("TT_Fernleaf", Tattoo(kSampleFernleafInk, true))});
    members.push_back({"TT_Heronwing.txd", OneTextureDictionary("TT_Heronwing", Tattoo(kSampleHeronwingInk, false))});
    return members;
}

// Names are compared exactly, case included. The null test comes before strcmp, which may not be
// given null, so a null name ends as 0. That can't be mistaken for an item's colour, since each in
// the table has full alpha.
uint32_t SampleClothColour(const char* item) {
    for (const SampleItem& s : kSampleItems) {
        if (item != nullptr && std::strcmp(s.name, item) == 0) return s.cloth;
    }
    return 0;
}

}  // namespace formats
