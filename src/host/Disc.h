#pragma once
// The disc drive. On this host the disc is a folder (the "disc root", chosen
// with --disc); the game names files by their path on the disc, and these
// calls resolve that path inside the root without regard to letter case.
// A path can never leave the root: ".." components and symbolic links that
// point outside are refused, and a leading '/' means the root of the disc.
//
// Reads are asynchronous: DVDReadAsyncPrio queues a read and returns; the
// completion callback runs later with the number of bytes read or -1.
//   - Threaded mode (the windowed build): a reader thread serves the queue,
//     lowest priority number first, and runs the callbacks on that thread.
//   - Deferred mode (the headless build and the tests): nothing runs in the
//     background. A thread's queued reads are carried out, and their
//     callbacks run, on that same thread the next time it calls
//     DVDGetDriveStatus, DVDGetCommandBlockStatus, OSSleepTicks,
//     OSYieldThread, OSWaitSemaphore or VIWaitForRetrace (or
//     platform::DiscPump). So a loop that waits for a read must call one of
//     these, which every waiting loop of the game does.
// While the drive reports an error state (no disc, wrong disc, retry) reads
// stay queued and go on once the disc reads again, as on the console; in the
// fatal state they complete with -1.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

// Drive and command-block states. DVDGetCommandBlockStatus answers
// DVD_STATE_END once a read has finished.
enum : int32_t {
    DVD_STATE_FATAL_ERROR = -1,
    DVD_STATE_END = 0,
    DVD_STATE_BUSY = 1,
    DVD_STATE_WAITING = 2,
    DVD_STATE_NO_DISK = 4,
    DVD_STATE_COVER_OPEN = 5,
    DVD_STATE_WRONG_DISK = 6,
    DVD_STATE_CANCELED = 10,
    DVD_STATE_RETRY = 11,
};

// Result passed to a read's callback when the read failed.
constexpr int32_t DVD_RESULT_FATAL_ERROR = -1;

// Read priorities: lower numbers are served first; the game reads at 2.
constexpr int32_t DVD_PRIO_HIGHEST = 0;
constexpr int32_t DVD_PRIO_NORMAL = 2;
constexpr int32_t DVD_PRIO_LOWEST = 3;

struct DVDCommandBlock;
struct DVDFileInfo;

// Completion of a read: result is the byte count read, or -1.
using DVDCallback = void (*)(int32_t result, DVDFileInfo* fileInfo);
// Completion of a disc check (DVDCheckDiskAsync): result 1 when the disc is
// in the drive and reads, 0 otherwise.
using DVDCBCallback = void (*)(int32_t result, DVDCommandBlock* block);

// A command in flight. state is one of the DVD_STATE_ values.
struct DVDCommandBlock {
    std::atomic<int32_t> state{DVD_STATE_END};
    void* userData = nullptr;
};

// An open disc file. Filled by DVDOpen; length is the file's size in bytes.
// The record must stay where it is while the file is open.
struct DVDFileInfo {
    DVDCommandBlock cb;
    uint32_t startAddr = 0;
    uint32_t length = 0;
    DVDCallback callback = nullptr;
};

// Prepares the drive. The disc root itself is mounted at start-up from the
// --disc option (platform::Start), or by platform::DiscMount.
void DVDInit();

// Opens path (relative to the disc root) into fileInfo. False when the file
// does not exist on the disc, the path is refused, or it names anything but
// a regular file of at most 2 GiB - 1 bytes that can be read (a folder or a
// named pipe reads as a missing file; opening never waits on a pipe).
// platform::DiscOpenFailure tells which.
bool DVDOpen(const char* path, DVDFileInfo* fileInfo);
// Closes the file. A read still queued on it is cancelled (its block becomes
// DVD_STATE_CANCELED and its callback never runs); a read being carried out
// at that moment is waited for. Safe to call from that file's read callback.
bool DVDClose(DVDFileInfo* fileInfo);

// Queues a read of length bytes at offset into dest. The part of the request
// beyond the end of the file is filled with zeros (the console reads whole
// blocks), and the callback receives length. A read starting beyond the end
// of the file, a negative length or offset, or a second read on a file whose
// previous one is still queued is refused: false, no callback.
bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* dest, int32_t length, int32_t offset,
                      DVDCallback callback, int32_t prio);

// The drive: DVD_STATE_END while idle and the disc root reads, BUSY while
// reads are queued, NO_DISK while the root cannot be read, or the state a
// test injected.
int32_t DVDGetDriveStatus();
// The state of one command: END when finished, BUSY/WAITING while queued.
int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* block);
inline int32_t DVDGetFileInfoStatus(const DVDFileInfo* fileInfo) { return DVDGetCommandBlockStatus(&fileInfo->cb); }
inline uint32_t DVDGetLength(const DVDFileInfo* fileInfo) { return fileInfo->length; }

// Checks whether the disc is in the drive; the callback runs before this
// returns (the host answers at once), with 1 when the disc reads.
bool DVDCheckDiskAsync(DVDCommandBlock* block, DVDCBCallback callback);

namespace platform {

// Makes dir the disc root (closing nothing: files already open stay open).
// False when dir is not a readable folder; the drive then reports no disc.
bool DiscMount(const std::string& dir);
// The root given to DiscMount ("" before).
std::string DiscRoot();

// Resolves a disc path to the host path of an existing file or folder inside
// the root. False for a missing file, an escaping or malformed path.
bool DiscResolvePath(const char* path, std::string* hostPath);

// Why DVDOpen refuses path, as a short phrase to follow the path's name in a
// message ("missing", "is a folder, not a file", "is too large: ..."); empty
// when the file opens.
std::string DiscOpenFailure(const char* path);

// Threaded (a reader thread) or deferred (see above) completion of reads.
void DiscSetThreadedReads(bool threaded);
// Deferred mode: carries out the calling thread's queued reads now.
void DiscPump();

// Test hook: the drive reports state until cleared with std::nullopt.
void DiscInjectDriveStatus(std::optional<int32_t> state);

// Stops the reader thread; queued reads are cancelled (no callbacks).
void DiscShutdown();

}  // namespace platform
