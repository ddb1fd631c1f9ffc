#include "writers/formats/SampleTown.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "formats/ColModelFile.h"
#include "formats/PlacementFile.h"
#include "writers/formats/TownTextures.h"

namespace formats {

namespace {

constexpr int kTiles = 12;
constexpr float kWest = -150.0f, kSouth = -550.0f;
constexpr int kRoadColumns[] = {1, 5, 10};
constexpr int kRoadRows[] = {1, 6, 10};
constexpr int kMainStreetRow = 6;
constexpr float kEye = 3.0f;
// The hall lies away from the streets; only its own area sees it.
constexpr std::array<float, 3> kHallCentre{400.0f, -400.0f, 0.0f};
constexpr std::array<float, 4> kQuarterTurn{0.0f, 0.0f, 0.70710677f, 0.70710677f};
constexpr std::array<float, 4> kHalfTurn{0.0f, 0.0f, 1.0f, 0.0f};

float TileX(int i) { return kWest + kTownTile * (static_cast<float>(i) + 0.5f); }
float TileY(int j) { return kSouth + kTownTile * (static_cast<float>(j) + 0.5f); }
bool IsRoadColumn(int i) { return std::find(std::begin(kRoadColumns), std::end(kRoadColumns), i) != std::end(kRoadColumns); }
bool IsRoadRow(int j) { return std::find(std::begin(kRoadRows), std::end(kRoadRows), j) != std::end(kRoadRows); }
bool IsPark(int i, int j) { return i >= 6 && i <= 9 && j >= 7 && j <= 9; }
bool IsEdge(int i, int j) { return i == 0 || j == 0 || i == kTiles - 1 || j == kTiles - 1; }

struct Block {
    const char* colSlot;
    float x0, y0, x1, y1;
};
// The three built blocks between the roads.
const Block kBlocks[] = {
    {"town_blk_a", -100.0f, -500.0f, -25.0f, -400.0f},
    {"town_blk_b", 0.0f, -500.0f, 100.0f, -400.0f},
    {"town_blk_c", -100.0f, -375.0f, -25.0f, -300.0f},
};

class Planner {
public:
    TownPlan plan;

    Planner() {
        Slots();
        Models();
        Ground();
        Buildings();
        Props();
        Hall();
        Tour();
    }

private:
    int Model(const std::string& name, const std::string& txd, float draw, const std::string& colSlot,
              bool animated = false) {
        TownModelEntry e;
        e.name = name;
        e.index = kTownFirstModel + static_cast<int32_t>(plan.models.size());
        e.txd = txd;
        e.drawDistance = draw;
        e.animated = animated;
        e.colSlot = colSlot;
        plan.models.push_back(e);
        m_byName[name] = e.index;
        return e.index;
    }

    void Place(const std::string& model, float x, float y, float z, const std::array<float, 4>& rotation = {0, 0, 0, 1}) {
        TownInstance in;
        in.model = m_byName.at(model);
        in.pos = {x, y, z};
        in.rotation = rotation;
        if (x > 300.0f) {
            in.slot = static_cast<int>(plan.slots.size()) - 1;  // the hall's
        } else {
            const int cx = std::clamp(static_cast<int>(std::floor((x - kWest) / 100.0f)), 0, 2);
            const int cy = std::clamp(static_cast<int>(std::floor((y - kSouth) / 100.0f)), 0, 2);
            in.slot = cy * 3 + cx;
        }
        plan.instances.push_back(in);
    }

    void Slots() {
        // A three-by-three grid of 100-metre cells; each slot's rectangle
        // reaches 50 metres past its cell, so the neighbours of the cell
        // one stands in are placed too.
        for (int cy = 0; cy < 3; ++cy)
            for (int cx = 0; cx < 3; ++cx) {
                const float x0 = kWest + 100.0f * static_cast<float>(cx), y0 = kSouth + 100.0f * static_cast<float>(cy);
                TownSlot s;
                s.name = "town_r" + std::to_string(cy) + "c" + std::to_string(cx);
                s.bounds = {x0 - 50.0f, y0 + 150.0f, x0 + 150.0f, y0 - 50.0f};
                plan.slots.push_back(s);
            }
        TownSlot hall;
        hall.name = "town_hall";
        hall.bounds = {kHallCentre[0] - 40.0f, kHallCentre[1] + 40.0f, kHallCentre[0] + 40.0f, kHallCentre[1] - 40.0f};
        hall.area = kTownInteriorArea;
        plan.slots.push_back(hall);

        plan.colSlots.push_back({"town_common", {kWest - 60.0f, -190.0f, 210.0f, kSouth - 60.0f}, 0});
        for (const Block& b : kBlocks)
            plan.colSlots.push_back({b.colSlot, {b.x0 - 40.0f, b.y1 + 40.0f, b.x1 + 40.0f, b.y0 - 40.0f}, 0});
        plan.colSlots.push_back({"town_inside",
                                 {kHallCentre[0] - 40.0f, kHallCentre[1] + 40.0f, kHallCentre[0] + 40.0f,
                                  kHallCentre[1] - 40.0f},
                                 kTownInteriorArea});
    }

    void Models() {
        for (TownTileKind k : {TownTileKind::Road, TownTileKind::Crossing, TownTileKind::Paving, TownTileKind::Grass,
                               TownTileKind::Pond})
            Model(TownTileModel(k), "town_common", 400.0f, "town_common");
        for (int i = 0; i < kTownPropCount; ++i) {
            const std::string name = kTownProps[i];
            Model(name, "town_common", name == "town_tree" || name == "town_lamp" ? 250.0f : 120.0f, "town_common",
                  name == kTownLetterbox);
        }
        // The figure is animated: it plays the humanoid's idle cycle.
        Model(kTownFolk, "town_common", 120.0f, "town_common", true);
        Model(kTownRoom, "town_inside", 150.0f, "town_inside");
        for (int i = 0; i < kTownFurnitureCount; ++i) Model(kTownFurniture[i], "town_inside", 100.0f, "town_inside");
    }

    void Ground() {
        for (int j = 0; j < kTiles; ++j)
            for (int i = 0; i < kTiles; ++i) {
                const float x = TileX(i), y = TileY(j);
                if (IsRoadColumn(i) && IsRoadRow(j)) Place(TownTileModel(TownTileKind::Crossing), x, y, 0);
                else if (IsRoadColumn(i)) Place(TownTileModel(TownTileKind::Road), x, y, 0);
                else if (IsRoadRow(j)) Place(TownTileModel(TownTileKind::Road), x, y, 0, kQuarterTurn);
                else if (i == 8 && j == 8) Place(TownTileModel(TownTileKind::Pond), x, y, 0);
                else if (IsPark(i, j) || IsEdge(i, j)) Place(TownTileModel(TownTileKind::Grass), x, y, 0);
                else Place(TownTileModel(TownTileKind::Paving), x, y, 0);
            }
    }

    // A building of a block's side; its centre given, its front facing out.
    void AddBuilding(const Block& block, float cx, float cy, float along, float depth, int front, bool mainStreet) {
        const int n = static_cast<int>(plan.buildings.size());
        TownBuildingPlan b;
        b.name = "town_bld" + std::to_string(n);
        const bool sideways = front == 1 || front == 3;
        b.width = sideways ? depth : along;
        b.depth = sideways ? along : depth;
        b.style = (n * 5 + 3) % kTownWallStyles;
        b.storeys = mainStreet ? 3 + (n * 7) % 3 : 2 + (n * 3) % 3;
        b.shop = mainStreet || n % 4 == 1;
        b.gable = !mainStreet && along <= 16.0f && b.storeys <= 3;
        b.front = front;
        b.shutters = (n * 3 + front) % 5 < 2;
        if (b.shop) {
            // Each shop its own trade and keeper, round the lists.
            b.trade = (m_shops * 5 + 1) % kTownTrades;
            b.keeper = (m_shops * 7 + 2) % kTownKeepers;
            ++m_shops;
        }
        plan.buildings.push_back(b);
        Model(b.name, std::string(block.colSlot), 350.0f, block.colSlot);
        Place(b.name, cx, cy, 0.15f);
    }

    void Buildings() {
        const float widths[] = {14.0f, 18.0f, 12.0f, 22.0f, 16.0f, 20.0f, 13.0f};
        const float depths[] = {12.0f, 14.0f, 10.0f, 13.0f, 11.0f};
        int w = 0, d = 0;
        for (const Block& block : kBlocks) {
            // Along the south and north sides, the whole length.
            for (int side : {0, 2}) {
                float x = block.x0 + 1.5f;
                for (;;) {
                    const float width = widths[w % 7];
                    if (x + width > block.x1 - 1.5f) break;
                    ++w;
                    const float depth = depths[d++ % 5] + 2.0f;
                    const float y = side == 0 ? block.y0 + 1.0f + 0.5f * depth : block.y1 - 1.0f - 0.5f * depth;
                    const bool main = (side == 2 && block.y1 == -400.0f) || (side == 0 && block.y0 == -375.0f);
                    AddBuilding(block, x + 0.5f * width, y, width, depth, side, main);
                    x += width + 1.5f;
                }
            }
            // Along the east and west sides, between the corner buildings.
            for (int side : {1, 3}) {
                float y = block.y0 + 19.0f;
                for (;;) {
                    const float width = widths[w % 7];
                    if (y + width > block.y1 - 19.0f) break;
                    ++w;
                    const float depth = depths[d++ % 5];
                    const float x = side == 3 ? block.x0 + 1.0f + 0.5f * depth : block.x1 - 1.0f - 0.5f * depth;
                    AddBuilding(block, x, y + 0.5f * width, width, depth, side, false);
                    y += width + 1.5f;
                }
            }
        }
        // The Gullhouse: the first building on block a's main-street side.
        const Block& a = kBlocks[0];
        for (size_t i = 0; i < plan.buildings.size(); ++i) {
            const TownBuildingPlan& b = plan.buildings[i];
            if (b.front != 2) continue;
            const TownInstance* placed = nullptr;
            for (const TownInstance& p : plan.instances)
                if (p.model == m_byName.at(b.name)) placed = &p;
            if (placed == nullptr || placed->pos[1] < a.y0 || placed->pos[0] > a.x1) continue;
            // The door's bay, as the building's generator lays out its front.
            const int bays = std::max(1, static_cast<int>(std::lround(b.width / 3.2f)));
            const float bay = b.width / static_cast<float>(bays);
            const float along = bay * (static_cast<float>(bays / 2) + 0.5f);
            const float doorX = placed->pos[0] + 0.5f * b.width - along;
            const float face = placed->pos[1] + 0.5f * b.depth;
            m_doorX = doorX;
            plan.doorTrigger = {doorX, face + 2.6f, 0.15f};
            plan.streetReturn = {doorX, face + 4.5f, 0.2f};
            break;
        }
    }

    void Props() {
        const int main = kMainStreetRow;
        // Lamps every other road tile, on alternate pavements (every tile
        // on the main street); trees between. Each placed entity costs
        // memory while its slot is in, so the props are kept sparse.
        for (int j = 0; j < kTiles; ++j)
            for (int i = 0; i < kTiles; ++i) {
                const bool column = IsRoadColumn(i), row = IsRoadRow(j);
                if (column == row) continue;
                const float side = (i / 2 + j / 2) % 2 == 0 ? 1.0f : -1.0f;
                const bool lamp = j == main || (i + j) % 2 == 0;
                if (lamp && column) Place("town_lamp", TileX(i) + 7.6f * side, TileY(j), 0.15f);
                else if (lamp) Place("town_lamp", TileX(i), TileY(j) + 7.6f * side, 0.15f);
                if (row && j == main) {
                    Place("town_tree", TileX(i) + 8.0f, TileY(j) + 10.2f, 0.15f);
                    Place("town_tree", TileX(i) - 8.0f, TileY(j) - 10.2f, 0.15f);
                }
                // Hydrants and bins by the crossings.
                if (column && IsRoadRow(j + 1)) {
                    Place("town_hydrant", TileX(i) + 6.2f, TileY(j) + 9.0f, 0.15f);
                    Place("town_bin", TileX(i) - 6.2f, TileY(j) + 8.0f, 0.15f);
                }
            }
        // Bollards at the corners of the crossings on the main street.
        for (int i : kRoadColumns)
            for (float sx : {-5.6f, 5.6f})
                for (float sy : {-5.6f, 5.6f}) Place("town_bollard", TileX(i) + sx, TileY(main) + sy, 0.15f);
        // Trees along the edges of town and round the park.
        for (int k = 0; k < kTiles; k += 2) {
            if (!IsRoadColumn(k)) {
                Place("town_tree", TileX(k) + 3.0f, TileY(0) - 2.0f, 0.1f);
                Place("town_tree", TileX(k) - 2.0f, TileY(kTiles - 1) + 3.0f, 0.1f);
            }
            if (!IsRoadRow(k)) {
                Place("town_tree", TileX(0) - 1.0f, TileY(k) + 2.5f, 0.1f);
                Place("town_tree", TileX(kTiles - 1) + 2.0f, TileY(k) - 3.0f, 0.1f);
            }
        }
        const float px0 = 0.0f, px1 = 100.0f, py0 = -375.0f, py1 = -300.0f;
        for (int k = 0; k < 6; ++k) {
            const float t = static_cast<float>(k) / 5.0f;
            Place("town_tree", px0 + 8.0f + 84.0f * t, py1 - 7.0f, 0.1f);
            Place("town_tree", px1 - 7.0f, py0 + 10.0f + 55.0f * t, 0.1f);
        }
        // The park's fence along the main street, its gate in the middle,
        // a gap every fourth panel.
        for (int k = 0; k < 40; ++k) {
            if ((k >= 18 && k < 22) || k % 4 == 3) continue;
            Place("town_fence", px0 + 1.25f + 2.5f * static_cast<float>(k), py0 + 1.0f, 0.1f);
        }
        // Benches and bins in the park, facing the pond.
        const float pondX = TileX(8), pondY = TileY(8);
        for (int k = 0; k < 4; ++k) {
            const float dx = k % 2 == 0 ? 0.0f : (k == 1 ? 13.0f : -13.0f);
            const float dy = k % 2 == 0 ? (k == 0 ? -13.0f : 13.0f) : 0.0f;
            const std::array<float, 4> r = dy > 0.0f ? kHalfTurn : (dx != 0.0f ? kQuarterTurn : std::array<float, 4>{0, 0, 0, 1});
            Place("town_bench", pondX + dx, pondY + dy, 0.1f, r);
            Place("town_bin", pondX + dx + (dx == 0.0f ? 1.6f : 0.0f), pondY + dy + (dy == 0.0f ? 1.6f : 0.0f), 0.1f);
        }
        // Benches, letterboxes and townsfolk on the main street.
        for (int k = 0; k < 4; ++k) {
            const float x = TileX(2 + 3 * k) + 4.0f;
            Place("town_bench", x, TileY(main) - 10.5f, 0.15f, kHalfTurn);
        }
        for (int k = 0; k < 3; ++k) Place(kTownLetterbox, TileX(3 + 3 * k) - 4.0f, TileY(main) + 9.0f, 0.15f);
        // A finger post at a corner of every crossing; planters along the
        // main street's north pavement.
        for (int j : kRoadRows)
            for (int i : kRoadColumns) Place("town_signpost", TileX(i) - 6.4f, TileY(j) - 6.4f, 0.15f);
        for (int k = 0; k < 4; ++k) Place("town_planter", TileX(2 + 3 * k) - 2.0f, TileY(main) + 10.6f, 0.15f);
        // The figures stand upright facing north, across the street.
        Place(kTownFolk, kTownStart[0] + 6.0f, TileY(main) - 9.0f, 0.16f);
        Place(kTownFolk, m_doorX + 3.0f, TileY(main) - 8.5f, 0.16f);
    }

    void Hall() {
        const float x = kHallCentre[0], y = kHallCentre[1];
        Place(kTownRoom, x, y, 0.0f);
        Place("town_counter", x + 5.0f, y + 4.0f, 0.0f);
        for (int k = 0; k < 3; ++k) {
            const float tx = x - 6.0f + 6.0f * static_cast<float>(k);
            Place("town_table", tx, y + 0.5f, 0.0f);
            Place("town_chair", tx - 1.1f, y + 0.5f, 0.0f, kQuarterTurn);
            Place("town_chair", tx + 1.1f, y + 0.5f, 0.0f, kQuarterTurn);
        }
        for (int k = 0; k < 3; ++k) Place("town_shelf", x - 7.0f + 3.0f * static_cast<float>(k), y + 5.5f, 0.0f);
        // The door is in the south wall, x in [-2, 0] of the hall.
        plan.hallArrival = {x - 1.0f, y - 3.5f, 0.1f};
        plan.hallExit = {x - 1.0f, y - 5.4f, 0.1f};
    }

    void Tour() {
        // Round the town on its roads: down the west road, along the south
        // road, up the east road, back along the north road, down the middle
        // road to the main street, west along it to the Gullhouse's door.
        const float w = TileX(kRoadColumns[0]), m = TileX(kRoadColumns[1]), e = TileX(kRoadColumns[2]);
        const float s = TileY(kRoadRows[0]), c = TileY(kRoadRows[1]), n = TileY(kRoadRows[2]);
        const std::vector<std::array<float, 2>> corners = {{w, n}, {w, s}, {e, s}, {e, n}, {m, n}, {m, c}, {m_doorX, c}};
        for (size_t k = 0; k + 1 < corners.size(); ++k) {
            const auto& a = corners[k];
            const auto& b = corners[k + 1];
            const float len = std::hypot(b[0] - a[0], b[1] - a[1]);
            const int steps = std::max(1, static_cast<int>(std::lround(len / 25.0f)));
            for (int t = 0; t < steps; ++t) {
                const float f = static_cast<float>(t) / static_cast<float>(steps);
                plan.tour.push_back({a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, kEye});
            }
        }
        plan.tour.push_back({m_doorX, c, kEye});
        plan.tour.push_back({plan.doorTrigger[0], plan.doorTrigger[1], kEye});
    }

    std::map<std::string, int> m_byName;
    float m_doorX = 0.0f;
    int m_shops = 0;
};

struct BuiltModels {
    std::vector<TownModel> models;  // in plan order
};

const BuiltModels& Built() {
    static const BuiltModels built = [] {
        BuiltModels b;
        const TownPlan& plan = SampleTownPlan();
        size_t building = 0;
        for (const TownModelEntry& e : plan.models) {
            if (e.name.rfind("town_tile_", 0) == 0) {
                for (TownTileKind k : {TownTileKind::Road, TownTileKind::Crossing, TownTileKind::Paving,
                                       TownTileKind::Grass, TownTileKind::Pond})
                    if (e.name == TownTileModel(k)) b.models.push_back(BuildTownTile(k));
            } else if (e.name.rfind("town_bld", 0) == 0) {
                b.models.push_back(BuildTownBuilding(plan.buildings[building++]));
            } else {
                b.models.push_back(BuildTownProp(e.name));
            }
        }
        return b;
    }();
    return built;
}

}  // namespace

const TownPlan& SampleTownPlan() {
    static const TownPlan plan = Planner().plan;
    return plan;
}

const TownModelEntry* FindTownModel(const std::string& name) {
    for (const TownModelEntry& e : SampleTownPlan().models)
        if (e.name == name) return &e;
    return nullptr;
}

std::vector<NamedBytes> SampleTownArchiveMembers() {
    const TownPlan& plan = SampleTownPlan();
    const BuiltModels& built = Built();
    std::vector<NamedBytes> members;
    // Each dictionary, then the models that use it.
    std::vector<std::string> txds;
    for (const TownModelEntry& e : plan.models)
        if (std::find(txds.begin(), txds.end(), e.txd) == txds.end()) txds.push_back(e.txd);
    for (const std::string& txd : txds) {
        // The dictionary holds what its models use, no more.
        std::vector<std::string> textures;
        for (size_t i = 0; i < plan.models.size(); ++i) {
            if (plan.models[i].txd != txd) continue;
            for (const std::string& t : TownModelTextures(built.models[i]))
                if (std::find(textures.begin(), textures.end(), t) == textures.end()) textures.push_back(t);
        }
        members.push_back({txd + ".txd", TownDictionary(textures)});
        for (size_t i = 0; i < plan.models.size(); ++i)
            if (plan.models[i].txd == txd) members.push_back({plan.models[i].name + ".dff", WriteModel({built.models[i].clump})});
    }
    for (auto& [name, bytes] : SampleTownCollisionFiles()) members.push_back({name + ".col", std::move(bytes)});
    for (size_t s = 0; s < plan.slots.size(); ++s) {
        std::vector<PlacedObject> placed;
        for (const TownInstance& in : plan.instances) {
            if (in.slot != static_cast<int>(s)) continue;
            PlacedObject o;
            o.model = in.model;
            o.area = static_cast<float>(plan.slots[s].area);
            for (int k = 0; k < 3; ++k) o.pos[k] = in.pos[static_cast<size_t>(k)];
            for (int k = 0; k < 4; ++k) o.rotation[k] = in.rotation[static_cast<size_t>(k)];
            placed.push_back(o);
        }
        PlacementBuilder b;
        if (!placed.empty()) b.Instances(placed);
        members.push_back({plan.slots[s].name + ".ipb", b.Build()});
    }
    return members;
}

std::vector<uint8_t> SampleTownModelInfo() {
    const int32_t noUv[3] = {0, 0, 0};
    std::vector<Fields> objects, props;
    int32_t first = -1, last = -1, firstProp = -1, lastProp = -1;
    for (const TownModelEntry& e : SampleTownPlan().models) {
        if (e.animated) {
            props.push_back(PAnimEntry(e.index, e.name, e.txd, "locker", "null", 0, 0, 1));
            if (firstProp < 0) firstProp = e.index;
            lastProp = e.index;
            continue;
        }
        objects.push_back(ObjectEntry(1, e.index, e.name, e.txd, e.drawDistance, 0x2 | 0x80, 255, noUv));
        if (first < 0) first = e.index;
        last = e.index;
    }
    ModelInfoMember member;
    member.Record(formats::modelinfo::kObjects, objects, first, last);
    if (!props.empty()) member.Record(formats::modelinfo::kPropAnims, props, firstProp, lastProp);
    return member.Build();
}

std::vector<IplSlotRecord> SampleTownIplRecords() {
    std::vector<IplSlotRecord> records;
    for (const TownSlot& s : SampleTownPlan().slots) {
        IplSlotRecord r;
        r.name = s.name;
        for (size_t k = 0; k < 4; ++k) r.bounds[k] = s.bounds[k];
        r.area = s.area;
        records.push_back(r);
    }
    return records;
}

int SampleTownBuildingsInSlot(int slot) {
    // Models without an object-data record and not animated are placed
    // as buildings.
    const std::vector<std::string>& objects = SampleTownObjectModels();
    const TownPlan& plan = SampleTownPlan();
    int n = 0;
    for (const TownInstance& in : plan.instances) {
        if (in.slot != slot) continue;
        const TownModelEntry& e = plan.models[static_cast<size_t>(in.model - kTownFirstModel)];
        const bool dummy = std::find(objects.begin(), objects.end(), e.name) != objects.end();
        if (!dummy && !e.animated) ++n;
    }
    return n;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleTownCollisionFiles() {
    const TownPlan& plan = SampleTownPlan();
    const BuiltModels& built = Built();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const TownColSlot& slot : plan.colSlots) {
        ColFileBuilder file;
        for (size_t i = 0; i < plan.models.size(); ++i)
            if (plan.models[i].colSlot == slot.name) file.Add(built.models[i].collision, {ColTag::Col3, 4, 1});
        files.emplace_back(slot.name, file.Build());
    }
    return files;
}

DatFile SampleTownDat() {
    const TownPlan& plan = SampleTownPlan();
    DatFile dat;
    DatTriggerGroup door;
    door.perimeter = BoxPerimeter(2.0f, 1.5f, 6.0f, 1.0f);
    DatTrigger in;
    in.name = kTownDoorIn;
    in.position = plan.doorTrigger;
    door.triggers = {in};
    dat.groups.push_back(door);

    DatTriggerGroup hallDoor;
    hallDoor.perimeter = BoxPerimeter(1.0f, 0.5f, 3.0f, 1.0f);
    DatTrigger out;
    out.name = kTownDoorOut;
    out.area = kTownInteriorArea;
    out.position = plan.hallExit;
    hallDoor.triggers = {out};
    dat.groups.push_back(hallDoor);

    // The square in front of the Gullhouse, where townsfolk gather.
    DatTriggerGroup square;
    square.perimeter.height = 8.0f;
    square.perimeter.depth = 1.0f;
    square.perimeter.corners = {{-20.0f, -6.0f}, {20.0f, -6.0f}, {24.0f, 6.0f}, {0.0f, 12.0f}, {-24.0f, 6.0f}};
    DatTrigger sq;
    sq.name = "TownSquare";
    sq.position = {plan.doorTrigger[0], -387.5f, 0.0f};
    sq.population = true;
    square.triggers = {sq};
    dat.groups.push_back(square);

    auto point = [](const std::array<float, 3>& p, float yaw, const std::string& label) {
        DatPoint d;
        d.position = p;
        d.yaw = yaw;
        d.label = label;
        return d;
    };
    DatPointList tour{kTownTourList, 0, {}};
    for (size_t k = 0; k < plan.tour.size(); ++k) tour.points.push_back(point(plan.tour[k], 0.0f, "Tour" + std::to_string(k)));
    DatPointList inside{kTownDoorIn, kTownInteriorArea, {point(plan.hallArrival, 0.0f, "HallArrive")}};
    DatPointList outside{kTownDoorOut, 0, {point(plan.streetReturn, 0.0f, "StreetReturn")}};
    DatPointList start{"TownStart", 0, {point(kTownStart, 270.0f, "MainStreet")}};
    dat.pointLists = {tour, inside, outside, start};
    return dat;
}

std::vector<std::pair<std::string, std::string>> SampleTownDatFiles() {
    DatFile pond;
    DatTriggerGroup water;
    water.perimeter = BoxPerimeter(6.0f, 6.0f, 0.4f, 1.5f);
    DatTrigger t;
    t.name = "TownPond";
    t.position = {TileX(8), TileY(8), -0.4f};
    water.triggers = {t};
    pond.groups.push_back(water);
    return {{kTownDatFile, BuildDatText(SampleTownDat())}, {"TownPond.dat", BuildDatText(pond)}};
}

const std::vector<std::string>& SampleTownObjectModels() {
    static const std::vector<std::string> models = {"town_bench", "town_bin", "town_hydrant", "town_fence",
                                                    "town_bollard"};
    return models;
}

TownStats SampleTownStats() {
    const TownPlan& plan = SampleTownPlan();
    const BuiltModels& built = Built();
    TownStats s;
    s.instances = plan.instances.size();
    s.buildings = plan.buildings.size();
    s.models = plan.models.size();
    for (const TownInstance& in : plan.instances) s.triangles += built.models[size_t(in.model - kTownFirstModel)].triangles;
    return s;
}

}  // namespace formats
