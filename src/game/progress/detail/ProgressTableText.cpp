/*
 * Reads a progress table into a string given its full 64 KiB beforehand, then cuts it to the byte
 * count that was read. A failed load clears the text and returns false, while a table without
 * entries gets a message but still returns true.
 */
#include "game/progress/detail/ProgressTableText.h"

#include <cstdio>

#include "base/FileMgr.h"
#include "formats/LoaderLine.h"

namespace {
// The tables are a few hundred lines at most.
constexpr int kProgressTableMax = 64 * 1024;
}  // namespace

bool LoadProgressTableText(const char* file, const char* fallback, std::string& text) {
    text.assign(kProgressTableMax, '\0');
    const int size = CFileMgr::LoadFile(file, reinterpret_cast<unsigned char*>(text.data()), kProgressTableMax, "r");
    if (size < 0) {
        const std::string why = CFileMgr::OpenFailure(file);
        std::fprintf(stderr, "%s: %s; %s\n", file, why.empty() ? "larger than 64 KiB" : why.c_str(), fallback);
        text.clear();
        return false;
    }
    text.resize(static_cast<size_t>(size));
    if (!formats::LoaderTextHasEntries(text.data(), text.size())) {
        std::fprintf(stderr, "%s: %s; %s\n", file, text.empty() ? "empty" : "no entry in it", fallback);
    }
    return true;
}
