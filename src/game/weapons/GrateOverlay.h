#pragma once
// The grate overlay: the black mask framing a shot that looks out through
// a vent, grate or slotted hatch of the prop the player uses. A square
// black plate in front of a socket with 3, 5 or 7 horizontal slots whose
// edges fade out, and a black box of four walls behind it.
#include <cstdint>
#include <vector>

#include "base/Matrix.h"
#include "base/Vector.h"

struct GrateVertex {
    CVector m_pos;
    uint8_t m_alpha = 255;  // every vertex is black
};

// The plate's dimensions of an overlay type; types other than 1 and 2
// take type 0's.
struct GrateDimensions {
    int m_slots;
    float m_bar, m_slot, m_topWidth, m_bottomWidth, m_halfSize, m_distance;
    float m_edgeInset, m_topCornerInset, m_bottomCornerInset;
};
const GrateDimensions& GrateDimensionsOf(int type);

// The overlay's triangles (three vertices each) in world space.
void BuildGrateTriangles(const CMatrix& socket, int type, std::vector<GrateVertex>& out);
// Draws the overlay at a socket's world matrix in one immediate list.
void RenderGrates(const CMatrix* socket, int type);
