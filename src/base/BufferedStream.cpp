/*
 * Serves streams from two sources: OpenForRead tries the file cache first and falls back to a disc
 * file, while OpenFromMemory wraps the caller's bytes. ReadLine is built on the virtual IsAtEOF
 * and Read, so it works for both. A memory stream only borrows its bytes, so their owner must
 * outlive it.
 */
#include "base/BufferedStream.h"

#include <cstring>

#include "base/AlignedBufferFactory.h"
#include "base/MemoryMgr.h"
#include "base/WiiBufferedStream.h"

char* BufferedStream::ReadLine(char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0 || IsAtEOF()) return nullptr;
    // Bytes past the room of the line land in the terminator's place, which
    // the terminator finally takes: a long line is cut and its rest consumed.
    const uint32_t last = size - 1;
    uint32_t stored = 0;
    // With size 4, "abcdef" and a line feed give "abc": d, e, f and the line feed each land in
    // buffer[3], then the terminator does. An empty line still returns the buffer, which tells it
    // from the null at the end.
    for (;;) {
        char c = 0;
        if (Read(&c, 1) != 1 || c == '\0') break;
        if (c == '\r') continue;
        buffer[stored] = c;
        if (stored < last) ++stored;
        if (c == '\n') break;
    }
    buffer[stored] = '\0';
    return buffer;
}

BufferedStream* BufferedStream::OpenForRead(const char* path, uint32_t bufferSize) {
    if (path == nullptr) return nullptr;
    if (const FileCacheEntry* entry = AlignedBufferFactory::Instance().GetCachedFile(path)) {
        return new MemoryBufferedStream(AlignedBufferFactory::Instance().GetCachedData(*entry),
                                        static_cast<int32_t>(entry->size));
    }
    WiiBufferedStream* stream;
    {
        CMemIdScope id(48);
        stream = new WiiBufferedStream(bufferSize);
    }
    if (!stream->Open(path)) {
        delete stream;
        return nullptr;
    }
    return stream;
}

BufferedStream* BufferedStream::OpenFromMemory(const void* data, int32_t size) {
    return new MemoryBufferedStream(data, size);
}

MemoryBufferedStream::MemoryBufferedStream(const void* data, int32_t size)
    : m_pData(static_cast<const uint8_t*>(data)), m_nSize(data != nullptr && size > 0 ? size : 0) {}

int32_t MemoryBufferedStream::Read(void* destination, int32_t count) {
    if (count <= 0 || m_nPosition >= m_nSize) return 0;
    int32_t n = m_nSize - m_nPosition;
    if (count < n) n = count;
    std::memcpy(destination, m_pData + m_nPosition, static_cast<size_t>(n));
    m_nPosition += n;
    return n;
}

const uint8_t* MemoryBufferedStream::ReadInPlace(int32_t count) {
    // Comparing count with the bytes left, not position plus count with the size, avoids overflow.
    // A Seek may have left the position past the end, so that is tested first; a count of 0 at the
    // exact end succeeds.
    if (m_pData == nullptr || count < 0 || m_nPosition > m_nSize || count > m_nSize - m_nPosition) return nullptr;
    const uint8_t* at = m_pData + m_nPosition;
    m_nPosition += count;
    return at;
}

void MemoryBufferedStream::Seek(int32_t position) {
    m_nPosition = position < 0 ? 0 : position;
}

void FormatForFilesys(char* path) {
    if (path == nullptr) return;
    for (char* p = path; *p != '\0'; ++p) {
        if (*p == '\\') *p = '/';
    }
}
