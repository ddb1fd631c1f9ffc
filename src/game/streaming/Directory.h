#pragma once
// The table of contents of an archive: 32-byte ".DIR" records (offset and
// size in 2,048-byte sectors, 24-byte name), kept as name hashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDirectory {
public:
    struct readDirectoryInfo {
        uint32_t offset;
        uint32_t size;
        char name[24];
        // Parses one big-endian 32-byte record.
        static readDirectoryInfo Parse(const uint8_t (&bytes)[32]);
        // True when the name is there and holds no control character: a
        // record of zeros or of random bytes has none.
        bool HasName() const;
        // The name as a string (at most 24 characters).
        std::string Name() const;
    };
    struct DirectoryInfo {
        uint32_t offset;
        uint32_t size;
        uint32_t hash;
    };

    explicit CDirectory(int capacity);

    // From handle (>= 0) at its position, left open; or, for a negative
    // handle, opens name itself and closes it. A file that does not open, a
    // trailing piece shorter than a record and records without a name are
    // reported, once per file; the piece is dropped.
    // The number of records read; -1 when the file does not open (said).
    int ReadDirFile(const char* name, int handle);
    void AddItem(const readDirectoryInfo& record);
    int FindItem(uint32_t hash) const;
    bool FindItem(uint32_t hash, uint32_t& offset, uint32_t& size) const;
    bool FindItem(const char* name, uint32_t& offset, uint32_t& size) const;
    // Out-of-range indices are ignored (reads give 0).
    void SetPositionSize(int index, uint32_t offset, uint32_t size);
    void GetPositionSize(int index, uint32_t& offset, uint32_t& size) const;
    static void StaticReinitialize() {}

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    const DirectoryInfo& GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }

private:
    std::vector<DirectoryInfo> m_entries;
    int m_nCapacity;
    int m_nCount = 0;
};
