#pragma once
// Moved to formats/ArchiveDirectory.h; kept while writers of branches in
// flight still include it here.
#include "formats/ArchiveDirectory.h"
