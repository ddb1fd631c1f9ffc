#pragma once
// The sample disc's action-tree archive "Act/Act.IMG" with its directory
// "Act/Act.DIR", packed from the build's folder of compiled trees: its
// "trees.lst" (copied from data/act) gives the members in disc order; a
// member without a compiled ".cat" there is a small stand-in tree. A line
// "stream NAME" is a prop's tree, which the props stream in by name: it is
// packed into the streaming archive instead.
#include <vector>

#include "formats/ByteWriter.h"
#include "writers/DiscBuilder.h"

namespace tools {

bool GenerateSampleActionTrees(DiscBuild& build);
// The compiled streamed prop trees of the list, as "NAME.cat" members.
bool SampleStreamedPropTrees(DiscBuild& build, std::vector<formats::NamedBytes>& trees);

}  // namespace tools
