#pragma once
// The sample town's authored routes as the level's path manager lends them
// to the vehicles, by their index in the writer's list.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Vector.h"
#include "game/core/AiPaths.h"
#include "writers/formats/SampleTownPaths.h"

class TownRoutes final : public IAiPaths {
public:
    std::vector<formats::DatPath> paths = formats::SampleTownPaths();
    int Index(const std::string& name) const {
        for (size_t i = 0; i < paths.size(); ++i)
            if (paths[i].name == name) return static_cast<int>(i);
        return -1;
    }
    int RoutePointCount(int route) override {
        return route >= 0 && route < static_cast<int>(paths.size()) ? static_cast<int>(paths[route].points.size())
                                                                    : 0;
    }
    CVector RoutePointPosition(int route, int point) override {
        const formats::DatPath& p = paths.at(static_cast<size_t>(route));
        const auto& at = p.points.at(static_cast<size_t>(std::min<int>(point, int(p.points.size()) - 1))).position;
        return CVector(at[0], at[1], at[2]);
    }
};
