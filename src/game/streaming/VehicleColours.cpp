// The vehicle colour file: the palette goes to the colour table, each car's
// pairs to its vehicle description.
#include <algorithm>
#include <cstdio>

#include "base/FileMgr.h"
#include "base/Trace.h"
#include "formats/CarCols.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/core/ModelIndices.h"

namespace {

// Colours beyond the table's size are dropped, and table entries the file does not reach keep
// their old values. Alpha is not taken from the file.
void Apply(const formats::CarColsFile& file) {
    for (size_t i = 0; i < file.palette.size() && i < size_t(CVehicleModelInfo::kNumPaletteColours); ++i) {
        CRGBA& c = CVehicleModelInfo::ms_vehicleColourTable[i];
        c.red = file.palette[i][0];
        c.green = file.palette[i][1];
        c.blue = file.palette[i][2];
        c.alpha = 255;
    }
    for (const formats::CarColours& car : file.cars) {
        // The search covers only the car range of model numbers. Unknown names are skipped, and
        // the type check is what makes the cast below valid.
        CBaseModelInfo* found = CModelInfo::GetModelInfo(car.model.c_str(), MI_FIRSTCAR, MI_LASTCAR);
        if (found == nullptr || found->m_type != MODELINFO_VEHICLE) continue;
        auto* mi = static_cast<CVehicleModelInfo*>(found);
        // Pairs that do not fit the two arrays are dropped, and the count stored after the loop is
        // the clipped one, since the colour choosers index by it.
        const size_t pairs = std::min<size_t>(car.pairs.size(), CVehicleModelInfo::kMaxColourPairs);
        for (size_t k = 0; k < pairs; ++k) {
            mi->m_primaryColours[k] = static_cast<uint8_t>(car.pairs[k].first);
            mi->m_secondaryColours[k] = static_cast<uint8_t>(car.pairs[k].second);
        }
        mi->m_numColours = static_cast<uint8_t>(pairs);
    }
}

}  // namespace

// Nothing is applied until the whole file has been read, so a file that cannot be opened leaves
// palette and pairs as they were.
bool CVehicleModelInfo::LoadVehicleColours() {
    MARROWFEN_TRACE("CVehicleModelInfo::LoadVehicleColours");
    const int handle = CFileMgr::OpenFile(kColourFile, "rb");
    if (handle == 0) {
        std::fprintf(stderr, "%s: %s; no vehicle colours\n", kColourFile, CFileMgr::OpenFailure(kColourFile).c_str());
        return false;
    }
    formats::CarColsReader reader(kColourFile);
    char line[formats::kCarColsLineSize + 1];
    while (CFileMgr::ReadLine(handle, line, sizeof line)) reader.Line(line);
    CFileMgr::CloseFile(handle);
    // Finish comes after the last line and before the result is taken.
    reader.Finish();
    Apply(reader.Result());
    return true;
}

// Does the same from text in memory; null text changes nothing.
void CVehicleModelInfo::ReadVehicleColours(const char* text, size_t size, const char* name) {
    if (text == nullptr) return;
    Apply(formats::ReadCarCols(text, size, name != nullptr ? name : "vehicle colours"));
}
