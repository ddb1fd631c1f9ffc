/*
 * Reads a whole table file into a string and writes a complaint to stderr about one it cannot use.
 * The reader closes its handle on each path once the open has succeeded. A file that holds no
 * entry is complained of but still returns true, so callers must be ready for a text without
 * entries.
 */
#include "game/peds/detail/PedTableFile.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "base/FileMgr.h"
#include "formats/LoaderLine.h"

namespace {

// A table read again (the clothing catalogue with every store visit) tells
// what is wrong with its file once.
void SayPedTableFault(const char* file, const std::string& fault) {
    static std::mutex mutex;
    static std::set<std::string> said;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The set remembers the file's name alone, so a different fault found later in the same
        // file stays silent.
        if (!said.insert(file).second) return;
    }
    std::fprintf(stderr, "%s: %s; its values keep their defaults\n", file, fault.c_str());
}

}  // namespace

bool ReadPedTableFile(const char* file, int maxSize, std::string& text) {
    const int handle = CFileMgr::OpenFile(file, "rb");
    if (handle == 0) {
        SayPedTableFault(file, CFileMgr::OpenFailure(file));
        return false;
    }
    const int size = CFileMgr::GetFileSize(handle);
    if (size < 0 || (maxSize > 0 && size > maxSize)) {
        SayPedTableFault(file, "larger than " + std::to_string(maxSize) + " bytes");
        CFileMgr::CloseFile(handle);
        return false;
    }
    text.assign(static_cast<size_t>(size), '\0');
    const int read = size > 0 ? CFileMgr::Read(handle, text.data(), size) : 0;
    CFileMgr::CloseFile(handle);
    // Trims to what was really read: 60 bytes got of 100 leaves 60 characters, and a negative
    // count leaves none.
    text.resize(static_cast<size_t>(read > 0 ? read : 0));
    if (!formats::LoaderTextHasEntries(text.data(), text.size())) {
        SayPedTableFault(file, text.empty() ? "empty" : "no entry in it");
    }
    return true;
}
