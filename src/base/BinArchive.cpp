/*
 * Keeps a file of named records in memory and lets an object read one by name. Create and Load
 * lead to LoadFromMemory, which clears the old contents and keeps the new ones only if the table
 * passes its checks. Read aims m_cursor at a record just for the object's ReadFromArchive call.
 */
#include "base/BinArchive.h"

#include <cstdio>
#include <cstring>

#include "base/BufferedStream.h"
#include "host/PrintableText.h"

BinArchive* BinArchive::Create(const char* path, int size) {
    BinArchive* archive = new BinArchive;
    if (!archive->Load(path, size)) {
        delete archive;
        return nullptr;
    }
    return archive;
}

void BinArchive::Release(BinArchive* archive) { delete archive; }

bool BinArchive::Load(const char* path, int) {
    BufferedStream* s = BufferedStream::OpenForRead(path, 0x20000);
    if (s == nullptr) return false;
    const uint32_t size = s->GetFileSize();
    if (size > static_cast<uint32_t>(kMaxFileSize)) {
        std::fprintf(stderr, "%s: %u bytes, more than the %d a binary archive may hold\n", path, size,
                     kMaxFileSize);
        s->Close();
        return false;
    }
    std::vector<uint8_t> image(size);
    int32_t got = size == 0 ? 0 : s->Read(image.data(), static_cast<int32_t>(size));
    s->Close();
    if (got != static_cast<int32_t>(size)) {
        std::fprintf(stderr, "%s: short read\n", path);
        return false;
    }
    return LoadFromMemory(std::move(image), path);
}

bool BinArchive::LoadFromMemory(std::vector<uint8_t> image, const char* name) {
    m_entries.clear();
    m_data.clear();
    ByteReader r(image.data(), image.size());
    r.U32();
    const uint32_t count = r.U32();
    // A table record takes 24 bytes, a 22-byte name and a 2-byte offset, so 48 bytes left allow 2.
    if (!r.Ok() || count > r.Remaining() / 24) {
        std::fprintf(stderr, "%s: record table does not fit the file\n", name);
        return false;
    }
    m_entries.resize(count);
    for (Entry& e : m_entries) {
        // The 23rd byte stays zero, so strcmp in Read stops even when a name fills all 22.
        std::memset(e.name, 0, sizeof e.name);
        r.Bytes(e.name, 22);
        e.offset = r.U16();
        // An offset equal to the file size passes and gives a record with no bytes.
        if (e.offset > image.size()) {
            std::fprintf(stderr, "%s: record %s lies outside the file\n", name,
                         platform::PrintableName(e.name, 22).c_str());
            m_entries.clear();
            return false;
        }
    }
    m_data = std::move(image);
    return true;
}

bool BinArchive::Read(IArchivableBin* object, const char* name) {
    if (name == nullptr) return false;
    for (const Entry& e : m_entries) {
        if (std::strcmp(e.name, name) != 0) continue;
        // The cursor runs to the end of the file, not of the record, so the object must know how
        // much to read.
        m_cursor = ByteReader(m_data.data() + e.offset, m_data.size() - e.offset);
        m_bReading = true;
        // A null object still returns true, which makes Read a test for the name.
        if (object != nullptr) object->ReadFromArchive(*this);
        m_bReading = false;
        m_cursor = ByteReader();
        return true;
    }
    return false;
}
