/*
 * Turns the pair records into archive text: each record becomes one labelled block written through
 * the writer's archive, and the writer gives back the whole text after the last block.
 */
#include "formats/AccessoryTable.h"

#include "base/GameString.h"
#include "base/TextFileArchive.h"
#include "formats/ArchiveWriters.h"

namespace formats {

std::string BuildAccessoryTable(const std::vector<AccessoryPairRecord>& pairs, bool modelNumbers) {
    TextArchiveWriter w;
    TextFileArchive& a = w.Archive();
    for (const AccessoryPairRecord& p : pairs) {
        a.WriteT_Begin(accessory::kPairBlock);
        a.Write(GameStringT<32>(p.ped.c_str()), accessory::kPed);
        // Both forms share one label, so a reader must already know which kind of table it has; a
        // record still at its default number goes out as -1.
        if (modelNumbers) {
            a.Write(static_cast<int>(p.accessoryModel), accessory::kAccessory);
        } else {
            a.Write(GameStringT<32>(p.accessory.c_str()), accessory::kAccessory);
        }
        a.Write(GameStringT<16>(p.socketOnPed.c_str()), accessory::kSocketOnPed);
        a.Write(GameStringT<16>(p.socketOnAccessory.c_str()), accessory::kSocketOnAccessory);
        a.Write(static_cast<int>(p.probability), accessory::kProbability);
        a.Write(p.winterOnly, accessory::kWinterOnly);
        a.Write(p.allSeasons, accessory::kAllSeasons);
        a.WriteT_End();
    }
    return w.Text();
}

}  // namespace formats
