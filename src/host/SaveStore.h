#pragma once
// The save store: the nine files of the game's save folder, each of a fixed
// size, in place of the console's internal flash memory.
//
// The folder is `--save-dir DIR`, else $XDG_DATA_HOME/marrowfen/save, else
// ~/.local/share/marrowfen/save. Only the nine names below are read or
// written, and only at their own size; anything else in the folder is left
// alone.
//
// A write never changes a file in place: the new contents go to a file in
// the sibling folder "<folder>.partial", which is flushed to the disk and
// renamed over the old file, and the folder is flushed after the rename. A
// crash at any point leaves the old file or the new one, and a file that
// did not exist is never seen empty or half written. A write that finds too
// little room (statvfs, or the quota tests set) fails before it creates
// anything.
//
// Results are the codes the save system expects of the console's flash
// library; tests can inject them per file and operation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace savestore {

enum Result : int {
    kOk = 0,
    kNoRoom = -3,       // not enough room on the disk (or under the quota)
    kDamaged = -4,      // the medium itself reports damage (injected only)
    kUnreadable = -5,   // an I/O error or a short file: the data cannot be read
    kNotAFile = -8,     // the name is there, but not as a regular file
    kMissing = -12,     // no such file
    kFailed = -20,      // any other failure (permissions, a bad name or size)
};
const char* ResultText(int result);

struct SaveFileKind {
    const char* name;
    uint32_t size;
};
constexpr uint32_t kBannerSize = 29344;
constexpr uint32_t kTableSize = 352;
constexpr uint32_t kSlotSize = 22272;
constexpr uint32_t kGallerySize = 1536032;
constexpr int kSlots = 6;
constexpr int kFileCount = 9;
// In the order the save system checks them: table, gallery, banner, slots.
extern const SaveFileKind kFiles[kFileCount];
// The name of slot 0 to 5 ("GrispFile1" to "GrispFile6"); null otherwise.
const char* SlotName(int slot);
// The name and size of one of the nine files; null for any other name.
const SaveFileKind* Find(const char* name);

// The folder in use. Until one is set, the user's folder above.
std::string Folder();
std::string DefaultFolder();
void SetFolder(const std::string& folder);
void ResetFolder();

// The whole file (its fixed size) into out. A read that fails with an I/O
// error is tried once more before it counts as unreadable; a file of
// another size is unreadable.
int Read(const char* name, uint8_t* out, size_t size);
// Replaces the file with `size` bytes, which must be its fixed size.
int Write(const char* name, const uint8_t* data, size_t size);
int Remove(const char* name);
// Moves a damaged file out of the folder, into "<folder>.damaged", under
// its name and the next free number, so nothing is lost to a repair.
int MoveAside(const char* name);
// kOk with the size of the file, or why not.
int SizeOf(const char* name, uint64_t& size);
bool Exists(const char* name);
// When the file was last written, in local calendar time.
struct Calendar;
int ModifiedAt(const char* name, Calendar& when);
// The names of the folder's entries (all of them, the nine or not); an
// absent folder lists none. kOk, or kFailed when it cannot be read.
int List(std::vector<std::string>& names);
// The bytes a write may still use.
int FreeSpace(uint64_t& bytes);

// The local calendar time (localtime_r): year, month 0 to 11, day of the
// month, hour, minute, second.
struct Calendar {
    int year, month, day, hour, minute, second;
};
Calendar Now();

// Tests: a quota for the folder and its sibling (0: none; the disk's own
// room still counts), injected results and a crash point.
void SetQuota(uint64_t bytes);
enum class Op { Read, Write, Remove };
// The next `times` calls of `op` on `name` ("*" for every name) answer
// `result`, doing nothing.
void InjectFault(const char* name, Op op, int result, int times = 1);
void ClearFaults();
// The next write stops dead after this step, as if the program were
// killed: 1 after the temporary file is created, 2 after half its bytes,
// 3 after the flush, 4 after the rename (before the folder's flush). The
// write answers kFailed and cleans nothing up.
void SetCrashAfterStep(int step);

}  // namespace savestore
