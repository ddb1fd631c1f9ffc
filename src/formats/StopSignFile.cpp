/*
 * Judges stop zone outlines by their area and reports the first trigger whose group has an
 * unusable one.
 */
#include "formats/StopSignFile.h"

#include <cmath>

namespace formats {

const char* StopZoneFault(const std::vector<std::array<float, 2>>& corners) {
    if (corners.empty()) return "has no perimeter";
    // Twice the enclosed area (shoelace); a point or a line encloses none.
    double area2 = 0.0;
    // j trails i from the last corner, which closes the outline. Corners (0,0), (2,0), (2,1) sum
    // to 2, an area of 1.
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        area2 += static_cast<double>(corners[j][0]) * corners[i][1] - static_cast<double>(corners[i][0]) * corners[j][1];
    }
    // Either winding passes; the negated comparison also refuses NaN.
    if (corners.size() < 3 || !(std::fabs(area2) > 1.0e-4)) return "is a zone of zero size";
    return nullptr;
}

std::string CheckStopSignsDat(const DatFile& dat) {
    for (const DatTriggerGroup& group : dat.groups) {
        const char* fault = StopZoneFault(group.perimeter.corners);
        if (fault == nullptr) continue;
        // A group without triggers reports nothing.
        for (const DatTrigger& trigger : group.triggers)
            return std::string(kStopSignsFile) + ": trigger \"" + trigger.name + "\" " + fault;
    }
    return {};
}

}  // namespace formats
