#include "base/WiiBufferedStream.h"

#include <cstring>
#include <new>


#include "base/MemoryMgr.h"
#include "host/OSThread.h"

std::atomic<uint32_t> WiiBufferedStream::ms_nDiscReads{0};

namespace {
// Each stream's read reports to that stream alone: with one flag shared by
// every stream, a thread could take another thread's finished read for its
// own and use a buffer the drive had not filled yet.
void ReadDoneCB(int32_t result, DVDFileInfo* file) {
    static_cast<std::atomic<int32_t>*>(file->cb.userData)->store(result < 0 ? 2 : 1);
}
}  // namespace

WiiBufferedStream::WiiBufferedStream(uint32_t bufferSize) {
    CMemIdScope id(12);
    // Disc reads come in whole 32-byte blocks, so the buffer holds whole blocks.
    m_nBufferSize = AlignSizeTo32(bufferSize < 32 ? 32 : bufferSize);
    m_pBuffer = new (std::align_val_t{32}) uint8_t[m_nBufferSize];
}

WiiBufferedStream::~WiiBufferedStream() {
    // Closing waits for a read still being carried out into the buffer.
    if (m_bOpened) DVDClose(&m_fileInfo);
    CMemIdScope id(12);
    ::operator delete[](m_pBuffer, std::align_val_t{32});
}

bool WiiBufferedStream::Open(const char* path) {
    SetOpened(DVDOpen(path, &m_fileInfo));
    return m_bOpened;
}

void WiiBufferedStream::SetOpened(bool opened) {
    m_bOpened = opened;
    if (opened) {
        m_bSizeKnown = false;
        GetFileSize();
    } else {
        m_nSize = 0;
        m_bSizeKnown = true;
    }
}

uint32_t WiiBufferedStream::GetFileSize() {
    if (!m_bSizeKnown) {
        m_nSize = m_fileInfo.length;
        m_bSizeKnown = true;
    }
    return m_nSize;
}

namespace {
void (*sDiscWaitHook)() = nullptr;
}  // namespace

void WiiBufferedStream::SetDiscWaitHook(void (*hook)()) { sDiscWaitHook = hook; }

bool WiiBufferedStream::DiscRead(void* destination, uint32_t length, uint32_t offset) {
    ++ms_nDiscReads;
    std::atomic<int32_t>& status = m_readStatus;
    status = 0;
    m_fileInfo.cb.userData = &m_readStatus;
    if (!DVDReadAsyncPrio(&m_fileInfo, destination, static_cast<int32_t>(length), static_cast<int32_t>(offset),
                          ReadDoneCB, 2)) {
        status = 2;
    }
    // Asking for the drive status carries out the queued read where there is
    // no reader thread; the disc-error handling shows its screen while the
    // disc cannot be read. Between polls the thread sleeps rather than spin.
    while (status == 0) {
        DVDGetDriveStatus();
        if (sDiscWaitHook) sDiscWaitHook();
        if (status == 0) OSSleepMilliseconds(1);
    }
    DVDGetDriveStatus();
    if (sDiscWaitHook) sDiscWaitHook();
    return status == 1;
}

// Fills the buffer with the aligned disc block that holds the position.
bool WiiBufferedStream::Refill() {
    const uint32_t size = GetFileSize();
    const uint32_t origin = AlignOffsetTo4(m_nPosition);
    uint32_t length = AlignSizeTo32(size - origin);
    if (length > m_nBufferSize) length = m_nBufferSize;
    m_nBufferOrigin = 0xFFFFFFFFu;
    m_nBufferOffset = 0;
    m_nBuffered = 0;
    if (!DiscRead(m_pBuffer, length, origin)) {
        // A failed read delivers nothing; the disc-error handling has run.
        m_nNextDiscOffset = origin;
        return false;
    }
    uint32_t valid = size - origin < length ? size - origin : length;
    m_nBufferOrigin = origin;
    m_nNextDiscOffset = origin + length;
    m_nBufferOffset = static_cast<int32_t>(m_nPosition - origin);
    m_nBuffered = static_cast<int32_t>(valid) - m_nBufferOffset;
    return m_nBuffered > 0;
}

int32_t WiiBufferedStream::Read(void* destination, int32_t count) {
    const uint32_t size = GetFileSize();
    if (count <= 0 || m_nPosition >= size) return 0;
    uint32_t want = static_cast<uint32_t>(count);
    if (want > size - m_nPosition) want = size - m_nPosition;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint32_t delivered = 0;
    while (delivered < want) {
        if (m_nBuffered <= 0 && want - delivered >= m_nBufferSize) {
            // A large read goes straight to the caller; the host drive needs
            // no aligned offsets or lengths.
            const uint32_t n = want - delivered;
            m_nBufferOrigin = 0xFFFFFFFFu;
            m_nBufferOffset = 0;
            m_nBuffered = 0;
            if (!DiscRead(out + delivered, n, m_nPosition)) break;
            delivered += n;
            m_nPosition += n;
            m_nNextDiscOffset = m_nPosition;
            break;
        }
        if (m_nBuffered <= 0 && !Refill()) break;
        uint32_t n = static_cast<uint32_t>(m_nBuffered);
        if (n > want - delivered) n = want - delivered;
        std::memcpy(out + delivered, m_pBuffer + m_nBufferOffset, n);
        delivered += n;
        m_nPosition += n;
        m_nBufferOffset += static_cast<int32_t>(n);
        m_nBuffered -= static_cast<int32_t>(n);
    }
    return static_cast<int32_t>(delivered);
}

void WiiBufferedStream::Seek(int32_t position) {
    if (position <= 0) {
        m_nPosition = 0;
        m_bSizeKnown = !m_bOpened;
        GetFileSize();
        m_nNextDiscOffset = 0;
        m_nBufferOrigin = 0xFFFFFFFFu;
        m_nBufferOffset = 0;
        m_nBuffered = 0;
        return;
    }
    const uint32_t target = static_cast<uint32_t>(position);
    if (target == m_nPosition) return;
    if (m_nBufferOrigin != 0xFFFFFFFFu && target >= m_nBufferOrigin) {
        // Inside the data already buffered: no disc read.
        uint32_t end = m_nBufferOrigin + static_cast<uint32_t>(m_nBufferOffset + m_nBuffered);
        if (target < end) {
            m_nBufferOffset = static_cast<int32_t>(target - m_nBufferOrigin);
            m_nBuffered = static_cast<int32_t>(end - target);
            m_nPosition = target;
            return;
        }
    }
    m_nPosition = target;
    m_nNextDiscOffset = AlignOffsetTo4(target);
    m_nBufferOrigin = 0xFFFFFFFFu;
    m_nBufferOffset = 0;
    m_nBuffered = 0;
}
