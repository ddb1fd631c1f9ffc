/*
 * Reads, checks and writes the text archive that holds the pavement and road graphs. Data passes
 * through small adapters that each wrap a reference to one node, link or graph and hand its fields
 * to the archive by key; the graph adapter nests the other two. Reading stores counts as found and
 * judges nothing, while checking afterwards compares header, block counts and records and returns
 * the first fault as text. Before writing, the counts must be brought into line with the vectors,
 * because the header and the nodes' link counts are written from stored fields.
 */
#include "formats/GridsFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "base/Archive.h"
#include "base/Vector.h"
#include "formats/ArchiveWriters.h"
#include "base/TextFileArchive.h"

namespace formats {

namespace {

// Bounds on the blocks read, so that a count of two thousand million reads
// no more than the check needs to refuse it.
constexpr int kGridsNodeReadLimit = kGridsMaxNodes + 1;
// A link takes two entries, one at each end, so 3750 entries hold 1875 links and reading stops at
// 1876.
constexpr int kGridsLinkReadLimit = kGridsMaxLinkEntries / 2 + 1;

// Holds a reference, so the node must outlive the adapter. Both directions use the same keys in
// the same order.
class GridsNodeReader : public IArchivable {
public:
    explicit GridsNodeReader(GridsNode& node) : m_node(node) {}
    void ReadFromArchive(Archive& a) override {
        CVector p(0.0f, 0.0f, 0.0f);
        a.Read(&p, grids::kPosition);
        m_node.x = p.x;
        m_node.y = p.y;
        m_node.z = p.z;
        // The count is kept as read, even when out of range, so that CheckGridsGraph can name it.
        a.Read(&m_node.numLinks, grids::kNumLinks);
        // A count the node cannot hold reads no ids; the check refuses it.
        const int n = m_node.numLinks >= 0 && m_node.numLinks <= kGridsMaxNodeLinks ? m_node.numLinks : 0;
        // The same key is read once per id. Ids are appended, so the node must arrive with an
        // empty list, as the fresh one in GridsGraphReader does.
        for (int i = 0; i < n; ++i) {
            int id = 0;
            a.Read(&id, grids::kLinkId);
            m_node.links.push_back(id);
        }
        a.Read(&m_node.width, grids::kWidth);
        a.Read(&m_node.onDeadEnd, grids::kOnDeadEnd);
        a.Read(&m_node.switchedOff, grids::kSwitchedOff);
        a.Read(&m_node.betweenLevels, grids::kBetweenLevels);
        a.Read(&m_node.waterNode, grids::kWaterNode);
        a.Read(&m_node.underBridge, grids::kUnderBridge);
        a.Read(&m_node.speed, grids::kSpeed);
        a.Read(&m_node.density, grids::kDensity);
    }
    void WriteToArchive(Archive& a) const override {
        a.Write(CVector(m_node.x, m_node.y, m_node.z), grids::kPosition);
        // This is the stored count, not the size of the list. If the two differ, the reader takes
        // the wrong number of ids; FillGridsCounts makes them equal.
        a.Write(static_cast<int>(m_node.numLinks), grids::kNumLinks);
        for (int id : m_node.links) a.Write(id, grids::kLinkId);
        a.Write(static_cast<int>(m_node.width), grids::kWidth);
        a.Write(static_cast<int>(m_node.onDeadEnd), grids::kOnDeadEnd);
        a.Write(static_cast<int>(m_node.switchedOff), grids::kSwitchedOff);
        a.Write(static_cast<int>(m_node.betweenLevels), grids::kBetweenLevels);
        a.Write(static_cast<int>(m_node.waterNode), grids::kWaterNode);
        a.Write(static_cast<int>(m_node.underBridge), grids::kUnderBridge);
        a.Write(static_cast<int>(m_node.speed), grids::kSpeed);
        a.Write(static_cast<int>(m_node.density), grids::kDensity);
    }

private:
    GridsNode& m_node;
};

// The link's id stands before its block, so GridsGraphReader handles it and this adapter leaves it
// alone.
class GridsLinkReader : public IArchivable {
public:
    GridsLinkReader(GridsLink& link, bool road) : m_link(link), m_bRoad(road) {}
    void ReadFromArchive(Archive& a) override {
        a.Read(&m_link.dist, grids::kDist);
        a.Read(&m_link.dest, grids::kDest);
        a.Read(&m_link.src, grids::kSrc);
        // Pavement links have no lanes or width in the file; the three fields keep their 0.
        if (!m_bRoad) return;
        a.Read(&m_link.lanesTo, grids::kLanesTo);
        a.Read(&m_link.lanesFrom, grids::kLanesFrom);
        a.Read(&m_link.width, grids::kWidth);
    }
    void WriteToArchive(Archive& a) const override {
        a.Write(m_link.dist, grids::kDist);
        a.Write(static_cast<int>(m_link.dest), grids::kDest);
        a.Write(static_cast<int>(m_link.src), grids::kSrc);
        if (!m_bRoad) return;
        a.Write(static_cast<int>(m_link.lanesTo), grids::kLanesTo);
        a.Write(static_cast<int>(m_link.lanesFrom), grids::kLanesFrom);
        a.Write(static_cast<int>(m_link.width), grids::kWidth);
    }

private:
    GridsLink& m_link;
    bool m_bRoad;
};

// The road flag picks the count keys and is passed on to the link adapter; nodes have the same
// layout in both graphs.
class GridsGraphReader : public IArchivable {
public:
    GridsGraphReader(GridsGraph& graph, bool road) : m_graph(graph), m_bRoad(road) {}
    void ReadFromArchive(Archive& a) override {
        m_graph.present = true;
        a.Read(&m_graph.nodeCount, m_bRoad ? grids::kCarNodeCount : grids::kPedNodeCount);
        // The stored count stays as read and just the loop is bounded: 2000000000 reads at most
        // 1751 blocks. A negative count runs the loop zero times.
        const int nodes = std::min(m_graph.nodeCount, kGridsNodeReadLimit);
        for (int i = 0; i < nodes; ++i) {
            int ignored = 0;
            // The node's id is read to step past it and then dropped. A node is known by its place
            // in the vector, so blocks must come in id order.
            a.Read(&ignored, grids::kNodeId);
            GridsNode node;
            GridsNodeReader reader(node);
            // A block that fails to read is not stored, which leaves the vector shorter than the
            // count. With 10 nodes counted and blocks for the first 7, CheckGridsGraph reports
            // node 7.
            if (a.Read(&reader, grids::kNode)) m_graph.nodes.push_back(std::move(node));
        }
        a.Read(&m_graph.linkCount, m_bRoad ? grids::kCarLinkCount : grids::kPedLinkCount);
        const int links = std::min(m_graph.linkCount, kGridsLinkReadLimit);
        for (int i = 0; i < links; ++i) {
            GridsLink link;
            // Unlike a node's, this id is kept, so link blocks may stand in any order.
            a.Read(&link.id, grids::kLinkId);
            GridsLinkReader reader(link, m_bRoad);
            if (a.Read(&reader, grids::kLink)) m_graph.links.push_back(link);
        }
    }
    void WriteToArchive(Archive& a) const override {
        // Counts come from the vectors here, so they match the blocks that follow even when the
        // stored counts are stale.
        a.Write(static_cast<int>(m_graph.nodes.size()), m_bRoad ? grids::kCarNodeCount : grids::kPedNodeCount);
        for (size_t i = 0; i < m_graph.nodes.size(); ++i) {
            a.Write(static_cast<int>(i), grids::kNodeId);
            GridsNode node = m_graph.nodes[i];
            a.Write(GridsNodeReader(node), grids::kNode);
        }
        a.Write(static_cast<int>(m_graph.links.size()), m_bRoad ? grids::kCarLinkCount : grids::kPedLinkCount);
        for (const GridsLink& l : m_graph.links) {
            a.Write(static_cast<int>(l.id), grids::kLinkId);
            // The adapter takes a mutable reference because it also reads; a copy serves it, as
            // the loop's link is const.
            GridsLink link = l;
            a.Write(GridsLinkReader(link, m_bRoad), grids::kLink);
        }
    }

private:
    GridsGraph& m_graph;
    bool m_bRoad;
};

// Messages by format, so that no literal is added to a string.
[[gnu::format(printf, 1, 2)]] std::string GridsSay(const char* format, ...) {
    // Longer messages are cut to 255 characters.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The checks build on each other: once the counts match the vectors, ids below those counts can be
// used as indexes. The header counts must already be known not to be negative, as they size
// vectors here; CheckGrids sees to that first.
std::string CheckGridsGraph(const GridsGraph& g, bool road, int headerNodes, int headerLinks) {
    const char* graphName = road ? "the road graph" : "the pavement graph";
    const char* nodeName = road ? "road node" : "pavement node";
    const char* linkName = road ? "road link" : "pavement link";
    // A graph may be left out altogether, provided the header counts nothing for it.
    if (!g.present) {
        if (headerNodes == 0 && headerLinks == 0) return {};
        return GridsSay("no %s block for %s the header counts", road ? grids::kCarGrid : grids::kPedGrid, graphName);
    }
    if (g.nodeCount != headerNodes || g.linkCount != headerLinks) {
        return GridsSay("%s counts %d nodes and %d links, the header %d and %d", graphName, g.nodeCount, g.linkCount,
                        headerNodes, headerLinks);
    }
    if (static_cast<int>(g.nodes.size()) != g.nodeCount) {
        return GridsSay("%s %d: block missing or cut short", nodeName, static_cast<int>(g.nodes.size()));
    }
    if (static_cast<int>(g.links.size()) != g.linkCount) {
        return GridsSay("%s block %d: missing or cut short", linkName, static_cast<int>(g.links.size()));
    }
    // Which nodes list each link, to see that a link is listed by its two
    // ends and by nothing else.
    std::vector<std::vector<int>> listedBy(static_cast<size_t>(g.linkCount));
    // Nodes are visited in rising order, so each link's list comes out sorted, with a node that
    // lists the link twice appearing twice.
    for (int n = 0; n < g.nodeCount; ++n) {
        const GridsNode& node = g.nodes[static_cast<size_t>(n)];
        if (node.numLinks < 0 || node.numLinks > kGridsMaxNodeLinks) {
            return GridsSay("%s %d: %d links, not 0 to %d", nodeName, n, node.numLinks, kGridsMaxNodeLinks);
        }
        for (int id : node.links) {
            if (id < 0 || id >= g.linkCount) {
                return GridsSay("%s %d: lists link %d, not one of the %d links", nodeName, n, id, g.linkCount);
            }
            listedBy[static_cast<size_t>(id)].push_back(n);
        }
    }
    // With every link listed by exactly its two ends, the entries number
    // twice the links, as the tables' layout needs.
    std::vector<bool> seen(static_cast<size_t>(g.linkCount), false);
    // There are as many links as ids, so distinct ids within range also mean that no id is left
    // out.
    for (const GridsLink& l : g.links) {
        if (l.id < 0 || l.id >= g.linkCount) {
            return GridsSay("%s %d: id outside 0 to %d", linkName, l.id, g.linkCount - 1);
        }
        if (seen[static_cast<size_t>(l.id)]) return GridsSay("%s %d: given twice", linkName, l.id);
        seen[static_cast<size_t>(l.id)] = true;
        // A link from a node to itself is refused too, since it could not be listed by two
        // different nodes.
        if (l.dest < 0 || l.dest >= g.nodeCount || l.src < 0 || l.src >= g.nodeCount || l.dest == l.src) {
            return GridsSay("%s %d: ends %d and %d are not two nodes of the graph", linkName, l.id, l.src, l.dest);
        }
        // Put in rising order to match the lists built above. Link 5 from node 8 to node 3 needs
        // exactly {3, 8}; {3}, {3, 3, 8} and {3, 4, 8} all fail.
        std::vector<int> ends = {std::min(l.dest, l.src), std::max(l.dest, l.src)};
        if (listedBy[static_cast<size_t>(l.id)] != ends) {
            return GridsSay("%s %d: not listed by exactly its two end nodes", linkName, l.id);
        }
        if (road && (l.lanesTo < 0 || l.lanesTo > 7 || l.lanesFrom < 0 || l.lanesFrom > 7)) {
            return GridsSay("%s %d: lane counts outside 0 to 7", linkName, l.id);
        }
    }
    return {};
}

}  // namespace

void ReadGrids(Archive& archive, GridsData& out) {
    // The graph adapters append to their vectors, so anything left from an earlier read would mix
    // with the new records.
    out = GridsData();
    archive.Read(&out.numCarNodes, grids::kNumCarNodes);
    archive.Read(&out.numPedNodes, grids::kNumPedNodes);
    archive.Read(&out.numCarLinks, grids::kNumCarLinks);
    archive.Read(&out.numPedLinks, grids::kNumPedLinks);
    archive.Read(&out.numAvoidanceGrids, grids::kNumAvoidanceGrids);
    archive.Read(&out.numLinksInSectors, grids::kNumLinksInSectors);
    archive.Read(&out.numSectorKeys, grids::kNumSectorKeys);
    // The results of the two block reads are not looked at here; a block that was not found shows
    // as a graph that is not present.
    GridsGraphReader ped(out.ped, false);
    archive.Read(&ped, grids::kPedGrid);
    GridsGraphReader car(out.car, true);
    archive.Read(&car, grids::kCarGrid);
}

std::string CheckGrids(const GridsData& d) {
    if (d.numCarNodes < 0 || d.numPedNodes < 0 || d.numCarLinks < 0 || d.numPedLinks < 0) {
        return "a negative count in the header";
    }
    // Both graphs share one node limit. The sum is made in 64 bits because two large 32-bit
    // counts, such as 2000000000 each, would overflow an int.
    if (static_cast<int64_t>(d.numCarNodes) + d.numPedNodes > kGridsMaxNodes) {
        return GridsSay("the header counts %lld nodes, more than %d",
                        static_cast<long long>(d.numCarNodes) + d.numPedNodes, kGridsMaxNodes);
    }
    if (d.numCarLinks > kGridsMaxRoadLinks) {
        return GridsSay("the header counts %d road links, more than %d", d.numCarLinks, kGridsMaxRoadLinks);
    }
    // The limit is in entries, two per link, but the message speaks of links: 1875 make 3750
    // entries and pass, 1876 make 3752 and are refused.
    if (2 * (static_cast<int64_t>(d.numCarLinks) + d.numPedLinks) > kGridsMaxLinkEntries) {
        return GridsSay("the header counts %lld links, more than %d",
                        static_cast<long long>(d.numCarLinks) + d.numPedLinks, kGridsMaxLinkEntries / 2);
    }
    // The pavement graph goes first, and a fault there hides any in the road graph until it is
    // mended.
    std::string fault = CheckGridsGraph(d.ped, false, d.numPedNodes, d.numPedLinks);
    if (fault.empty()) fault = CheckGridsGraph(d.car, true, d.numCarNodes, d.numCarLinks);
    return fault;
}

void FillGridsCounts(GridsData& d) {
    for (GridsGraph* g : {&d.ped, &d.car}) {
        // Set even for an empty graph, because BuildGridsText writes both blocks regardless.
        g->present = true;
        g->nodeCount = static_cast<int32_t>(g->nodes.size());
        g->linkCount = static_cast<int32_t>(g->links.size());
        for (GridsNode& n : g->nodes) n.numLinks = static_cast<int32_t>(n.links.size());
    }
    // Copied after the loop, which has just set the graphs' counts. The three ignored header
    // counts are left as they are.
    d.numCarNodes = d.car.nodeCount;
    d.numPedNodes = d.ped.nodeCount;
    d.numCarLinks = d.car.linkCount;
    d.numPedLinks = d.ped.linkCount;
}

std::string BuildGridsText(const GridsData& d) {
    TextArchiveWriter w;
    TextFileArchive& a = w.Archive();
    a.Write(static_cast<int>(d.numCarNodes), grids::kNumCarNodes);
    a.Write(static_cast<int>(d.numPedNodes), grids::kNumPedNodes);
    a.Write(static_cast<int>(d.numCarLinks), grids::kNumCarLinks);
    a.Write(static_cast<int>(d.numPedLinks), grids::kNumPedLinks);
    a.Write(static_cast<int>(d.numAvoidanceGrids), grids::kNumAvoidanceGrids);
    a.Write(static_cast<int>(d.numLinksInSectors), grids::kNumLinksInSectors);
    a.Write(static_cast<int>(d.numSectorKeys), grids::kNumSectorKeys);
    // Copies again, because the graph adapter needs mutable references and the data is const.
    GridsGraph ped = d.ped, car = d.car;
    a.Write(GridsGraphReader(ped, false), grids::kPedGrid);
    a.Write(GridsGraphReader(car, true), grids::kCarGrid);
    return w.Text();
}

}  // namespace formats
