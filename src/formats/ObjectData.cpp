/*
 * Writes the object data table as tab-separated text and sorts its lines by column count when
 * reading back. BuildObjectData puts out a comment header, one line per record and then the reuse
 * lines; ObjectDataModels splits such a text into columns and lets ClassifyObjectDataLine decide
 * which lines name a model. Both sides depend on the same column counts, so a column added to a
 * written line must also be allowed for in the header's limits.
 */
#include "formats/ObjectData.h"

#include <cstdio>


namespace formats {

namespace {

// Up to six significant digits without trailing zeros: 0.5 gives "0.5", where std::to_string would
// give "0.500000".
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

}  // namespace

std::string ObjectDataLine(const ObjectDataRecord& r) {
    // No column here may be empty: two tabs in a row read as one separator, so the later columns
    // would move down by one and the count would fall short.
    std::string out = r.model + "\t" + r.weaponModel + "\t" + std::to_string(r.hitPoints) + "\t" +
                      std::to_string(r.targetable) + "\t" + std::to_string(r.playerWeaponOnly) + "\t" +
                      r.breakEffect[0] + "\t" + r.breakEffect[1] + "\t" + Number(r.breakEffectHeight[0]) + "\t" +
                      Number(r.breakEffectHeight[1]) + "\t" + r.hitEffect + "\t" + r.soundBank + "\t" +
                      std::to_string(r.bankRadius) + "\t" + r.loopSound + "\t" + Number(r.streamShare) + "\t" +
                      r.breakSound + "\t" + r.hitSound + "\t" + r.loopVolume + "\t" + r.breakVolume;
    // Columns are known by position, so a later optional one forces those before it. A record with
    // only a pickup height of 1.5 ends in "DAMAGEABLE", "None", "1.5" and has 21 columns; with no
    // optional value it has 18.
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
    // The four middle columns are filler that brings the line to the six by which a reuse line is
    // recognised.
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

// The comment test comes first, since a comment may hold any number of words, even 6 or 18. Only
// the very first character counts, so a ';' after a blank is an ordinary column. Counts of 1 to 5,
// 7 to 17 and above 21 are Bad.
ObjectDataLineKind ClassifyObjectDataLine(const char* line, int columns) {
    if (line[0] == ';') return ObjectDataLineKind::Comment;
    if (columns == 0) return ObjectDataLineKind::Blank;
    if (columns == kObjectDataReuseColumns) return ObjectDataLineKind::Reuse;
    if (columns >= kObjectDataMinColumns && columns <= kObjectDataMaxColumns) return ObjectDataLineKind::Record;
    return ObjectDataLineKind::Bad;
}

std::vector<std::string> ObjectDataModels(const std::string& text) {
    std::vector<std::string> models;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::vector<std::string> columns;
        size_t at = line.find_first_not_of(kObjectDataSeparators);
        while (at != std::string::npos) {
            const size_t stop = line.find_first_of(kObjectDataSeparators, at);
            columns.push_back(line.substr(at, stop == std::string::npos ? std::string::npos : stop - at));
            // Runs of separators are skipped whole, so no column is ever empty; npos ends the loop
            // after the line's last word.
            at = stop == std::string::npos ? stop : line.find_first_not_of(kObjectDataSeparators, stop);
        }
        const ObjectDataLineKind kind = ClassifyObjectDataLine(line.c_str(), static_cast<int>(columns.size()));
        // Both kinds need at least six columns, so columns[0] exists.
        if (kind == ObjectDataLineKind::Record || kind == ObjectDataLineKind::Reuse) models.push_back(columns[0]);
    }
    return models;
}

}  // namespace formats
