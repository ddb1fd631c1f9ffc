/*
 * Reads from a memory block or a file handle, chosen in each call by whether m_pData is set.
 * Memory streams keep their own offset, while file streams leave the position to CFileMgr. After
 * one failed read, later reads fail at once.
 */
#include "game/world/InStream.h"

#include <cstring>

#include "base/FileMgr.h"

InStream::InStream(const unsigned char* data, int size)
    : m_pData(data), m_nSize(data != nullptr && size > 0 ? size : 0) {}

InStream InStream::FromFile(int handle) {
    InStream s;
    s.m_nFile = handle;
    return s;
}

InStream::InStream(InStream&& other) noexcept
    : m_nFile(other.m_nFile), m_pData(other.m_pData), m_nOffset(other.m_nOffset),
      m_nSize(other.m_nSize), m_bFailed(other.m_bFailed) {
    // Leaves the moved-from stream without a handle, so only the new one closes the file.
    other.m_nFile = 0;
}

InStream::~InStream() {
    if (m_pData == nullptr && m_nFile != 0) CFileMgr::CloseFile(m_nFile);
}

bool InStream::read(void* destination, int length) {
    if (length < 0 || m_bFailed) {
        m_bFailed = true;
        return false;
    }
    if (m_pData != nullptr) {
        // Compared with what remains, which avoids overflow in offset plus length: at offset 90 of
        // 100, 10 bytes pass and 11 fail.
        if (length > m_nSize - m_nOffset) {
            m_bFailed = true;
            return false;
        }
        if (length != 0) std::memcpy(destination, m_pData + m_nOffset, static_cast<size_t>(length));
        m_nOffset += length;
        return true;
    }
    if (CFileMgr::Read(m_nFile, static_cast<char*>(destination), length) != length) {
        m_bFailed = true;
        return false;
    }
    return true;
}

int InStream::GetOffset() const {
    return m_pData != nullptr ? m_nOffset : CFileMgr::Tell(m_nFile);
}

void InStream::SetOffset(int offset) {
    if (m_pData != nullptr) {
        if (offset < 0 || offset > m_nSize) {
            m_bFailed = true;
            return;
        }
        m_nOffset = offset;
    } else {
        CFileMgr::Seek(m_nFile, offset, 0);
    }
}

int InStream::GetSize() const {
    return m_pData != nullptr ? m_nSize : CFileMgr::GetFileSize(m_nFile);
}
