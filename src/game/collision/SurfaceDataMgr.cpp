/*
 * Reads a surface table into memory once and answers lookups from it. The constructor parses into
 * a temporary table and fills the members only after the open, read and parse have all succeeded,
 * so a failure leaves no records and a zeroed map. GetSurfaceData goes from surface to record
 * index to flags.
 */
#include "game/collision/SurfaceDataMgr.h"

#include <cstdio>
#include <string>

#include "base/FileMgr.h"
#include "base/Trace.h"
#include "formats/SurfaceTables.h"

SurfaceDataMgr& SurfaceDataMgr::surfaceDataMgr() {
    MARROWFEN_TRACE("SurfaceDataMgr::surfaceDataMgr");
    // Never deleted, so the returned reference stays valid until the program ends.
    static SurfaceDataMgr* instance = new SurfaceDataMgr(kFileName);
    return *instance;
}

SurfaceDataMgr::SurfaceDataMgr(const char* fileName) {
    const int handle = CFileMgr::OpenFile(fileName, "r");
    if (handle == 0) {
        std::fprintf(stderr, "%s: surface data not read (%s)\n", fileName, CFileMgr::OpenFailure(fileName).c_str());
        return;
    }
    const int size = CFileMgr::GetFileSize(handle);
    std::string text(size_t(size > 0 ? size : 0), '\0');
    // A negative size fails here without a Read call; a short read fails too.
    const bool read = size >= 0 && CFileMgr::Read(handle, text.data(), size) == size;
    CFileMgr::CloseFile(handle);
    formats::SurfaceDataTable table;
    std::string why;
    if (!read) {
        std::fprintf(stderr, "%s: cannot be read whole; surface data not read\n", fileName);
        return;
    }
    if (!formats::ReadSurfaceData(text, table, why)) {
        std::fprintf(stderr, "%s: %s; surface data not read\n", fileName, why.c_str());
        return;
    }
    m_records.resize(table.records.size());
    for (size_t r = 0; r < table.records.size(); ++r)
        for (int k = 0; k < SurfaceData::kNumFlags; ++k) m_records[r].SetFlag(k, table.records[r][size_t(k)]);
    for (int s = 0; s < kNumSurfaces; ++s) m_recordOfSurface[s] = table.recordOfSurface[size_t(s)];
}

int SurfaceDataMgr::GetRecordIndex(int surface) const {
    return surface >= 0 && surface < kNumSurfaces ? m_recordOfSurface[surface] : 0;
}

SurfaceData SurfaceDataMgr::GetSurfaceData(int surface) const {
    const size_t index = static_cast<size_t>(GetRecordIndex(surface));
    // After a failed load index 0 meets an empty vector, and the result has no flags.
    return index < m_records.size() ? m_records[index] : SurfaceData{};
}
