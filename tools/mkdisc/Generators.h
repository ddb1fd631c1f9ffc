/*
 * Declares the table of disc generators and its length for mkdisc's main.
 */
#pragma once
#include <cstddef>

#include "writers/DiscBuilder.h"

extern const tools::DiscGeneratorEntry kDiscGenerators[];
extern const size_t kDiscGeneratorCount;
