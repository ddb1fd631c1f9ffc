#pragma once
// The sample disc's action-tree archive: small trees in the project's text
// form, compiled and packed into "Act/Act.IMG" with its directory
// "Act/Act.DIR".
#include "writers/DiscBuilder.h"

namespace tools {

bool GenerateSampleActionTrees(DiscBuild& build);

}  // namespace tools
