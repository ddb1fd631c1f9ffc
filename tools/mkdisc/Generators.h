#pragma once
#include <cstddef>

#include "DiscBuilder.h"

extern const tools::DiscGeneratorEntry kDiscGenerators[];
extern const size_t kDiscGeneratorCount;
