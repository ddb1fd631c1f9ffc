#pragma once
// The level files name model and dictionary files by path; on the disc they
// live in the streaming archive. A file that is not on the disc by itself is
// read from the archive entry of the same file name.
#include <cstdint>
#include <vector>

class BufferedStream;

// The file as a stream: the file itself when it opens, else its archive
// entry (read into holder, which must outlive the stream); null when
// neither is there.
BufferedStream* OpenLevelFile(const char* path, std::vector<uint8_t>& holder);

// The bytes of the archive entry named like the file (its name after the
// last '/' or '\'); false when the archive has no such entry or it cannot be
// read whole.
bool ReadStreamArchiveFile(const char* path, std::vector<uint8_t>& out);
