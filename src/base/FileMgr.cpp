/*
 * Maps small integer handles to open streams through the table m_pStream, where a null slot is a
 * free handle. OpenFile fills a slot, the calls on a handle look the stream up through GetStream
 * and forward to it, and CloseFile destroys the stream and frees the slot. LoadFile bypasses the
 * table and closes its stream itself.
 */
#include "base/FileMgr.h"

#include <cstdio>

#include "base/BufferedStream.h"
#include "host/Disc.h"

BufferedStream* CFileMgr::m_pStream[CFileMgr::kNumHandles];

void CFileMgr::Initialise() {
    for (BufferedStream*& s : m_pStream) s = nullptr;
}

BufferedStream* CFileMgr::GetStream(int handle) {
    if (handle < 1 || handle > kNumHandles) return nullptr;
    return m_pStream[handle - 1];
}

int CFileMgr::OpenFile(const char* name, const char*, unsigned long) {
    // The lowest free slot is taken: with slots 0 and 1 in use the file gets slot 2, handle 3. A
    // failed open returns at once and leaves the slot free. The mode and size arguments are
    // ignored.
    for (int slot = 0; slot < kNumHandles; ++slot) {
        if (m_pStream[slot] != nullptr) continue;
        BufferedStream* s = BufferedStream::OpenForRead(name, 0x20000);
        if (s == nullptr) return 0;
        m_pStream[slot] = s;
        return slot + 1;
    }
    std::fprintf(stderr, "%s: no free file handle\n", name != nullptr ? name : "(null)");
    return 0;
}

std::string CFileMgr::OpenFailure(const char* name) {
    std::string why = platform::DiscOpenFailure(name);
    return why.empty() ? "could not be opened" : why;
}

bool CFileMgr::CloseFile(int handle) {
    BufferedStream* s = GetStream(handle);
    if (s != nullptr) {
        s->Close();
        // Close has destroyed the stream, so the slot must not keep its pointer.
        m_pStream[handle - 1] = nullptr;
    }
    return true;
}

int CFileMgr::Read(int handle, char* buffer, int length) {
    BufferedStream* s = GetStream(handle);
    if (s == nullptr || buffer == nullptr || length <= 0) return 0;
    return s->Read(buffer, length);
}

const uint8_t* CFileMgr::ReadInPlace(int handle, int length) {
    BufferedStream* s = GetStream(handle);
    if (s == nullptr || length < 0) return nullptr;
    return s->ReadInPlace(length);
}

bool CFileMgr::ReadLine(int handle, char* buffer, int length) {
    BufferedStream* s = GetStream(handle);
    if (s == nullptr || length <= 0) return false;
    return s->ReadLine(buffer, static_cast<uint32_t>(length)) != nullptr;
}

bool CFileMgr::Seek(int handle, int offset, int origin) {
    BufferedStream* s = GetStream(handle);
    if (s == nullptr) return false;
    if (origin == 0) {
        s->Seek(offset);
        return true;
    }
    if (origin == 1) {
        // From position 100 an offset of -20 seeks to 80.
        s->Seek(static_cast<int32_t>(s->GetPos()) + offset);
        return true;
    }
    return false;
}

int CFileMgr::Tell(int handle) {
    BufferedStream* s = GetStream(handle);
    return s != nullptr ? static_cast<int>(s->GetPos()) : 0;
}

int CFileMgr::GetFileSize(int handle) {
    BufferedStream* s = GetStream(handle);
    return s != nullptr ? static_cast<int>(s->GetFileSize()) : 0;
}

int CFileMgr::Write(unsigned short, char*, int) { return -1; }

int CFileMgr::LoadFile(const char* name, unsigned char* buffer, int bufferSize, const char*) {
    BufferedStream* s = BufferedStream::OpenForRead(name, 0x20000);
    if (s == nullptr) return -1;
    const uint32_t size = s->GetFileSize();
    // The sign test comes first because a negative bufferSize would turn into a huge unsigned
    // limit. Nothing has been read yet, so the buffer stays untouched on this path.
    if (buffer == nullptr || bufferSize < 0 || size > static_cast<uint32_t>(bufferSize)) {
        std::fprintf(stderr, "%s: %u bytes do not fit the %d-byte buffer\n", name, size, bufferSize);
        s->Close();
        return -1;
    }
    int32_t got = size == 0 ? 0 : s->Read(buffer, static_cast<int32_t>(size));
    s->Close();
    if (got != static_cast<int32_t>(size)) {
        std::fprintf(stderr, "%s: short read\n", name);
        return -1;
    }
    return got;
}
