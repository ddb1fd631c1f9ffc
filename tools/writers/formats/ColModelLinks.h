#pragma once
// The triangle links of walkable collision models: each triangle names the
// neighbour across each edge, found from the corners the triangles share
// (compared as the files keep them, in 1/128 units). Within a model a link
// is the neighbour's index; across models the other model's mesh id in the
// high half.
#include <array>

#include "formats/ColModelFile.h"

namespace formats {

// Fills model.links, one record per triangle, joining triangles that share
// an edge; an edge no other triangle shares is a border (kColNoLink). An
// edge shared by more than two triangles is left a border too: the walker
// could not tell which to step onto.
void ComputeColLinks(ColModelDesc& model);

// Joins the border edges of a and b that lie on one another once each model
// is moved by its offset (world positions within 1/64 of a unit); both need
// their own links first and distinct nonzero mesh ids. The count of edges
// joined on each side.
int LinkColModelsAcross(ColModelDesc& a, const std::array<float, 3>& offsetA, ColModelDesc& b,
                        const std::array<float, 3>& offsetB);

}  // namespace formats
