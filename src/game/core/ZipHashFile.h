#pragma once
// The sound id: the name hash of sounds, streams and cues; and a stream
// container's index (".BIN", formats/SoundIndexFile.h) loaded whole and
// searched by id.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/SoundIndexFile.h"

class zipHashFile {
public:
    using Entry = formats::SoundIndexEntry;

    // The one-at-a-time hash of a name: letters lowered, back slashes read
    // as forward ones, each character taken as a signed byte. A name that
    // begins with a double quote is hashed from after it to the next one.
    // 0 for null or the empty name. The flag changes nothing.
    static uint32_t Hash(const char* name, bool unused = false) {
        (void)unused;
        if (name == nullptr) return 0;
        char end = '\0';
        if (*name == '"') {
            ++name;
            end = '"';
        }
        size_t length = 0;
        while (name[length] != '\0' && name[length] != end) ++length;
        return formats::SoundIdHash(name, length);
    }

    // Loads an index file (a leading "cdrom0:" and a ";" version suffix
    // are dropped from the path). Null when it is missing, or damaged
    // (said once, naming the file).
    static zipHashFile* Create(const char* path);
    // Reads the rest of an open index file whose magic has been read; an
    // index that does not read is empty (IsValid false).
    explicit zipHashFile(int fileHandle);
    explicit zipHashFile(std::vector<Entry> entries) : m_entries(std::move(entries)), m_bValid(true) {}

    // The entry of a hash: its sub-sound, kept value and loop points. False
    // (the outputs untouched) when the index lacks it.
    bool Locate(uint32_t hash, uint32_t& subSound, uint32_t& kept, uint32_t& loopStart, uint32_t& loopEnd) const;
    // The order of two entries (or a key and an entry) by unsigned hash.
    static int Compare(const void* a, const void* b);

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsValid() const { return m_bValid; }

private:
    std::vector<Entry> m_entries;
    bool m_bValid = false;
};
