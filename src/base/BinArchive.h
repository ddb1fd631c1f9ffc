#pragma once
// A table of named binary records in one file (the HUD layout). Each record
// is read by an object that implements IArchivableBin.
#include <cstdint>
#include <vector>

#include "base/ByteReader.h"

class BinArchive;

class IArchivableBin {
public:
    virtual ~IArchivableBin() = default;
    virtual void ReadFromArchive(BinArchive& archive) = 0;
    virtual void WriteToArchive(BinArchive& archive) const = 0;
};

class BinArchive {
public:
    static constexpr int kMaxFileSize = 0x1C000;

    // Null when the file does not open, is larger than kMaxFileSize or its
    // directory does not fit it (with a message naming the file).
    static BinArchive* Create(const char* path, int size);
    static void Release(BinArchive* archive);
    bool Load(const char* path, int size);
    // Takes a file image already in memory (the same checks as Load).
    bool LoadFromMemory(std::vector<uint8_t> image, const char* name);

    // Finds the first record named exactly name (case matters) and lets
    // object read it; false when there is none.
    bool Read(IArchivableBin* object, const char* name);
    // The record being read: from its first byte to the end of the file.
    ByteReader& GetCursor() { return m_cursor; }
    bool IsReading() const { return m_bReading; }

private:
    struct Entry {
        char name[23];
        uint16_t offset;
    };
    std::vector<uint8_t> m_data;
    std::vector<Entry> m_entries;
    ByteReader m_cursor;
    bool m_bReading = false;
};
