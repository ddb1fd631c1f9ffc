/*
 * Turns cover profiles into text, one line each under a line of column names.
 */
#include "writers/formats/PedCoverWriter.h"

#include <cstdio>

namespace formats {

std::string WritePedCover(const std::vector<PedCoverRecord>& profiles) {
    std::string text =
        "# name spareA spareB break_dist min_stay max_stay state3 state5 int1 int2 int3 int4 hold\n";
    // Ample for a name of 23 characters: a %g real takes about 12 more, an integer at most 11. A
    // longer line would be cut and lose its newline.
    char line[400];
    for (const PedCoverRecord& p : profiles) {
        const auto& r = p.reals;
        const auto& n = p.ints;
        std::snprintf(line, sizeof line, "%s %g %g %g %g %g %g %g %d %d %d %d %d\n", p.name.c_str(), r[0], r[1], r[2],
                      r[3], r[4], r[5], r[6], n[0], n[1], n[2], n[3], n[4]);
        text += line;
    }
    return text;
}

}  // namespace formats
