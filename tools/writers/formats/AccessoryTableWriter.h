#pragma once
// The accessory table: which ped model may wear which accessory model, on
// which sockets, with what chance and in which seasons. "Config/Dat/
// accssory.dat" names the models; "Config/Extra/accssor2.dat" numbers the
// accessory models instead.
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

struct AccessoryPairRecord {
    std::string ped;
    std::string accessory;     // the model name (table by names)
    int32_t accessoryModel = -1;  // the model number (table by numbers)
    std::string socketOnPed;
    std::string socketOnAccessory;
    int32_t probability = 100;  // percent
    bool winterOnly = false;
    bool allSeasons = true;
};

// The table's text: one "AccessoryPedPair" block per record, in order.
std::string BuildAccessoryTable(const std::vector<AccessoryPairRecord>& pairs, bool modelNumbers = false);

// The sample disc's table: the prefect always carries the backpack.
std::vector<AccessoryPairRecord> SampleAccessoryPairs();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleAccessoryTable(DiscBuild& build);
}  // namespace tools
