/*
 * Keeps a fixed set of save files in one folder and turns what the system calls report into the
 * store's result codes. Calls that take a file name check it with Find, then build the path from
 * Folder() and that name. Write also consults FreeSpace and goes through a temporary file, while
 * Read, Write and Remove first ask TakeFault for an injected result. The folder, quota, faults and
 * crash step are shared state under g_lock, which is held just to read or change them, not during
 * the file work.
 */
#include "host/SaveStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace savestore {

// SlotName finds slot n at index 3 + n, so slot 0 is entry 3 and slot 5 is entry 8. The slots must
// stay together, in order, after the other three.
const SaveFileKind kFiles[kFileCount] = {
    {"GrispTable", kTableSize},  {"PhotoGallery", kGallerySize}, {"banner.bin", kBannerSize},
    {"GrispFile1", kSlotSize},   {"GrispFile2", kSlotSize},      {"GrispFile3", kSlotSize},
    {"GrispFile4", kSlotSize},   {"GrispFile5", kSlotSize},      {"GrispFile6", kSlotSize},
};

namespace {

struct Fault {
    std::string name;
    Op op;
    int result;
    // Matching calls still to be answered; at 0 the entry is spent but stays in the list until
    // ClearFaults.
    int times;
};

// Not recursive: Folder, TakeFault and TakeCrashStep lock it themselves, so calling one of them
// with it held would deadlock.
std::mutex g_lock;
std::string g_folder;  // empty: the user's folder
uint64_t g_quota = 0;
std::vector<Fault> g_faults;
int g_crashStep = 0;

// A relative XDG_DATA_HOME is passed over in favour of HOME. With neither usable, the saves go
// below the current directory.
std::string UserFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/marrowfen/save";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/marrowfen/save";
    return "./marrowfen-save";
}

// An injected result for this call, or kOk.
int TakeFault(const char* name, Op op) {
    std::lock_guard lock(g_lock);
    // The oldest matching entry with calls left wins, so several faults for one file play out in
    // the order they were injected.
    for (Fault& f : g_faults) {
        if (f.op != op || f.times <= 0 || (f.name != "*" && f.name != name)) continue;
        --f.times;
        return f.result;
    }
    return kOk;
}

// Reading the step also disarms it, so one SetCrashAfterStep stops one write at most.
int TakeCrashStep() {
    std::lock_guard lock(g_lock);
    const int step = g_crashStep;
    g_crashStep = 0;
    return step;
}

// Callers pass errno as saved right after the failing call, since a later close or unlink may
// overwrite it.
int FromErrno(int error) {
    switch (error) {
        case ENOENT: return kMissing;
        case ENOSPC:
        case EDQUOT: return kNoRoom;
        case EIO: return kUnreadable;
        default: return kFailed;
    }
}

// The answer comes from is_directory, because create_directories also returns false when the
// folder was already there.
bool EnsureFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

// A rename or unlink changes the directory, not the file, so the directory needs its own fsync for
// the change to outlast a power cut.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Counts regular files of any name directly in the folder, without descending. A folder that is
// absent or cannot be opened counts as 0.
uint64_t FolderBytes(const std::string& folder) {
    uint64_t total = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const uint64_t size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

// write may accept fewer bytes than asked, so the loop moves on by what was taken and repeats a
// call cut off by a signal. *error is set on failure only.
bool WriteAll(int fd, const uint8_t* data, size_t size, int* error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The type and size are checked on the open descriptor, so they describe the very file that is
// then read. On failure, out may already hold part of the data.
int ReadOnce(const std::string& path, uint8_t* out, size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return FromErrno(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return kNotAFile;
    }
    if (uint64_t(st.st_size) != size) {
        ::close(fd);
        return kUnreadable;
    }
    size_t got = 0;
    int result = kOk;
    while (got < size) {
        const ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = FromErrno(errno) == kFailed ? kFailed : kUnreadable;
            break;
        }
        // End of file before size bytes: the file shrank after the size check.
        if (n == 0) {
            result = kUnreadable;
            break;
        }
        got += size_t(n);
    }
    ::close(fd);
    return result;
}

}  // namespace

const char* ResultText(int result) {
    switch (result) {
        case kOk: return "ok";
        case kNoRoom: return "no room";
        case kDamaged: return "the medium reports damage";
        case kUnreadable: return "unreadable";
        case kNotAFile: return "not a file";
        case kMissing: return "missing";
        case kFailed: return "failed";
    }
    return "unknown";
}

const char* SlotName(int slot) { return slot >= 0 && slot < kSlots ? kFiles[3 + slot].name : nullptr; }

// Exact comparison with the table is what keeps a name with "/" or ".." from becoming part of a
// path. The pointer refers to kFiles and stays valid.
const SaveFileKind* Find(const char* name) {
    if (name == nullptr) return nullptr;
    for (const SaveFileKind& f : kFiles)
        if (std::strcmp(f.name, name) == 0) return &f;
    return nullptr;
}

std::string Folder() {
    std::lock_guard lock(g_lock);
    return g_folder.empty() ? UserFolder() : g_folder;
}

std::string DefaultFolder() { return UserFolder(); }

// The size test keeps "/" itself, while "/a/save//" becomes "/a/save". An empty string passes
// unchanged and selects the user's folder again.
void SetFolder(const std::string& folder) {
    std::lock_guard lock(g_lock);
    // A trailing slash would put the sibling folder inside this one.
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    g_folder = f;
}

void ResetFolder() { SetFolder(""); }

int Read(const char* name, uint8_t* out, size_t size) {
    const SaveFileKind* file = Find(name);
    if (file == nullptr || out == nullptr || size != file->size) return kFailed;
    const std::string path = Folder() + "/" + name;
    int result = kOk;
    // A read error may be passing: one more try before it is damage.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt takes its own fault: kUnreadable injected once is followed by a real read,
        // so it takes two to reach the caller. Other results end the loop at once.
        const int injected = TakeFault(name, Op::Read);
        result = injected != kOk ? injected : ReadOnce(path, out, size);
        if (result != kUnreadable) break;
    }
    return result;
}

int Write(const char* name, const uint8_t* data, size_t size) {
    const SaveFileKind* file = Find(name);
    if (file == nullptr || data == nullptr || size != file->size) return kFailed;
    if (const int injected = TakeFault(name, Op::Write); injected != kOk) return injected;
    const std::string folder = Folder();
    // A sibling normally lies on the same filesystem, which rename needs in order to replace the
    // old file in one step.
    const std::string partial = folder + ".partial";
    if (!EnsureFolder(folder) || !EnsureFolder(partial)) return kFailed;
    uint64_t room = 0;
    if (const int r = FreeSpace(room); r != kOk) return r;
    // The new file must fit beside the old one, as both exist until the rename; the old copy's
    // bytes are not credited.
    if (room < size) return kNoRoom;

    // Taken only after the checks above, so a write refused by them leaves the crash step armed
    // for the next one.
    const int crashStep = TakeCrashStep();
    const std::string temporary = partial + "/" + name;
    const std::string path = folder + "/" + name;
    // O_TRUNC discards whatever a stopped write left under this name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0660);
    if (fd < 0) return FromErrno(errno);
    if (crashStep == 1) return ::close(fd), kFailed;
    int error = 0;
    // Written in two parts so that crash step 2 can fall between them: a slot of 22272 bytes goes
    // as 11136 and 11136. The subtraction also covers an odd size.
    bool ok = WriteAll(fd, data, size / 2, &error);
    if (ok && crashStep == 2) return ::close(fd), kFailed;
    ok = ok && WriteAll(fd, data + size / 2, size - size / 2, &error);
    // The sync must come before the rename; otherwise a power cut could leave the new name on
    // contents that never reached the disk.
    if (ok && ::fsync(fd) != 0) ok = false, error = errno;
    // close runs even after a failure, but its error counts only if all went well so far, so the
    // first cause is the one reported.
    if (::close(fd) != 0 && ok) ok = false, error = errno;
    if (ok && crashStep == 3) return kFailed;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false, error = errno;
    if (!ok) {
        ::unlink(temporary.c_str());
        return FromErrno(error);
    }
    // The new contents are already under the real name here, although the answer is kFailed.
    if (crashStep == 4) return kFailed;
    SyncFolder(folder);
    return kOk;
}

int Remove(const char* name) {
    if (Find(name) == nullptr) return kFailed;
    if (const int injected = TakeFault(name, Op::Remove); injected != kOk) return injected;
    const std::string folder = Folder();
    if (::unlink((folder + "/" + name).c_str()) != 0) return FromErrno(errno);
    SyncFolder(folder);
    return kOk;
}

// Takes the first free number from 1 to 999: with "GrispFile2.1" present the file becomes
// "GrispFile2.2". When all are taken it fails and the file stays where it is. The rename changes
// two directories, hence two syncs.
int MoveAside(const char* name) {
    if (Find(name) == nullptr) return kFailed;
    const std::string folder = Folder();
    const std::string aside = folder + ".damaged";
    if (!EnsureFolder(aside)) return kFailed;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string target = aside + "/" + name + "." + std::to_string(n);
        if (std::filesystem::exists(target, ec)) continue;
        if (std::rename((folder + "/" + name).c_str(), target.c_str()) != 0) return FromErrno(errno);
        SyncFolder(folder);
        SyncFolder(aside);
        return kOk;
    }
    return kFailed;
}

// Reports the size on disk without comparing it to the fixed one, so a file of the wrong length
// gives kOk here, and true from Exists, while Read calls it unreadable.
int SizeOf(const char* name, uint64_t& size) {
    size = 0;
    if (Find(name) == nullptr) return kFailed;
    struct stat st {};
    if (::stat((Folder() + "/" + name).c_str(), &st) != 0) return FromErrno(errno);
    if (!S_ISREG(st.st_mode)) return kNotAFile;
    size = uint64_t(st.st_size);
    return kOk;
}

bool Exists(const char* name) {
    uint64_t size = 0;
    return SizeOf(name, size) == kOk;
}

int ModifiedAt(const char* name, Calendar& when) {
    // On failure the caller is left with midnight on 1 January 2000, not an unset value.
    when = {2000, 0, 1, 0, 0, 0};
    if (Find(name) == nullptr) return kFailed;
    struct stat st {};
    if (::stat((Folder() + "/" + name).c_str(), &st) != 0) return FromErrno(errno);
    const std::time_t t = st.st_mtime;
    std::tm tm {};
    if (localtime_r(&t, &tm) == nullptr) return kFailed;
    // tm_year counts from 1900, so 124 becomes 2024; tm_mon is already 0 to 11.
    when = {tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return kOk;
}

// Names come in the order readdir gives them, unsorted, with subfolders and dot files included.
int List(std::vector<std::string>& names) {
    names.clear();
    const std::string folder = Folder();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return errno == ENOENT ? kOk : kFailed;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return kOk;
}

int FreeSpace(uint64_t& bytes) {
    const std::string folder = Folder();
    // The folder may not exist yet: ask of the nearest one that does.
    std::filesystem::path probe = folder;
    std::error_code ec;
    while (!probe.empty() && !std::filesystem::exists(probe, ec) && probe.has_parent_path() &&
           probe.parent_path() != probe)
        probe = probe.parent_path();
    struct statvfs vfs {};
    if (::statvfs(probe.c_str(), &vfs) != 0) return kFailed;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize.
    bytes = uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
    uint64_t quota = 0;
    {
        std::lock_guard lock(g_lock);
        quota = g_quota;
    }
    if (quota != 0) {
        const uint64_t used = FolderBytes(folder) + FolderBytes(folder + ".partial");
        // A quota of 30000 with one 22272-byte slot stored leaves 7728. The comparison gives 0
        // when use exceeds the quota, where the unsigned subtraction would wrap to a huge value.
        const uint64_t left = used >= quota ? 0 : quota - used;
        if (left < bytes) bytes = left;
    }
    return kOk;
}

Calendar Now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    if (localtime_r(&t, &tm) == nullptr) return {2000, 0, 1, 0, 0, 0};
    return {tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void SetQuota(uint64_t bytes) {
    std::lock_guard lock(g_lock);
    g_quota = bytes;
}

void InjectFault(const char* name, Op op, int result, int times) {
    std::lock_guard lock(g_lock);
    g_faults.push_back({name, op, result, times});
}

// Also disarms the crash step; the quota and the folder stay as set.
void ClearFaults() {
    std::lock_guard lock(g_lock);
    g_faults.clear();
    g_crashStep = 0;
}

void SetCrashAfterStep(int step) {
    std::lock_guard lock(g_lock);
    g_crashStep = step;
}

}  // namespace savestore
