#pragma once
// Moved to formats/WorldData.h (the format) and SampleWorldData.h (the
// sample disc's files); kept while writers of branches in flight still
// include it here.
#include "formats/WorldData.h"
#include "writers/formats/SampleWorldData.h"
