#pragma once
// Moved to formats/ByteWriter.h; kept while writers of branches in flight
// still include it here.
#include "formats/ByteWriter.h"
