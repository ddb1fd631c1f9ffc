#pragma once
// Writes the upgrade table ("Config/Dat2/Unlock.dat") and the collectibles
// table ("Config/Dat/colctbls.dat").
#include <string>
#include <vector>

#include "formats/ProgressTables.h"

namespace formats {

struct UnlockSource {
    std::string name;
    int value = 0;
};

// A comment line, then one "name value" line per upgrade (one space
// between), lines ended by CR LF.
std::string WriteUnlocks(const std::vector<UnlockSource>& upgrades);

struct CollectibleBlockSource {
    int type = 0;  // CollectibleTypeEnum's order
    std::vector<std::string> names;
};

// The name of a numbered collectible: the prefix (cut or padded with 'x'
// to the type's width) and the two-digit number.
std::string CollectibleSourceName(int type, const std::string& prefix, int number);

// A comment line, then per block its type line, one line per name and
// "end"; lines ended by CR LF.
std::string WriteCollectibles(const std::vector<CollectibleBlockSource>& blocks);

}  // namespace formats
