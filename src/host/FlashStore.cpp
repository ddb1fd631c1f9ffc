/*
 * Stores named files in one folder, each as the caller's bytes followed by a 16-byte trailer with
 * a magic number, a version, the body length and a CRC-32 of the body. Write fills a temporary
 * file beside the target and renames it into place, and Read hands out the body only when the
 * whole trailer agrees. Each operation asks Root for the folder, which is the one set last or else
 * the user's data folder. The lock guards the folder strings, not the files.
 */
#include "host/FlashStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace flash {
namespace {

constexpr uint32_t kTrailerMagic = 0x4D464C53;  // "MFLS"
constexpr uint32_t kTrailerVersion = 1;
constexpr size_t kTrailerSize = 16;
constexpr size_t kMaxNameLength = 64;
// Larger files are not the game's: refuse them instead of reading them whole.
constexpr uint64_t kMaxFileSize = 64u << 20;

std::mutex g_rootLock;
std::string g_root;        // empty: the user's data folder
std::string g_temporary;   // the temporary folder to remove at exit

// Writes the high byte first whatever the host's byte order, so 0x4D464C53 is stored as 4D 46 4C
// 53.
void PutBE(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v >> 24), at[1] = uint8_t(v >> 16), at[2] = uint8_t(v >> 8), at[3] = uint8_t(v);
}
uint32_t GetBE(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

std::string UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored; the last resort below depends on the working directory.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/marrowfen";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/marrowfen";
    return "./marrowfen-data";
}

void RemoveTemporary() {
    std::lock_guard lock(g_rootLock);
    if (g_temporary.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(g_temporary, ec);
    g_temporary.clear();
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped, and a signal
// only causes another try.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool EnsureFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // This test decides, not the result of create_directories, so a folder that already exists
    // counts as success.
    return std::filesystem::is_directory(folder, ec);
}

// Flushes the folder entry itself, so that a rename or removal survives a crash. Failure is not
// reported.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

const char* StatusText(Status status) {
    switch (status) {
        case Status::Ok: return "ok";
        case Status::Missing: return "missing";
        case Status::Corrupt: return "corrupt";
        case Status::Failed: return "failed";
        case Status::BadName: return "bad name";
    }
    return "unknown";
}

std::string Root() {
    std::lock_guard lock(g_rootLock);
    return g_root.empty() ? UserDataFolder() : g_root;
}

// An empty folder brings back the user's data folder. g_temporary is left alone, so a temporary
// folder in use before is still removed at exit.
void SetRoot(const std::string& folder) {
    std::lock_guard lock(g_rootLock);
    g_root = folder;
}

void UseTemporaryRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marrowfen-flash-XXXXXX").string();
    // mkdtemp creates the folder and puts its name into pattern. The fallback folder is not
    // created here but by the first Write.
    if (mkdtemp(pattern.data()) == nullptr) pattern = "./marrowfen-flash-test";
    bool first = false;
    {
        std::lock_guard lock(g_rootLock);
        first = g_temporary.empty();
        if (!g_temporary.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(g_temporary, ec);
        }
        g_temporary = pattern;
        g_root = pattern;
    }
    static bool registered = false;
    if (first && !registered) {
        registered = true;
        // One handler is enough, since it removes whichever folder g_temporary names at exit.
        std::atexit(RemoveTemporary);
    }
}

void ResetRoot() { SetRoot(""); }

// With no slash allowed and no leading dot, a name cannot point outside the folder. 64 characters
// pass; a 65th is refused.
bool IsValidName(const char* name) {
    if (name == nullptr || name[0] == '\0' || name[0] == '.') return false;
    size_t n = 0;
    for (; name[n] != '\0'; ++n) {
        if (n >= kMaxNameLength) return false;
        const char c = name[n];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Passing an earlier result as crc continues the sum over further data, because the first
// inversion undoes the last one. Starting from 0, "123456789" gives 0xCBF43926.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// out is emptied first, so it holds data only when the result is Ok.
Status Read(const char* name, std::vector<uint8_t>& out) {
    out.clear();
    if (!IsValidName(name)) return Status::BadName;
    const std::string path = Root() + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Status::Missing : Status::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::Failed;
    }
    // The lower bound also keeps the body size below from wrapping round; a file of exactly 16
    // bytes has an empty body.
    if (uint64_t(st.st_size) < kTrailerSize || uint64_t(st.st_size) > kMaxFileSize) {
        ::close(fd);
        return Status::Corrupt;
    }
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // An early end of file leaves got short, which is reported as Failed, not Corrupt.
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (got != bytes.size()) return Status::Failed;
    const size_t body = bytes.size() - kTrailerSize;
    const uint8_t* trailer = bytes.data() + body;
    // The stored length must equal what precedes the trailer: a 100-byte file must say 84.
    if (GetBE(trailer) != kTrailerMagic || GetBE(trailer + 4) != kTrailerVersion || GetBE(trailer + 8) != body ||
        GetBE(trailer + 12) != Crc32(bytes.data(), body))
        return Status::Corrupt;
    bytes.resize(body);
    out = std::move(bytes);
    return Status::Ok;
}

Status Write(const char* name, const uint8_t* data, size_t size) {
    if (!IsValidName(name)) return Status::BadName;
    // The limit covers the trailer too, so a body may have at most 67108864 - 16 = 67108848 bytes,
    // which Read accepts and the 32-bit length field can hold.
    if (size > kMaxFileSize - kTrailerSize || (data == nullptr && size != 0)) return Status::Failed;
    const std::string folder = Root();
    if (!EnsureFolder(folder)) return Status::Failed;
    const std::string path = folder + "/" + name;
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Status::Failed;
    uint8_t trailer[kTrailerSize];
    PutBE(trailer, kTrailerMagic);
    PutBE(trailer + 4, kTrailerVersion);
    PutBE(trailer + 8, uint32_t(size));
    PutBE(trailer + 12, Crc32(data, size));
    // The fsync must come before the rename, or a crash could leave the name pointing at
    // incomplete contents.
    const bool written = WriteAll(fd, data, size) && WriteAll(fd, trailer, kTrailerSize) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // The rename is tried only after a clean write and close; on failure the previous file stays
    // as it was.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Status::Failed;
    }
    SyncFolder(folder);
    return Status::Ok;
}

Status Remove(const char* name) {
    if (!IsValidName(name)) return Status::BadName;
    const std::string folder = Root();
    const std::string path = folder + "/" + name;
    if (::unlink(path.c_str()) != 0) return errno == ENOENT ? Status::Missing : Status::Failed;
    SyncFolder(folder);
    return Status::Ok;
}

// Does not look at the trailer, so Read may still answer Corrupt for a file that exists.
bool Exists(const char* name) {
    if (!IsValidName(name)) return false;
    struct stat st {};
    return ::stat((Root() + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace flash
