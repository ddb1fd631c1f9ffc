#pragma once
// The sample disc's action-tree archive "Act/Act.IMG" with its directory
// "Act/Act.DIR", packed from the build's folder of compiled trees: its
// "trees.lst" (copied from data/act) gives the members in disc order; a
// member without a compiled ".cat" there is a small stand-in tree.
#include "writers/DiscBuilder.h"

namespace tools {

bool GenerateSampleActionTrees(DiscBuild& build);

}  // namespace tools
