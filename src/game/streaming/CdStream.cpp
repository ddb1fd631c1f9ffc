// The disc-reader thread. One mutex guards the read records and the queue of
// channel numbers; the request semaphore counts queued requests, and each
// record's semaphore wakes a main thread waiting in CdStreamSync. The reader
// holds the mutex only to take and to finish a request, never during the
// read itself; the destination buffer is the reader's from queueing until
// the record is free again.
#include "game/streaming/CdStream.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "game/core/GameState.h"
#include "game/streaming/Streaming.h"
#include "host/OSSync.h"
#include "host/OSThread.h"
#include "host/OSTime.h"

namespace {

struct CdReadInfo {
    uint32_t position = 0;
    uint32_t size = 0;  // sectors; 0 while the channel is free
    void* buffer = nullptr;
    int8_t waiting = 0;
    int8_t inProgress = 0;
    int32_t status = CDSTREAM_STATUS_OK;
    OSSemaphore done;
};

// A ring of channel numbers; one slot stays empty, so head == tail is empty.
struct ChannelQueue {
    int* items = nullptr;
    int head = 0;
    int tail = 0;
    int size = 0;

    bool Empty() const { return head == tail; }
    void Add(int channel) {
        items[tail] = channel;
        tail = (tail + 1) % size;
    }
    int First() const { return items[head]; }
    void RemoveFirst() {
        if (!Empty()) head = (head + 1) % size;
    }
    int Last() const { return items[(tail + size - 1) % size]; }
    bool Holds(int channel) const {
        for (int i = head; i != tail; i = (i + 1) % size)
            if (items[i] == channel) return true;
        return false;
    }
};

struct DiskStatus {
    uint32_t endSector = 0;
    int32_t status = 0;
};

constexpr uint32_t kStackSize = 0x2000;
constexpr OSPriority kReaderPriority = 16;
constexpr uint32_t kSectorSize = 2048;

// A plain mutex: the guarded steps never nest, and the main thread polls
// the records every frame step, so the lock is kept as cheap as it can be.
std::mutex g_oStreamMutex;
OSSemaphore g_oCdStreamSema;
OSThread g_oStreamThread;
void* g_pStreamThreadStack = nullptr;
int g_sNumChannels = 0;
bool g_bCdStreamInitialised = false;
bool g_bReaderStarted = false;
CdReadInfo* gpReadInfo = nullptr;
ChannelQueue gChannelRequestQ;
DiskStatus gDiskStatus;
int gCurrentDisc = 0;
std::atomic<CdStreamReadFunc> g_readFunc{nullptr};

class StreamLock {
public:
    StreamLock() { g_oStreamMutex.lock(); }
    ~StreamLock() { g_oStreamMutex.unlock(); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;
};

// Reads through the file layer's read of the world image, which the
// streaming system keeps open.
int ReadWorldImage(void* buffer, unsigned int sectors, unsigned int position) {
    const int handle = CStreaming::sm_WorldImgFileId;
    if (handle <= 0) return -1;
    const int got = CFileMgr::ReadWorldImage(static_cast<char*>(buffer), static_cast<int>(sectors), position, 0);
    if (got <= 0) return -1;
    // Fewer bytes than asked for are the image's short end only where the
    // image ends; anywhere else the disc failed part-way through the read.
    const uint64_t end = uint64_t(position) * kSectorSize + uint64_t(got);
    if (uint64_t(got) < uint64_t(sectors) * kSectorSize && end < uint64_t(CFileMgr::GetFileSize(handle))) {
        std::fprintf(stderr, "Stream/world.img: the read of sectors %u+%u stopped after %d bytes; read again\n",
                     position, sectors, got);
        return -1;
    }
    return got;
}

bool ResetPending() { return g_bIsReset || g_bIsShutdown || g_bIsReturnToWiiMenu; }

// Reads come in runs, one per frame step on alternate channels: the reader
// looks for the next for a short while before it sleeps, since waking a
// sleeping thread costs more than a read. The look is bounded in time, not
// in polls, so that on a busy machine it gives way soon.
constexpr auto kIdleLook = std::chrono::microseconds(200);

void WaitForRequest() {
    const auto until = std::chrono::steady_clock::now() + kIdleLook;
    while (!ResetPending() && std::chrono::steady_clock::now() < until) {
        if (OSTryWaitSemaphore(&g_oCdStreamSema) > 0) return;
        OSYieldThread();
    }
    OSWaitSemaphore(&g_oCdStreamSema);
}

CdReadInfo* Record(int channel) {
    return gpReadInfo != nullptr && channel >= 0 && channel < g_sNumChannels ? &gpReadInfo[channel] : nullptr;
}

void* CdStreamThread(void*) {
    for (;;) {
        while (ResetPending()) {
            gStreamingThreadEnabled = 0;
            OSYieldThread();
            OSSleepMilliseconds(1);
        }
        gStreamingThreadEnabled = 1;
        WaitForRequest();
        if (ResetPending()) {
            // Asked to idle while waiting: the request stays counted.
            OSSignalSemaphore(&g_oCdStreamSema);
            continue;
        }

        int channel = -1;
        uint32_t position = 0, size = 0;
        void* buffer = nullptr;
        int32_t status = 0;
        {
            StreamLock lock;
            if (gChannelRequestQ.Empty()) continue;  // a sync's extra signal
            channel = gChannelRequestQ.First();
            CdReadInfo& info = gpReadInfo[channel];
            info.inProgress = 1;
            position = info.position;
            size = info.size;
            buffer = info.buffer;
            status = info.status;
        }
        if (status == CDSTREAM_STATUS_OK) {
            const CdStreamReadFunc read = g_readFunc.load();
            const int got = read(buffer, size, position);
            const uint64_t wanted = uint64_t(size) * kSectorSize;
            if (got < 0) {
                status = CDSTREAM_STATUS_FAILED;
            } else if (uint64_t(got) < wanted) {
                // Short at the end of the image: the rest reads as zeros, as
                // the drive gives whole blocks.
                std::memset(static_cast<char*>(buffer) + got, 0, static_cast<size_t>(wanted - uint64_t(got)));
            }
        }
        {
            StreamLock lock;
            CdReadInfo& info = gpReadInfo[channel];
            info.status = status;
            gDiskStatus.endSector = position + size;
            gDiskStatus.status = status;
            gChannelRequestQ.RemoveFirst();
            info.size = 0;
            info.inProgress = 0;
            if (info.waiting) OSSignalSemaphore(&info.done);
        }
    }
    return nullptr;
}

}  // namespace

std::atomic<int> gStreamingThreadEnabled{1};

void CdStreamSetReader(CdStreamReadFunc read) { g_readFunc = read != nullptr ? read : ReadWorldImage; }
CdStreamReadFunc CdStreamDefaultReader() { return ReadWorldImage; }

bool CdStreamInit(int channels) {
    if (g_bCdStreamInitialised) return g_bReaderStarted;
    if (channels <= 0) {
        std::fprintf(stderr, "disc reader: %d channels asked for; none started\n", channels);
        return false;
    }
    if (g_readFunc.load() == nullptr) g_readFunc = ReadWorldImage;
    {
        StreamLock lock;
        gChannelRequestQ.items = new (std::nothrow) int[size_t(channels) + 1]();
        gpReadInfo = new (std::nothrow) CdReadInfo[size_t(channels)];
        if (gChannelRequestQ.items == nullptr || gpReadInfo == nullptr) {
            delete[] gChannelRequestQ.items;
            delete[] gpReadInfo;
            gChannelRequestQ.items = nullptr;
            gpReadInfo = nullptr;
            std::fprintf(stderr, "disc reader: no memory for %d channels\n", channels);
            return false;
        }
        for (int c = 0; c < channels; ++c) OSInitSemaphore(&gpReadInfo[c].done, 0);
        gChannelRequestQ.head = gChannelRequestQ.tail = 0;
        gChannelRequestQ.size = channels + 1;
        g_sNumChannels = channels;
        gDiskStatus = DiskStatus{};
        gCurrentDisc = 0;
        OSInitSemaphore(&g_oCdStreamSema, 0);
    }
    g_bCdStreamInitialised = true;
    g_pStreamThreadStack = MemOneTwoMalloc(kStackSize);
    if (!OSCreateThread(&g_oStreamThread, CdStreamThread, nullptr, g_pStreamThreadStack, kStackSize,
                        kReaderPriority, OS_THREAD_ATTR_DETACH)) {
        // Reads would be queued and never served: say so rather than wait.
        std::fprintf(stderr, "disc reader: the reader thread could not be started\n");
        return false;
    }
    OSResumeThread(&g_oStreamThread);
    g_bReaderStarted = true;
    return true;
}

bool CdStreamRead(int channel, void* buffer, unsigned int position, unsigned int size) {
    {
        StreamLock lock;
        CdReadInfo* info = Record(channel);
        if (info == nullptr || buffer == nullptr || size == 0) return false;
        if (info->size != 0 || info->inProgress) return false;
        info->status = CDSTREAM_STATUS_OK;
        info->position = position;
        info->buffer = buffer;
        info->size = size;
        info->waiting = 0;
        gChannelRequestQ.Add(channel);
    }
    OSSignalSemaphore(&g_oCdStreamSema);
    return true;
}

int CdStreamSync(int channel) {
    CdReadInfo* info = nullptr;
    {
        StreamLock lock;
        info = Record(channel);
        if (info == nullptr) return CDSTREAM_STATUS_FAILED;
        if (info->size == 0) {
            info->inProgress = 0;
            return info->status;
        }
        info->waiting = 1;
        if (!gChannelRequestQ.Holds(channel)) gChannelRequestQ.Add(channel);
    }
    OSSignalSemaphore(&g_oCdStreamSema);
    OSWaitSemaphore(&info->done);
    StreamLock lock;
    info->inProgress = 0;
    info->waiting = 0;
    return info->status;
}

int CdStreamGetStatus(int channel) {
    // A run on the fixed clock repeats itself only if the reader thread's
    // speed cannot show: a read still queued or running is waited for, so
    // that it is always over at the first poll after it was issued. (Not
    // while the reader idles for a reset: it would not come.)
    if (OSIsFixedClock() && g_bReaderStarted && !ResetPending()) {
        bool pending = false;
        {
            StreamLock lock;
            const CdReadInfo* info = Record(channel);
            pending = info != nullptr && (info->size != 0 || info->inProgress);
        }
        if (pending) CdStreamSync(channel);
    }
    StreamLock lock;
    CdReadInfo* info = Record(channel);
    if (info == nullptr) return CDSTREAM_STATUS_OK;
    if (info->inProgress) return CDSTREAM_STATUS_READING;
    if (info->size != 0) return CDSTREAM_STATUS_QUEUED;
    const int status = info->status;
    info->status = CDSTREAM_STATUS_OK;
    return status;
}

unsigned int CdStreamGetLastPosn() {
    StreamLock lock;
    if (gpReadInfo == nullptr) return 0;
    if (gChannelRequestQ.Empty()) return gDiskStatus.endSector;
    const CdReadInfo& info = gpReadInfo[gChannelRequestQ.Last()];
    return info.position + info.size;
}
