#pragma once
// Builds the box tree over a model's triangles in the form the collision
// file stores: a chunk of the tag, the tree's corners, the node count and
// 12-byte quantised nodes (flags, counts, lower and upper plane bytes, two
// big-endian 16-bit children). Each node's planes are bytes relative to the
// box its parent gives it; boxes are rounded outward, so a child's box
// always holds its triangles.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace formats {

// The tag of the tree chunk that follows a model's triangles, and the size
// of one of its nodes.
inline constexpr uint32_t kColTreeTag = 0x33CB5DEF;
inline constexpr size_t kColTreeNodeSize = 12;
// Node references keep the side in bit 15, so a tree has no more nodes.
inline constexpr int kColTreeMaxNodes = 0x8000;

// One node: bits 0-5 of flags give each plane (lower x, y, z, then upper)
// to child 0 when set; bits 6 and 7 mark child 0 or 1 a leaf, whose
// triangle count is the low or high nibble of counts. A child is a node
// index or a leaf's first triangle.
struct ColTreeNode {
    uint8_t flags = 0;
    uint8_t counts = 0;
    uint8_t lower[3] = {};
    uint8_t upper[3] = {};
    uint16_t child[2] = {};
};

// Node i of a block that holds at least i + 1 nodes.
ColTreeNode ReadColTreeNode(const uint8_t* block, size_t i);
void WriteColTreeNode(std::vector<uint8_t>& out, const ColTreeNode& node);

struct ColTreeTriangle {
    std::array<float, 3> v[3];
};

struct ColTree {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
    int32_t numNodes = 0;
    std::vector<uint8_t> nodes;  // numNodes * 12 bytes
    // The triangle order the leaves refer to: order[i] is the caller's index
    // of the tree's triangle i. The model's triangles must be written in
    // this order.
    std::vector<uint32_t> order;
};

// Up to maxLeaf (1 to 15) triangles per leaf. False for no triangles or
// more than 65,535 of them.
bool BuildColTree(const std::vector<ColTreeTriangle>& triangles, ColTree& out, int maxLeaf = 4);

// The whole chunk as the file stores it: tag, min (x, y, z, 0), max, count,
// nodes.
std::vector<uint8_t> WriteColTreeChunk(const ColTree& tree);

}  // namespace formats
