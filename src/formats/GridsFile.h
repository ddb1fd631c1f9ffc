#pragma once
// The path graphs' file "CONFIG/GRIDS.dat", a text archive: four counts and
// three ignored ones, then the pavement graph ("PEDGRID") and the road graph
// ("CARGRID"), each a block of node blocks and link blocks. Node and link
// ids inside a block count from 0 within that graph.
//
// The reader takes what the archive holds as it stands (a missing value
// reads 0); CheckGrids then tells whether the graphs can be used at all,
// naming the first record at fault. The writer writes what the reader
// takes.
#include <cstdint>
#include <string>
#include <vector>

class Archive;

namespace formats {

constexpr const char* kGridsFile = "GRIDS.dat";
constexpr const char* kGridsFolder = "CONFIG/";

// What the tables that hold the graphs can take.
constexpr int kGridsMaxNodes = 1750;
constexpr int kGridsMaxLinkEntries = 3750;
constexpr int kGridsMaxRoadLinks = 550;
constexpr int kGridsMaxNodeLinks = 15;

namespace grids {
inline constexpr const char* kNumCarNodes = "NCARGRIDNODES";
// These three end in a blank: the value must follow a blank, not a tab.
inline constexpr const char* kNumPedNodes = "NPEDGRIDNODES ";
inline constexpr const char* kNumCarLinks = "NCARGRIDLINKS ";
inline constexpr const char* kNumPedLinks = "NPEDGRIDLINKS ";
inline constexpr const char* kNumAvoidanceGrids = "NPEDCOLLISIONAVOIDANCEGRIDS";
inline constexpr const char* kNumLinksInSectors = "NGRIDLINKSINSECTORS";
inline constexpr const char* kNumSectorKeys = "NSECTORGRIDLINKKEYS";
inline constexpr const char* kPedGrid = "PEDGRID";
inline constexpr const char* kCarGrid = "CARGRID";
inline constexpr const char* kPedNodeCount = "NSIDEWALKNODES";
inline constexpr const char* kPedLinkCount = "NSIDEWALKLINKS";
inline constexpr const char* kCarNodeCount = "NROADNODES";
inline constexpr const char* kCarLinkCount = "NROADLINKS";
inline constexpr const char* kNodeId = "NODEID";
inline constexpr const char* kNode = "NODE";
inline constexpr const char* kLinkId = "LINKID";
inline constexpr const char* kLink = "LINK";
inline constexpr const char* kPosition = "Position";
inline constexpr const char* kNumLinks = "NLINKS";
inline constexpr const char* kWidth = "WIDTH";
inline constexpr const char* kOnDeadEnd = "ONDEADEND";
inline constexpr const char* kSwitchedOff = "SWITCHEDOFF";
inline constexpr const char* kBetweenLevels = "BETWEENLEVELS";
inline constexpr const char* kWaterNode = "WATERNODE";
inline constexpr const char* kUnderBridge = "UNDERBRIDGE";
inline constexpr const char* kSpeed = "SPEED";
inline constexpr const char* kDensity = "DENSITY";
inline constexpr const char* kDist = "Dist";
inline constexpr const char* kDest = "DEST";
inline constexpr const char* kSrc = "SRC";
inline constexpr const char* kLanesTo = "LANESTO";
inline constexpr const char* kLanesFrom = "LANESFRO";
}  // namespace grids

struct GridsNode {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t numLinks = 0;         // "NLINKS" as written
    std::vector<int32_t> links;   // the ids (within the graph) of the links meeting here
    int32_t width = 0;            // tenths of a unit
    int32_t onDeadEnd = 0, switchedOff = 0, betweenLevels = 0, waterNode = 0, underBridge = 0;
    int32_t speed = 0, density = 0;
};

struct GridsLink {
    int32_t id = 0;  // "LINKID" before the block
    float dist = 0.0f;
    int32_t dest = 0, src = 0;                            // node ids within the graph
    int32_t lanesTo = 0, lanesFrom = 0, width = 0;        // road graph only
};

struct GridsGraph {
    bool present = false;  // its block was there
    int32_t nodeCount = 0, linkCount = 0;  // the block's own counts
    std::vector<GridsNode> nodes;
    std::vector<GridsLink> links;
};

struct GridsData {
    int32_t numCarNodes = 0, numPedNodes = 0, numCarLinks = 0, numPedLinks = 0;
    int32_t numAvoidanceGrids = 0, numLinksInSectors = 0, numSectorKeys = 0;
    GridsGraph ped, car;
};

// Reads the whole file through the archive. A node count above the table's
// capacity reads no more node blocks than the table holds and a link count
// no more than its entries could name; CheckGrids refuses both.
void ReadGrids(Archive& archive, GridsData& out);

// Empty when the graphs can be loaded; otherwise what is wrong, naming the
// record ("road node 3: ...", "pavement link 7: ...").
std::string CheckGrids(const GridsData& data);

// The file's text.
std::string BuildGridsText(const GridsData& data);

// The counts of a graph's header taken from its graphs (nodes and links of
// each); the writer's users call it before BuildGridsText.
void FillGridsCounts(GridsData& data);

}  // namespace formats
