#include "writers/formats/AccessoryTableWriter.h"

#include "base/GameString.h"
#include "base/TextFileArchive.h"
#include "writers/DiscBuilder.h"
#include "formats/ArchiveWriters.h"
#include "writers/formats/SampleKinds.h"

namespace formats {

std::string BuildAccessoryTable(const std::vector<AccessoryPairRecord>& pairs, bool modelNumbers) {
    TextArchiveWriter w;
    TextFileArchive& a = w.Archive();
    for (const AccessoryPairRecord& p : pairs) {
        a.WriteT_Begin("AccessoryPedPair");
        a.Write(GameStringT<32>(p.ped.c_str()), "Ped");
        if (modelNumbers) {
            a.Write(static_cast<int>(p.accessoryModel), "Accessory");
        } else {
            a.Write(GameStringT<32>(p.accessory.c_str()), "Accessory");
        }
        a.Write(GameStringT<16>(p.socketOnPed.c_str()), "SocketOnPed");
        a.Write(GameStringT<16>(p.socketOnAccessory.c_str()), "SocketOnAccessory");
        // The label as the game reads it, misspelling and all.
        a.Write(static_cast<int>(p.probability), "Probablility");
        a.Write(p.winterOnly, "WinterOnly");
        a.Write(p.allSeasons, "AllSeasons");
        a.WriteT_End();
    }
    return w.Text();
}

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
    const std::string text = formats::BuildAccessoryTable(formats::SampleAccessoryPairs());
    return build.WriteFile("Config/Dat/accssory.dat", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace tools
