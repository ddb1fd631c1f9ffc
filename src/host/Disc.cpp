#include "host/Disc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "host/DiscPath.h"
#include "host/Platform.h"

namespace {

struct Request {
    DVDFileInfo* file;
    int fd;
    uint8_t* dest;
    int32_t length;
    int32_t offset;
    DVDCallback callback;
    int32_t prio;
    uint64_t seq;
    std::thread::id issuer;
    bool executing;
};

struct Drive {
    std::mutex mutex;
    std::condition_variable changed;
    platform::DiscPathResolver paths;
    std::unordered_map<DVDFileInfo*, int> openFiles;  // record -> host descriptor
    std::vector<Request> requests;
    uint64_t nextSeq = 0;
    std::optional<int32_t> injected;
    bool threaded = false;
    uint64_t readerGeneration = 0;  // a reader runs while this equals its own
    std::thread reader;
};

Drive& TheDrive() {
    // Never destroyed: reads may still complete while the program exits.
    static Drive* drive = new Drive;
    return *drive;
}

// The drive's own state, without queued reads. Called with the lock held.
int32_t RawStatus(Drive& d) {
    if (d.injected) return *d.injected;
    const std::string& root = d.paths.Root();
    struct stat st {};
    if (root.empty() || stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        access(root.c_str(), R_OK | X_OK) != 0) {
        return DVD_STATE_NO_DISK;
    }
    return DVD_STATE_END;
}

// States in which reads wait for the disc to come back.
bool ReadsBlocked(int32_t status) {
    return status == DVD_STATE_NO_DISK || status == DVD_STATE_WRONG_DISK || status == DVD_STATE_RETRY ||
           status == DVD_STATE_COVER_OPEN;
}

// Reads what the file holds, zeros after its end. Returns the length or -1.
int32_t Perform(const Request& r) {
    const int64_t available = std::max<int64_t>(0, int64_t(r.file->length) - r.offset);
    const int32_t wanted = static_cast<int32_t>(std::min<int64_t>(r.length, available));
    int32_t done = 0;
    while (done < wanted) {
        const ssize_t n = pread(r.fd, r.dest + done, static_cast<size_t>(wanted - done), r.offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return DVD_RESULT_FATAL_ERROR;
        if (n == 0) break;  // the file shrank since it was opened
        done += static_cast<int32_t>(n);
    }
    if (done < r.length) std::memset(r.dest + done, 0, static_cast<size_t>(r.length - done));
    return r.length;
}

// Picks the next request to serve (lowest priority number, then oldest),
// optionally only those of one thread. Called with the lock held.
Request* PickNext(Drive& d, const std::thread::id* issuer) {
    Request* best = nullptr;
    for (Request& r : d.requests) {
        if (r.executing || (issuer && r.issuer != *issuer)) continue;
        if (!best || r.prio < best->prio || (r.prio == best->prio && r.seq < best->seq)) best = &r;
    }
    return best;
}

// Carries out the picked request: unlocks while reading and while the
// callback runs, and returns with the lock held again.
void Serve(Drive& d, std::unique_lock<std::mutex>& lock, Request* picked, bool fatal) {
    picked->executing = true;
    const Request r = *picked;
    lock.unlock();
    const int32_t result = fatal ? DVD_RESULT_FATAL_ERROR : Perform(r);
    lock.lock();
    d.requests.erase(std::find_if(d.requests.begin(), d.requests.end(),
                                  [&](const Request& q) { return q.seq == r.seq; }));
    r.file->cb.state.store(result < 0 ? DVD_STATE_FATAL_ERROR : DVD_STATE_END);
    d.changed.notify_all();
    lock.unlock();
    if (r.callback) r.callback(result, r.file);
    lock.lock();
}

void ReaderMain(uint64_t generation) {
    Drive& d = TheDrive();
    std::unique_lock<std::mutex> lock(d.mutex);
    while (d.readerGeneration == generation) {
        const int32_t status = RawStatus(d);
        Request* next = ReadsBlocked(status) ? nullptr : PickNext(d, nullptr);
        if (!next) {
            // While the disc is missing, look at the drive again now and then.
            d.changed.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        Serve(d, lock, next, status == DVD_STATE_FATAL_ERROR);
    }
}

void StopReader(Drive& d, std::unique_lock<std::mutex>& lock) {
    if (!d.reader.joinable()) return;
    ++d.readerGeneration;
    d.changed.notify_all();
    if (d.reader.get_id() == std::this_thread::get_id()) {
        // Stopping from a read callback (a fatal error on the reader thread):
        // the thread ends when the callback returns.
        d.reader.detach();
        return;
    }
    lock.unlock();
    d.reader.join();
    lock.lock();
}

// True (with the reason) when what st describes cannot be read as a disc file.
bool NotAFile(const struct stat& st, std::string* why) {
    std::string reason;
    if (S_ISDIR(st.st_mode)) {
        reason = "is a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        reason = "is a named pipe, socket or device, not a file";
    } else if (st.st_size > INT32_MAX) {
        // Offsets are signed 32-bit on the disc: larger files cannot be read.
        reason = "is too large: " + std::to_string(st.st_size) + " bytes, more than the " +
                 std::to_string(INT32_MAX) + " a disc file may hold";
    } else {
        return false;
    }
    if (why) *why = reason;
    return true;
}

// Opens the regular file behind a disc path; on failure, why in *why (when
// given). Special files are refused before they are opened, and the open
// itself does not wait (a pipe swapped in meanwhile is caught by fstat).
bool OpenHostFile(Drive& d, const char* path, int* fd, uint32_t* length, std::string* why) {
    std::string host;
    const char* problem = nullptr;
    switch (d.paths.Resolve(path, &host)) {
        case platform::DiscPathResolver::Result::Found: break;
        case platform::DiscPathResolver::Result::NoRoot: problem = "missing: the disc folder is not there"; break;
        case platform::DiscPathResolver::Result::Malformed:
            problem = "is not a disc path (\"..\" may not appear in one)";
            break;
        case platform::DiscPathResolver::Result::Missing: problem = "missing"; break;
        case platform::DiscPathResolver::Result::LeavesRoot:
            problem = "is reached through a link that leads off the disc";
            break;
        case platform::DiscPathResolver::Result::LinkLoop:
            problem = "is reached through a link that loops back";
            break;
    }
    if (problem) {
        if (why) *why = problem;
        return false;
    }
    struct stat st {};
    if (stat(host.c_str(), &st) != 0) {
        if (why) *why = "missing";
        return false;
    }
    if (NotAFile(st, why)) return false;
    const int opened = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (opened < 0) {
        if (why) {
            *why = errno == ENOENT ? std::string("missing")
                                   : std::string("cannot be read: ") + std::strerror(errno);
        }
        return false;
    }
    if (fstat(opened, &st) != 0 || NotAFile(st, why)) {
        close(opened);
        return false;
    }
    fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    *fd = opened;
    *length = static_cast<uint32_t>(st.st_size);
    return true;
}

}  // namespace

void DVDInit() { TheDrive(); }

bool DVDOpen(const char* path, DVDFileInfo* fileInfo) {
    if (!fileInfo) return false;
    Drive& d = TheDrive();
    int fd = -1;
    uint32_t length = 0;
    if (!OpenHostFile(d, path, &fd, &length, nullptr)) return false;
    fileInfo->startAddr = 0;
    fileInfo->length = length;
    fileInfo->callback = nullptr;
    fileInfo->cb.state.store(DVD_STATE_END);
    std::lock_guard<std::mutex> lock(d.mutex);
    auto [it, inserted] = d.openFiles.emplace(fileInfo, fd);
    if (!inserted) {
        // The record was opened again without closing: the old file goes.
        close(it->second);
        it->second = fd;
    }
    return true;
}

bool DVDClose(DVDFileInfo* fileInfo) {
    Drive& d = TheDrive();
    std::unique_lock<std::mutex> lock(d.mutex);
    auto open = d.openFiles.find(fileInfo);
    if (open == d.openFiles.end()) return false;
    for (;;) {
        auto it = std::find_if(d.requests.begin(), d.requests.end(),
                               [&](const Request& r) { return r.file == fileInfo; });
        if (it == d.requests.end()) break;
        if (!it->executing) {
            d.requests.erase(it);
            fileInfo->cb.state.store(DVD_STATE_CANCELED);
            break;
        }
        d.changed.wait(lock);
    }
    open = d.openFiles.find(fileInfo);
    if (open == d.openFiles.end()) return false;  // closed meanwhile by a callback
    close(open->second);
    d.openFiles.erase(open);
    return true;
}

bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* dest, int32_t length, int32_t offset, DVDCallback callback,
                      int32_t prio) {
    if (!fileInfo || length < 0 || offset < 0 || (!dest && length > 0)) return false;
    Drive& d = TheDrive();
    std::lock_guard<std::mutex> lock(d.mutex);
    auto open = d.openFiles.find(fileInfo);
    if (open == d.openFiles.end() || uint32_t(offset) > fileInfo->length) return false;
    for (const Request& r : d.requests) {
        if (r.file == fileInfo) return false;
    }
    fileInfo->callback = callback;
    fileInfo->cb.state.store(DVD_STATE_BUSY);
    d.requests.push_back(Request{fileInfo, open->second, static_cast<uint8_t*>(dest), length, offset, callback,
                                 prio, d.nextSeq++, std::this_thread::get_id(), false});
    d.changed.notify_all();
    return true;
}

int32_t DVDGetDriveStatus() {
    platform::PollHost();
    Drive& d = TheDrive();
    std::lock_guard<std::mutex> lock(d.mutex);
    const int32_t status = RawStatus(d);
    if (status == DVD_STATE_END && !d.requests.empty()) return DVD_STATE_BUSY;
    return status;
}

int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* block) {
    platform::PollHost();
    return block ? block->state.load() : DVD_STATE_FATAL_ERROR;
}

bool DVDCheckDiskAsync(DVDCommandBlock* block, DVDCBCallback callback) {
    int32_t inDrive;
    {
        Drive& d = TheDrive();
        std::lock_guard<std::mutex> lock(d.mutex);
        const int32_t status = RawStatus(d);
        inDrive = status == DVD_STATE_END || status == DVD_STATE_BUSY ? 1 : 0;
    }
    if (block) block->state.store(DVD_STATE_END);
    if (callback) callback(inDrive, block);
    return true;
}

namespace platform {

bool DiscMount(const std::string& dir) {
    Drive& d = TheDrive();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.paths.SetRoot(dir);
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DiscRoot() {
    Drive& d = TheDrive();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.paths.Root();
}

bool DiscResolvePath(const char* path, std::string* hostPath) {
    return TheDrive().paths.Resolve(path, hostPath) == DiscPathResolver::Result::Found;
}

std::string DiscOpenFailure(const char* path) {
    int fd = -1;
    uint32_t length = 0;
    std::string why;
    if (OpenHostFile(TheDrive(), path, &fd, &length, &why)) close(fd);
    return why;
}

void DiscSetThreadedReads(bool threaded) {
    Drive& d = TheDrive();
    std::unique_lock<std::mutex> lock(d.mutex);
    if (threaded == d.threaded) return;
    d.threaded = threaded;
    if (threaded) {
        d.reader = std::thread(ReaderMain, d.readerGeneration);
    } else {
        StopReader(d, lock);
    }
}

void DiscPump() {
    Drive& d = TheDrive();
    std::unique_lock<std::mutex> lock(d.mutex);
    if (d.threaded || d.requests.empty()) return;
    const std::thread::id self = std::this_thread::get_id();
    for (;;) {
        const int32_t status = RawStatus(d);
        if (ReadsBlocked(status)) return;
        Request* next = PickNext(d, &self);
        if (!next) return;
        Serve(d, lock, next, status == DVD_STATE_FATAL_ERROR);
    }
}

void DiscInjectDriveStatus(std::optional<int32_t> state) {
    Drive& d = TheDrive();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.injected = state;
    d.changed.notify_all();
}

void DiscShutdown() {
    Drive& d = TheDrive();
    std::unique_lock<std::mutex> lock(d.mutex);
    StopReader(d, lock);
    d.threaded = false;
    // Reads being carried out by other threads finish first.
    d.changed.wait(lock, [&] {
        return std::none_of(d.requests.begin(), d.requests.end(), [](const Request& r) { return r.executing; });
    });
    for (Request& r : d.requests) r.file->cb.state.store(DVD_STATE_CANCELED);
    d.requests.clear();
    for (auto& [file, fd] : d.openFiles) close(fd);
    d.openFiles.clear();
    d.injected.reset();
}

}  // namespace platform
