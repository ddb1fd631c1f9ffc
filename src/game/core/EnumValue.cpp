/*
 * Finds a name's index by linear search, so among duplicates the lowest index wins.
 */
#include "game/core/EnumValue.h"

#include <cstring>
#include <strings.h>

int GetEnumValue(const char* const* names, int count, const char* name, int dflt, int caseFlag) {
    if (names == nullptr || name == nullptr) return dflt;
    for (int i = 0; i < count; ++i) {
        // Skipped entries still count: in {"A", null, "B"}, "B" gives 2.
        if (names[i] == nullptr) continue;
        const bool same = caseFlag == 1 ? strcasecmp(names[i], name) == 0 : std::strcmp(names[i], name) == 0;
        if (same) return i;
    }
    return dflt;
}
