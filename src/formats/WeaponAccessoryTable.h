#pragma once
// The table of weapons peds carry on the body, a text archive: which ped
// model carries which weapon model, on which sockets, with what chance and
// whether only outdoors in winter.
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kWeaponAccessoryTableFile = "Config/Dat/acswpn.dat";

// The labels, shared by the game's reader and the writer.
namespace weapon_accessory {
inline constexpr const char* kPairBlock = "WeaponPedPair";
inline constexpr const char* kPed = "Ped";
inline constexpr const char* kWeapon = "Weapon";
inline constexpr const char* kSocketOnPed = "SocketOnPed";
inline constexpr const char* kSocketOnWeapon = "SocketOnWeapon";
// Misspelt as the game reads it.
inline constexpr const char* kProbability = "Probablility";
inline constexpr const char* kWinterOnly = "WinterOnly";
// Names are at most this long.
inline constexpr int kNameChars = 16;
}  // namespace weapon_accessory

struct WeaponAccessoryPairRecord {
    std::string ped;
    std::string weapon;
    std::string socketOnPed;
    std::string socketOnWeapon;
    int32_t probability = 100;  // percent
    bool winterOnly = false;
};

// The table's text: one pair block per record, in order.
std::string BuildWeaponAccessoryTable(const std::vector<WeaponAccessoryPairRecord>& pairs);

}  // namespace formats
