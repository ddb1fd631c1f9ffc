#pragma once
#include "DiscBuilder.h"

namespace tools {

// The disc's top folders, present even while nothing is generated into them.
bool GenerateDiscLayout(DiscBuild& build);

}  // namespace tools
