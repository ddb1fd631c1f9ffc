/*
 * Builds the accessory table as text from a single pair, which joins a socket on the ped to one on
 * the accessory, and writes it through the build.
 */
#include "writers/formats/AccessoryTableWriter.h"

#include "writers/DiscBuilder.h"
#include "writers/formats/SampleKinds.h"

namespace formats {

std::vector<AccessoryPairRecord> SampleAccessoryPairs() {
    AccessoryPairRecord backpack;
    backpack.ped = kSamplePrefect;
    backpack.accessory = kSampleBackpack;
    backpack.accessoryModel = kSampleBackpackIndex;
    backpack.socketOnPed = "Spine2";
    backpack.socketOnAccessory = "Strap";
    return {backpack};
}

}  // namespace formats

namespace tools {

bool GenerateSampleAccessoryTable(DiscBuild& build) {
    // The file gets just the characters of the text, without a terminating zero.
    const std::string text = formats::BuildAccessoryTable(formats::SampleAccessoryPairs());
    return build.WriteFile(formats::kAccessoryTableFile, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace tools
