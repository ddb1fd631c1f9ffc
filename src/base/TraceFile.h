#pragma once
// Trace points of a whole run sent to a file as they come, for tests that
// follow a run of the built game from outside.
#include <cstddef>
#include <string>
#include <vector>

namespace trace {

// Entries that begin with one of prefixes (all of them when it is empty)
// go to the file at path as lines, as they come, instead of being kept;
// tracing is turned on. Nothing stays in memory however long the run: the
// file is cut off (with a last line saying so) at maxBytes. False, with
// tracing left as it was, when the file cannot be made.
bool StreamTo(const std::string& path, std::vector<std::string> prefixes, size_t maxBytes);

}  // namespace trace
