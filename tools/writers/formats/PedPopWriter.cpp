#include "writers/formats/PedPopWriter.h"

#include <cstdio>

namespace formats {

std::string WritePedPop(const PedPopSource& source) {
    std::string text = "# Ambient population\n";
    char line[512];
    const auto& o = source.outdoorRanges;
    std::snprintf(line, sizeof line, "%g %g %g %g %g %g %g %d %d\n", o[0], o[1], o[2], o[3], o[4], o[5],
                  source.verticalTolerance, source.reserved, source.samplesPerLink);
    text += line;
    const auto& in = source.interiorRanges;
    std::snprintf(line, sizeof line, "%g %g %g %g %g %g\n", in[0], in[1], in[2], in[3], in[4], in[5]);
    text += line;
    for (const PedPopSourceArea& area : source.areas) {
        text += area.name;
        text += '\n';
        for (const auto& period : area.periods) {
            for (size_t i = 0; i < period.size(); ++i) {
                if (i != 0) text += ' ';
                text += std::to_string(period[i]);
            }
            text += '\n';
        }
    }
    return text;
}

}  // namespace formats
