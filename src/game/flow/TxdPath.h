#pragma once
// Names of texture dictionaries and textures that scripts hand to the splash
// screens end up in disc paths: they are checked and formatted into bounded
// buffers, so that a name can neither overrun a buffer nor reach outside the
// disc root.
#include <cstddef>

// The longest name accepted (a longer one is refused, not cut short, since a
// shortened name could name another file).
constexpr size_t kMaxTxdNameLength = 50;

// A name may stand in a disc path: not null or empty, at most
// kMaxTxdNameLength characters, printable, not absolute (a leading '/' or
// '\\', or a drive such as "c:") and without a ".." part.
bool IsSafeTxdName(const char* name);
// format (one "%s") filled with name into out; false, with a message naming
// who and the name, when the name is not safe or the path would not fit.
bool FormatTxdPath(char* out, size_t size, const char* format, const char* name, const char* who);
// Loads the dictionary file at path into the slot; a file that does not open
// is named here (a damaged one by the chunk loader).
bool LoadTxdNamingFailure(int slot, const char* path);
