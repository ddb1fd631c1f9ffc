/*
 * Writes weapon and ped pairs as text archive blocks, one per record, with the labels from the
 * header. No count goes before the blocks, so an empty list adds none.
 */
#include "formats/WeaponAccessoryTable.h"

#include "base/GameString.h"
#include "base/TextFileArchive.h"
#include "formats/ArchiveWriters.h"

namespace formats {

std::string BuildWeaponAccessoryTable(const std::vector<WeaponAccessoryPairRecord>& pairs) {
    TextArchiveWriter w;
    TextFileArchive& a = w.Archive();
    for (const WeaponAccessoryPairRecord& p : pairs) {
        a.WriteT_Begin(weapon_accessory::kPairBlock);
        // The archive is handed game strings, so each name is first put into a temporary
        // GameStringT<32>.
        a.Write(GameStringT<32>(p.ped.c_str()), weapon_accessory::kPed);
        a.Write(GameStringT<32>(p.weapon.c_str()), weapon_accessory::kWeapon);
        a.Write(GameStringT<32>(p.socketOnPed.c_str()), weapon_accessory::kSocketOnPed);
        a.Write(GameStringT<32>(p.socketOnWeapon.c_str()), weapon_accessory::kSocketOnWeapon);
        a.Write(static_cast<int>(p.probability), weapon_accessory::kProbability);
        a.Write(p.winterOnly, weapon_accessory::kWinterOnly);
        a.WriteT_End();
    }
    return w.Text();
}

}  // namespace formats
