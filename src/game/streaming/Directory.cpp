/*
 * Loads an archive's table of contents into a fixed number of entries and finds files in it.
 * ReadDirFile takes 32 bytes at a time, Parse decodes them, and AddItem keeps the position, the
 * size and a hash in place of the name. Lookups compare hashes only, so the text has to be hashed
 * with HashUCstring on both sides.
 */
#include "game/streaming/Directory.h"

#include <cstdio>
#include <cstring>

#include "base/Hash.h"
#include "base/FileMgr.h"
#include "formats/ArchiveDirectory.h"

CDirectory::readDirectoryInfo CDirectory::readDirectoryInfo::Parse(const uint8_t (&bytes)[32]) {
    const formats::DirRecord record = formats::ReadDirRecord(bytes);
    readDirectoryInfo info;
    info.offset = record.position;
    info.size = record.size;
    // A 24-character name fills the field and has no terminating zero, hence strnlen in Name and
    // the 25-byte copy in AddItem.
    std::memcpy(info.name, record.name, sizeof info.name);
    return info;
}

// A negative capacity counts as 0. The entries are sized once here, and AddItem drops whatever
// comes after they are full.
CDirectory::CDirectory(int capacity)
    : m_entries(static_cast<size_t>(capacity > 0 ? capacity : 0)),
      m_nCapacity(capacity > 0 ? capacity : 0) {}

bool CDirectory::readDirectoryInfo::HasName() const { return formats::DirNameFault(name) == nullptr; }

std::string CDirectory::readDirectoryInfo::Name() const { return std::string(name, strnlen(name, sizeof name)); }

int CDirectory::ReadDirFile(const char* name, int handle) {
    const bool own = handle < 0;
    const char* label = name != nullptr ? name : "directory";
    int file = own ? CFileMgr::OpenFile(name, "rb", 0x20000) : handle;
    if (file == 0) {
        if (own) std::fprintf(stderr, "%s: %s; directory left empty\n", label, CFileMgr::OpenFailure(name).c_str());
        return -1;
    }
    int records = 0;
    int unnamed = 0;
    int firstUnnamed = -1;
    for (;;) {
        uint8_t bytes[32];
        int got = CFileMgr::Read(file, reinterpret_cast<char*>(bytes), 32);
        if (got == 0) break;
        if (got != 32) {
            std::fprintf(stderr, "%s: trailing %d bytes are not a directory record\n", label, got);
            break;
        }
        const readDirectoryInfo record = readDirectoryInfo::Parse(bytes);
        // A nameless record is still added, which keeps the entries in step with the records. If
        // record 5 is the first such, unnamed goes from 0 to 1 and firstUnnamed becomes 5.
        if (!record.HasName() && unnamed++ == 0) firstUnnamed = records;
        AddItem(record);
        // Counts records read, not kept: three records into a capacity of 2 return 3 while
        // GetCount gives 2.
        ++records;
    }
    if (unnamed > 0) {
        std::fprintf(stderr, "%s: damaged: %d of %d records have no readable name (the first is record %d)\n",
                     label, unnamed, records, firstUnnamed);
    }
    if (own) CFileMgr::CloseFile(file);
    return records;
}

void CDirectory::AddItem(const readDirectoryInfo& record) {
    if (m_nCount >= m_nCapacity) return;
    char name[25] = {};
    std::memcpy(name, record.name, sizeof record.name);
    m_entries[static_cast<size_t>(m_nCount)] = {record.offset, record.size, HashUCstring(name)};
    ++m_nCount;
}

int CDirectory::FindItem(uint32_t hash) const {
    for (int i = 0; i < m_nCount; ++i) {
        // The first of several entries with one hash wins.
        if (m_entries[static_cast<size_t>(i)].hash == hash) return i;
    }
    return -1;
}

bool CDirectory::FindItem(uint32_t hash, uint32_t& offset, uint32_t& size) const {
    int i = FindItem(hash);
    // On a miss offset and size keep the caller's values.
    if (i < 0) return false;
    offset = m_entries[static_cast<size_t>(i)].offset;
    size = m_entries[static_cast<size_t>(i)].size;
    return true;
}

bool CDirectory::FindItem(const char* name, uint32_t& offset, uint32_t& size) const {
    return FindItem(HashUCstring(name), offset, size);
}

void CDirectory::SetPositionSize(int index, uint32_t offset, uint32_t size) {
    if (index < 0 || index >= m_nCount) return;
    m_entries[static_cast<size_t>(index)].offset = offset;
    m_entries[static_cast<size_t>(index)].size = size;
}

void CDirectory::GetPositionSize(int index, uint32_t& offset, uint32_t& size) const {
    if (index < 0 || index >= m_nCount) {
        offset = size = 0;
        return;
    }
    offset = m_entries[static_cast<size_t>(index)].offset;
    size = m_entries[static_cast<size_t>(index)].size;
}
