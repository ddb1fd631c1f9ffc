#include "writers/formats/GridsWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "writers/DiscBuilder.h"
#include "writers/formats/SampleTown.h"

namespace formats {

namespace {

// A tile of the ground map: its column and row from the south-west.
using TownCell = std::pair<int, int>;

struct GridsBuilder {
    GridsGraph graph;
    bool road = false;
    int density = 0;  // given every node made

    int Node(float x, float y, float z, int width) {
        GridsNode n;
        n.x = x;
        n.y = y;
        n.z = z;
        n.width = width;
        n.density = density;
        graph.nodes.push_back(n);
        return static_cast<int>(graph.nodes.size()) - 1;
    }
    void Link(int src, int dest, int lanesTo = 0, int lanesFrom = 0) {
        GridsLink l;
        l.id = static_cast<int32_t>(graph.links.size());
        l.src = src;
        l.dest = dest;
        const GridsNode &a = graph.nodes[static_cast<size_t>(src)], &b = graph.nodes[static_cast<size_t>(dest)];
        l.dist = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
        l.lanesTo = lanesTo;
        l.lanesFrom = lanesFrom;
        graph.links.push_back(l);
        graph.nodes[static_cast<size_t>(src)].links.push_back(l.id);
        graph.nodes[static_cast<size_t>(dest)].links.push_back(l.id);
    }
    // Links the nodes that line up along x or along y no more than one
    // tile apart with no node between them, unless `apart` says the pair
    // must stay unlinked.
    template <class Apart>
    void LinkAlongLines(Apart apart) {
        const int n = static_cast<int>(graph.nodes.size());
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                const GridsNode &a = graph.nodes[static_cast<size_t>(i)], &b = graph.nodes[static_cast<size_t>(j)];
                const bool sameX = a.x == b.x, sameY = a.y == b.y;
                if (sameX == sameY) continue;
                const float gap = sameX ? std::fabs(a.y - b.y) : std::fabs(a.x - b.x);
                if (gap > kTownTile + 0.01f || apart(i, j)) continue;
                bool between = false;
                for (int k = 0; k < n && !between; ++k) {
                    const GridsNode& c = graph.nodes[static_cast<size_t>(k)];
                    if (k == i || k == j) continue;
                    if (sameX && c.x == a.x) between = c.y > std::min(a.y, b.y) && c.y < std::max(a.y, b.y);
                    if (sameY && c.y == a.y) between = c.x > std::min(a.x, b.x) && c.x < std::max(a.x, b.x);
                }
                if (!between) Link(i, j);
            }
        }
    }
};

bool IsRoadTile(const std::string& model) { return model == "town_tile_road" || model == "town_tile_cross"; }

}  // namespace

GridsData SampleTownGrids() {
    const TownPlan& plan = SampleTownPlan();
    // The road tiles by cell, and whether each is a crossing.
    std::map<TownCell, std::pair<float, float>> centres;
    std::set<TownCell> crossings;
    for (const TownInstance& in : plan.instances) {
        const TownModelEntry& model = plan.models.at(static_cast<size_t>(in.model - plan.firstModel));
        if (!IsRoadTile(model.name)) continue;
        const TownCell cell = {static_cast<int>(std::floor(in.pos[0] / kTownTile)),
                               static_cast<int>(std::floor(in.pos[1] / kTownTile))};
        centres[cell] = {in.pos[0], in.pos[1]};
        if (model.name == "town_tile_cross") crossings.insert(cell);
    }
    auto isRoad = [&](TownCell c) { return centres.count(c) != 0; };

    // Roads: a node a tile, linked east and north; one lane each way, none
    // west on the one-way stretch. A road's tarmac is 10 metres wide: a
    // second lane of 5 would run along the pavement.
    GridsBuilder road;
    road.road = true;
    road.density = 2;  // the ambient traffic drives every road
    std::map<TownCell, int> roadNode;
    for (const auto& [cell, centre] : centres) roadNode[cell] = road.Node(centre.first, centre.second, 0.0f, 50);
    // The north road between the middle and east roads: traffic runs east.
    float northY = -1.0e9f, middleX = 0.0f, eastX = -1.0e9f;
    for (TownCell c : crossings) {
        northY = std::max(northY, centres[c].second);
        eastX = std::max(eastX, centres[c].first);
    }
    std::vector<float> crossingXs;
    for (TownCell c : crossings) crossingXs.push_back(centres[c].first);
    std::sort(crossingXs.begin(), crossingXs.end());
    crossingXs.erase(std::unique(crossingXs.begin(), crossingXs.end()), crossingXs.end());
    if (crossingXs.size() >= 2) middleX = crossingXs[crossingXs.size() - 2];
    for (const auto& [cell, id] : roadNode) {
        for (TownCell next : {TownCell{cell.first + 1, cell.second}, TownCell{cell.first, cell.second + 1}}) {
            if (!isRoad(next)) continue;
            const auto [x, y] = centres[cell];
            const bool oneWay = next.second == cell.second && y == northY && x >= middleX && x < eastX;
            // SRC is the west or south end: LANESTO runs toward it.
            road.Link(id, roadNode[next], oneWay ? 0 : 1, 1);
        }
    }

    // Pavements: the two sides of a road tile, the four corners of a
    // crossing.
    GridsBuilder ped;
    ped.density = 3;  // room for a few walkers on every pavement link
    std::map<int, TownCell> sideOf;  // nodes on either side of one plain road tile
    const float o = kTownPavementOffset, z = kTownPavementHeight;
    for (const auto& [cell, centre] : centres) {
        const auto [x, y] = centre;
        if (crossings.count(cell) != 0) {
            for (float dx : {-o, o})
                for (float dy : {-o, o}) ped.Node(x + dx, y + dy, z, 30);
            continue;
        }
        const bool alongX = isRoad({cell.first - 1, cell.second}) || isRoad({cell.first + 1, cell.second});
        for (float side : {-o, o}) {
            sideOf[alongX ? ped.Node(x, y + side, z, 30) : ped.Node(x + side, y, z, 30)] = cell;
        }
    }
    // Along each side and across each arm of a crossing, but not across a
    // plain stretch of road.
    ped.LinkAlongLines([&](int a, int b) {
        const auto sa = sideOf.find(a), sb = sideOf.find(b);
        return sa != sideOf.end() && sb != sideOf.end() && sa->second == sb->second;
    });

    // The town square: two rows of three nodes round the trigger, joined
    // to the nearest pavement node.
    for (const TownDatSource& dat : plan.datFiles) {
        for (const DatTriggerGroup& group : dat.dat.groups) {
            for (const DatTrigger& t : group.triggers) {
                if (t.name != kTownSquareTrigger) continue;
                const int pavement = static_cast<int>(ped.graph.nodes.size());
                std::vector<int> square;
                for (float dy : {4.0f, 9.0f})
                    for (float dx : {-8.0f, 0.0f, 8.0f})
                        square.push_back(ped.Node(t.position[0] + dx, t.position[1] + dy, z, 20));
                for (int row = 0; row < 2; ++row) {
                    ped.Link(square[static_cast<size_t>(3 * row)], square[static_cast<size_t>(3 * row + 1)]);
                    ped.Link(square[static_cast<size_t>(3 * row + 1)], square[static_cast<size_t>(3 * row + 2)]);
                }
                for (int col = 0; col < 3; ++col) ped.Link(square[static_cast<size_t>(col)], square[static_cast<size_t>(col + 3)]);
                const GridsNode& top = ped.graph.nodes[static_cast<size_t>(square[4])];
                int nearest = -1;
                float best = 1.0e9f;
                for (int i = 0; i < pavement; ++i) {
                    const GridsNode& n = ped.graph.nodes[static_cast<size_t>(i)];
                    const float d = std::hypot(n.x - top.x, n.y - top.y);
                    if (d < best) best = d, nearest = i;
                }
                if (nearest >= 0) ped.Link(nearest, square[4]);
            }
        }
    }

    GridsData data;
    data.car = std::move(road.graph);
    data.ped = std::move(ped.graph);
    FillGridsCounts(data);
    return data;
}

std::string SampleTownGridsText() { return BuildGridsText(SampleTownGrids()); }

}  // namespace formats

namespace tools {

bool GenerateSampleGrids(DiscBuild& build) {
    const formats::GridsData data = formats::SampleTownGrids();
    const std::string fault = formats::CheckGrids(data);
    if (!fault.empty()) {
        build.Error(std::string(formats::kSampleGridsPath) + ": " + fault);
        return false;
    }
    const std::string text = formats::BuildGridsText(data);
    return build.WriteFile(formats::kSampleGridsPath, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace tools
