#pragma once
// The accessory table, a text archive: which ped model may wear which
// accessory model, on which sockets, with what chance and in which seasons.
// "Config/Dat/accssory.dat" names the models; "Config/Extra/accssor2.dat"
// numbers the accessory models instead.
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kAccessoryTableFile = "Config/Dat/accssory.dat";
constexpr const char* kAccessoryNumberTableFile = "Config/Extra/accssor2.dat";

// The labels, shared by the game's reader and the writer.
namespace accessory {
inline constexpr const char* kPairBlock = "AccessoryPedPair";
inline constexpr const char* kPed = "Ped";
inline constexpr const char* kAccessory = "Accessory";  // a name, or a model number
inline constexpr const char* kSocketOnPed = "SocketOnPed";
inline constexpr const char* kSocketOnAccessory = "SocketOnAccessory";
// Misspelt as the game reads it.
inline constexpr const char* kProbability = "Probablility";
inline constexpr const char* kWinterOnly = "WinterOnly";
inline constexpr const char* kAllSeasons = "AllSeasons";
}  // namespace accessory

struct AccessoryPairRecord {
    std::string ped;
    std::string accessory;        // the model name (table by names)
    int32_t accessoryModel = -1;  // the model number (table by numbers)
    std::string socketOnPed;
    std::string socketOnAccessory;
    int32_t probability = 100;  // percent
    bool winterOnly = false;
    bool allSeasons = true;
};

// The table's text: one pair block per record, in order.
std::string BuildAccessoryTable(const std::vector<AccessoryPairRecord>& pairs, bool modelNumbers = false);

}  // namespace formats
