#include "writers/formats/MeshLinkWriter.h"

#include <cmath>
#include <cstdio>

namespace formats {

std::string WriteMeshLinkText(const std::vector<std::array<float, 3>>& points) {
    if (points.size() > kMaxMeshLinkPoints) return {};
    std::string text =
        "# Points where walkable meshes of different models meet: the two ends\n"
        "# of each shared edge, x y z in metres.\n";
    for (const auto& p : points) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return {};
        char line[96];
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", static_cast<double>(p[0]), static_cast<double>(p[1]),
                      static_cast<double>(p[2]));
        text += line;
    }
    return text;
}

}  // namespace formats
