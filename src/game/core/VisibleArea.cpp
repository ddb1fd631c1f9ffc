#include "game/core/VisibleArea.h"

#include "game/core/EnumValue.h"
#include "formats/AreaNames.h"

const char* const (&VisibleAreaStrings)[VisibleAreaEnum::kNumAreas] = formats::kAreaNames;

// Outdoors: the main map, everywhere, the island, the test area, the
// go-kart track and the junk yard.
const uint8_t g_OutSideAreaTable[VisibleAreaEnum::kNumAreas] = {
    1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

int VisibleAreaEnum::GetType(const char* name) {
    return GetEnumValue(VisibleAreaStrings, kNumAreas, name, -1, 0);
}

const char* VisibleAreaEnum::GetName(int code) {
    return code < 0 || code >= kNumAreas ? "INVALID" : VisibleAreaStrings[code];
}
