/*
 * Finds the points where two separately built walkable models of the sample town meet and writes
 * them as a small text file. SampleMeshLinkPoints builds both models, joins them and collects the
 * ends of the edges that joined; WriteMeshLinkText checks and formats the points;
 * GenerateSampleMeshLinks passes the result to the disc build or reports an error.
 */
#include "writers/formats/MeshLinkWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "writers/DiscBuilder.h"
#include "writers/formats/ColModelLinks.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownWalkable.h"

namespace formats {

std::string WriteMeshLinkText(const std::vector<std::array<float, 3>>& points) {
    // An empty string means refusal and nothing else, since even an empty list yields the two
    // comment lines.
    if (points.size() > kMaxMeshLinkPoints) return {};
    std::string text =
        "# Points where walkable meshes of different models meet: the two ends\n"
        "# of each shared edge, x y z in metres.\n";
    for (const auto& p : points) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return {};
        char line[96];
        // Nine significant digits are enough to read back the same float.
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", static_cast<double>(p[0]), static_cast<double>(p[1]),
                      static_cast<double>(p[2]));
        text += line;
    }
    return text;
}

std::vector<std::array<float, 3>> SampleMeshLinkPoints() {
    const TownPlan& plan = SampleTownPlan();
    TownWalkable streets, corner;
    if (!BuildTownStreetWalkable(plan, kTownWalk, streets) ||
        !BuildTownStreetWalkable(plan, kTownWalkNorthEast, corner)) {
        return {};
    }
    // Joined as if one file linked them; the edges joined are the ones the
    // game welds at run time, so their ends are the points.
    const std::vector<std::array<uint32_t, 3>> before = corner.model.links;
    if (LinkColModelsAcross(streets.model, streets.origin, corner.model, corner.origin) <= 0) return {};
    std::vector<std::array<float, 3>> points;
    auto add = [&](const std::array<float, 3>& local) {
        const std::array<float, 3> p{local[0] + corner.origin[0], local[1] + corner.origin[1],
                                     local[2] + corner.origin[2]};
        // Exact comparison is enough: neighbouring edges take their shared end from the same
        // vertex and add the same origin.
        for (const auto& q : points)
            if (q == p) return;
        points.push_back(p);
    };
    for (size_t t = 0; t < corner.model.triangles.size(); ++t) {
        const ColTriangleDesc& tri = corner.model.triangles[t];
        const uint16_t v[3] = {tri.a, tri.b, tri.c};
        for (int k = 0; k < 3; ++k) {
            if (corner.model.links[t][static_cast<size_t>(k)] == before[t][static_cast<size_t>(k)]) continue;
            add(corner.model.vertices[v[k]]);
            // Edge k runs from corner k to the next, and the modulo closes the triangle: edge 2
            // goes from c back to a.
            add(corner.model.vertices[v[(k + 1) % 3]]);
        }
    }
    return points;
}

}  // namespace formats

namespace tools {

bool GenerateSampleMeshLinks(DiscBuild& build) {
    // A plan that keeps its streets whole has no points: the file then says
    // only what it is for.
    const std::vector<std::array<float, 3>> points = formats::SampleMeshLinkPoints();
    const std::string text = formats::WriteMeshLinkText(points);
    if (text.empty()) {
        build.Error(std::string(formats::kMeshLinkFile) + ": " + std::to_string(points.size()) +
                    " link points where the town's walkable models meet; the game reads at most " +
                    std::to_string(formats::kMaxMeshLinkPoints));
        return false;
    }
    return build.WriteFile(formats::kMeshLinkFile, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace tools
