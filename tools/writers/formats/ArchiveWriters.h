#pragma once
// Moved to formats/ArchiveWriters.h; kept while writers of branches in
// flight still include it here.
#include "formats/ArchiveWriters.h"
