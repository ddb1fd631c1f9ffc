#pragma once
// The flash store: the game's files kept in the user's data folder
// ($XDG_DATA_HOME/marrowfen, else ~/.local/share/marrowfen). A file is always
// written whole: into a temporary file beside it, flushed to the disk and
// renamed over the old one, so a crash or power cut leaves either the old
// file or the new one. Each file ends with a trailer (magic, length and a
// CRC-32 of the contents) so that a damaged or foreign file is reported as
// corrupt instead of being read as data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace flash {

enum class Status {
    Ok,
    Missing,  // no such file
    Corrupt,  // the file is there but its trailer or checksum is wrong
    Failed,   // the folder or the file could not be read or written
    BadName,  // a name that is not a plain file name
};

const char* StatusText(Status status);

// The folder the store uses. Until one is set, the user's data folder.
std::string Root();
// Uses this folder from now on (created on the first write).
void SetRoot(const std::string& folder);
// Uses a fresh temporary folder, removed when the program ends: the store of
// tests, which must never touch the player's files.
void UseTemporaryRoot();
// Back to the user's data folder.
void ResetRoot();

// Names are plain file names: letters, digits, '_', '-' and '.', not
// starting with '.', at most 64 characters.
bool IsValidName(const char* name);

// Reads the file's contents (without the trailer) into out; out is emptied on
// any failure.
Status Read(const char* name, std::vector<uint8_t>& out);
// Replaces the file with these contents.
Status Write(const char* name, const uint8_t* data, size_t size);
// Removes the file; a missing file answers Missing.
Status Remove(const char* name);
bool Exists(const char* name);

// The CRC-32 (the zlib polynomial) of the bytes, continuing from crc.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace flash
