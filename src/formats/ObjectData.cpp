#include "formats/ObjectData.h"

#include <cstdio>


namespace formats {

namespace {

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

}  // namespace

std::string ObjectDataLine(const ObjectDataRecord& r) {
    std::string out = r.model + "\t" + r.weaponModel + "\t" + std::to_string(r.hitPoints) + "\t" +
                      std::to_string(r.targetable) + "\t" + std::to_string(r.playerWeaponOnly) + "\t" +
                      r.breakEffect[0] + "\t" + r.breakEffect[1] + "\t" + Number(r.breakEffectHeight[0]) + "\t" +
                      Number(r.breakEffectHeight[1]) + "\t" + r.hitEffect + "\t" + r.soundBank + "\t" +
                      std::to_string(r.bankRadius) + "\t" + r.loopSound + "\t" + Number(r.streamShare) + "\t" +
                      r.breakSound + "\t" + r.hitSound + "\t" + r.loopVolume + "\t" + r.breakVolume;
    const bool height = r.pickupHeight.has_value();
    const bool list = height || !r.pickupList.empty();
    const bool cls = list || !r.className.empty();
    // Appended piece by piece: GCC 12 at -O3 warns falsely on a literal plus a temporary string.
    if (cls) out.append("\t").append(r.className.empty() ? "DAMAGEABLE" : r.className);
    if (list) out.append("\t").append(r.pickupList.empty() ? "None" : r.pickupList);
    if (height) out.append("\t").append(Number(*r.pickupHeight));
    return out + "\n";
}

std::string ObjectDataReuseLine(const ObjectDataReuse& u) {
    return u.model + "\tNone\t0\t0\t0\t" + u.recordOfModel + "\n";
}

std::string BuildObjectData(const std::vector<ObjectDataRecord>& records, const std::vector<ObjectDataReuse>& reuses) {
    std::string out =
        "; model weapon hits target playerweapon break1 break2 height1 height2 hiteffect bank radius loop share\n"
        "; breaksound hitsound loopvolume breakvolume [class [pickups [pickupheight]]]\n";
    for (const ObjectDataRecord& r : records) out += ObjectDataLine(r);
    if (!reuses.empty()) out += "; models sharing a record\n";
    for (const ObjectDataReuse& u : reuses) out += ObjectDataReuseLine(u);
    return out;
}

}  // namespace formats
