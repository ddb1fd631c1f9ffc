#pragma once
// Road and pavement graphs for tests: nodes and links given in code, loaded
// the way the game loads its graph file.
#include <utility>
#include <vector>

#include "base/Vector.h"
#include "formats/GridsFile.h"
#include "game/vehicles/PathFind.h"

namespace path_fixture {

struct Lanes {
    int to = 1, from = 1;  // toward SRC (the first node of the pair) and away from it
};

// A graph of the nodes and links (node indices within the graph; the first
// of each pair is the link's SRC); each link is listed by its ends in link
// order.
inline formats::GridsGraph Graph(const std::vector<CVector>& nodes, const std::vector<std::pair<int, int>>& links,
                                 const std::vector<Lanes>& lanes = {}) {
    formats::GridsGraph g;
    for (const CVector& p : nodes) {
        formats::GridsNode n;
        n.x = p.x;
        n.y = p.y;
        n.z = p.z;
        g.nodes.push_back(n);
    }
    for (size_t i = 0; i < links.size(); ++i) {
        formats::GridsLink l;
        l.id = static_cast<int32_t>(i);
        l.src = links[i].first;
        l.dest = links[i].second;
        const Lanes lane = i < lanes.size() ? lanes[i] : Lanes{};
        l.lanesTo = lane.to;
        l.lanesFrom = lane.from;
        g.links.push_back(l);
        g.nodes[static_cast<size_t>(l.src)].links.push_back(l.id);
        g.nodes[static_cast<size_t>(l.dest)].links.push_back(l.id);
    }
    return g;
}

inline formats::GridsData Grids(formats::GridsGraph road, formats::GridsGraph ped = {}) {
    formats::GridsData d;
    d.car = std::move(road);
    d.ped = std::move(ped);
    formats::FillGridsCounts(d);
    return d;
}

// Loads the graphs; false (and empty graphs) when they were refused.
inline bool Load(const formats::GridsData& data) {
    CPathFind::Init();
    return CPathFind::getInstance().LoadFromData(data, "CONFIG/GRIDS.dat");
}

// No road and no pavement.
inline void Empty() { Load(formats::GridsData()); }

}  // namespace path_fixture
