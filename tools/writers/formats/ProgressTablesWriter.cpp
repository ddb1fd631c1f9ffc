/*
 * Formats the upgrade and collectible tables as text with CR LF line ends, and makes the
 * fixed-width names that collectibles are numbered with.
 */
#include "writers/formats/ProgressTablesWriter.h"

#include <cstdio>

namespace formats {

std::string WriteUnlocks(const std::vector<UnlockSource>& upgrades) {
    std::string text = "# Each upgrade the scripts unlock by name, and the amount it gives.\r\n";
    for (const UnlockSource& upgrade : upgrades) {
        text += upgrade.name;
        text += ' ';
        text += std::to_string(upgrade.value);
        text += "\r\n";
    }
    return text;
}

// A type outside the known range keeps the prefix at its own length. With a width of 4, "ab" and 7
// give "abxx07".
std::string CollectibleSourceName(int type, const std::string& prefix, int number) {
    const size_t width =
        type >= 0 && type < kCollectibleTypes ? static_cast<size_t>(kCollectiblePrefixWidth[type]) : prefix.size();
    std::string name = prefix.substr(0, width);
    name.resize(width, 'x');
    // Room for a sign, two digits and the terminator. The number wraps at 100, so 107 is written
    // "07" and shares a name with 7.
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d", number % 100);
    return name + digits;
}

std::string WriteCollectibles(const std::vector<CollectibleBlockSource>& blocks) {
    std::string text = "# The collectibles of the world, a block per type ended by \"end\".\r\n";
    for (const CollectibleBlockSource& block : blocks) {
        // The range check comes first because the type indexes the name array.
        text += block.type >= 0 && block.type < kCollectibleTypes ? kCollectibleTypeNames[block.type] : "Unknown";
        text += "\r\n";
        for (const std::string& name : block.names) {
            text += name;
            text += "\r\n";
        }
        text += "end\r\n";
    }
    return text;
}

}  // namespace formats
