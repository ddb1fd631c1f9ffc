#include "game/collision/SurfaceDataMgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/FileMgr.h"
#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

namespace {

// The next line that is not empty or a comment, from its first non-blank
// character; null at the end of the file.
const char* NextLine(int handle, char* buffer, int size, int& lineNumber) {
    while (CFileMgr::ReadLine(handle, buffer, size)) {
        ++lineNumber;
        buffer[std::strcspn(buffer, "\r\n")] = '\0';
        const char* p = buffer;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p != '\0' && *p != '#') return p;
    }
    return nullptr;
}

// Reads count integers from the line's start; false when it holds fewer.
bool ReadIntegers(const char* p, long* out, int count) {
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = std::strtol(p, &end, 10);
        if (end == p) return false;
        p = end;
    }
    return true;  // what follows the numbers is not read
}

}  // namespace

SurfaceDataMgr& SurfaceDataMgr::surfaceDataMgr() {
    MARROWFEN_TRACE("SurfaceDataMgr::surfaceDataMgr");
    static SurfaceDataMgr* instance = new SurfaceDataMgr(kFileName);
    return *instance;
}

SurfaceDataMgr::SurfaceDataMgr(const char* fileName) {
    const int handle = CFileMgr::OpenFile(fileName, "r");
    if (handle == 0) {
        std::fprintf(stderr, "%s: surface data not read (%s)\n", fileName, CFileMgr::OpenFailure(fileName).c_str());
        return;
    }
    char buffer[256];
    int lineNumber = 0;
    auto refuse = [&](const char* why) {
        std::fprintf(stderr, "%s: line %d: %s; surface data not read\n", fileName, lineNumber, why);
        m_records.clear();
        std::memset(m_recordOfSurface, 0, sizeof m_recordOfSurface);
    };
    long n = 0;
    const char* line = NextLine(handle, buffer, sizeof buffer, lineNumber);
    if (line == nullptr || !ReadIntegers(line, &n, 1)) {
        refuse("the first line must hold the record count");
    } else if (n < 0 || n > kMaxRecords) {
        refuse("record count out of range");
    } else {
        m_records.resize(static_cast<size_t>(n));
        bool ok = true;
        for (long r = 0; ok && r < n; ++r) {
            long flags[SurfaceData::kNumFlags] = {};
            line = NextLine(handle, buffer, sizeof buffer, lineNumber);
            if (line == nullptr || !ReadIntegers(line, flags, SurfaceData::kNumFlags)) {
                refuse("a record needs six integers");
                ok = false;
                break;
            }
            for (int k = 0; k < SurfaceData::kNumFlags; ++k) m_records[static_cast<size_t>(r)].SetFlag(k, flags[k] != 0);
        }
        for (int s = 0; ok && s < kNumSurfaces; ++s) {
            long index = 0;
            line = NextLine(handle, buffer, sizeof buffer, lineNumber);
            if (line == nullptr || !ReadIntegers(line, &index, 1)) {
                refuse("each surface type needs one record index");
                ok = false;
            } else if (index < 0 || index >= n) {
                refuse("record index out of range");
                ok = false;
            } else {
                m_recordOfSurface[s] = static_cast<uint8_t>(index);
            }
        }
    }
    CFileMgr::CloseFile(handle);
}

int SurfaceDataMgr::GetRecordIndex(int surface) const {
    return surface >= 0 && surface < kNumSurfaces ? m_recordOfSurface[surface] : 0;
}

SurfaceData SurfaceDataMgr::GetSurfaceData(int surface) const {
    const size_t index = static_cast<size_t>(GetRecordIndex(surface));
    return index < m_records.size() ? m_records[index] : SurfaceData{};
}
