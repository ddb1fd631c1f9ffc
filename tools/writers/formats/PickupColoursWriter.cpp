/*
 * Builds the sample's colour per pickup class and writes the table as text. The sample list is
 * made first, then formatted, then stored on the disc as bytes.
 */
#include "writers/formats/PickupColoursWriter.h"

#include "writers/DiscBuilder.h"

namespace formats {

std::string WritePickupColours(const std::vector<PickupColourSource>& colours) {
    std::string text = "# A colour per pickup class: name, red, green, blue, alpha.\r\n";
    for (const PickupColourSource& c : colours) {
        text += c.className;
        for (int value : {c.red, c.green, c.blue, c.alpha}) {
            text += ' ';
            text += std::to_string(value);
        }
        text += "\r\n";
    }
    return text;
}

std::vector<PickupColourSource> SamplePickupColours() {
    // Rows are matched to kPickupClassNames by index, so a reordered class list needs the same
    // reordering here. A row left out would be zeros, which is black.
    static const int kShades[kPickupClassCount][3] = {{230, 200, 60},  {200, 150, 60}, {90, 200, 230},  {240, 110, 170},
                                                      {170, 120, 240}, {90, 230, 110}, {240, 240, 240}, {70, 140, 250}};
    std::vector<PickupColourSource> colours;
    for (int i = 0; i < kPickupClassCount; ++i) {
        // Alpha is 255 for every class, so the sample's colours are fully opaque.
        colours.push_back({kPickupClassNames[i], kShades[i][0], kShades[i][1], kShades[i][2], 255});
    }
    return colours;
}

}  // namespace formats

namespace tools {

bool GenerateSamplePickupColours(DiscBuild& build) {
    const std::string text = formats::WritePickupColours(formats::SamplePickupColours());
    return build.WriteFile(formats::kPickupColoursFile, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace tools
