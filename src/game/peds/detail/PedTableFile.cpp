#include "game/peds/detail/PedTableFile.h"

#include <cstdio>

#include "base/FileMgr.h"
#include "formats/LoaderLine.h"

bool ReadPedTableFile(const char* file, int maxSize, std::string& text) {
    const int handle = CFileMgr::OpenFile(file, "rb");
    if (handle == 0) {
        std::fprintf(stderr, "%s: %s; its values keep their defaults\n", file, CFileMgr::OpenFailure(file).c_str());
        return false;
    }
    const int size = CFileMgr::GetFileSize(handle);
    if (size < 0 || (maxSize > 0 && size > maxSize)) {
        std::fprintf(stderr, "%s: larger than %d bytes; its values keep their defaults\n", file, maxSize);
        CFileMgr::CloseFile(handle);
        return false;
    }
    text.assign(static_cast<size_t>(size), '\0');
    const int read = size > 0 ? CFileMgr::Read(handle, text.data(), size) : 0;
    CFileMgr::CloseFile(handle);
    text.resize(static_cast<size_t>(read > 0 ? read : 0));
    if (!formats::LoaderTextHasEntries(text.data(), text.size())) {
        std::fprintf(stderr, "%s: %s; its values keep their defaults\n", file, text.empty() ? "empty" : "no entry in it");
    }
    return true;
}
