/*
 * Holds the curve data that all effects share, as one array of key times and one of key values.
 * SetCounts comes first and says how much to expect; LoadStore then reads that much from the file.
 * SetStore bypasses the file and takes its counts from the arrays it is given.
 */
#include "game/effects/InterpolatorElementStore.h"

#include <cstdio>

#include "base/FileMgr.h"
#include "base/TextFileArchive.h"
#include "base/Trace.h"
#include "formats/EffectFiles.h"

void InterpolatorElementStore::SetCounts(int keyTimes, int values) {
    ms_nTs = keyTimes;
    ms_nValues = values;
    m_ArrayOfTs.clear();
    m_ArrayOfValues.clear();
}

void InterpolatorElementStore::SetStore(std::vector<float> times, std::vector<float> values) {
    ms_nTs = static_cast<int>(times.size());
    ms_nValues = static_cast<int>(values.size());
    m_ArrayOfTs = std::move(times);
    m_ArrayOfValues = std::move(values);
}

void InterpolatorElementStore::LoadStore(const char* path) {
    MARROWFEN_TRACE("InterpolatorElementStore::LoadStore", path);
    // Emptied before anything can fail, so every early return below leaves no curves from an
    // earlier load.
    m_ArrayOfTs.clear();
    m_ArrayOfValues.clear();
    const char* file = path != nullptr ? path : "(null)";
    FileArchive* archive = path != nullptr ? FileArchive::Create(path, FileArchive::Mode::Read, false) : nullptr;
    if (archive == nullptr) {
        std::fprintf(stderr, "%s: %s; effects have no curves\n", file,
                     path != nullptr ? CFileMgr::OpenFailure(path).c_str() : "no file named");
        return;
    }
    formats::FxCounts counts;
    counts.keyTimes = ms_nTs;
    counts.values = ms_nValues;
    formats::FxStore store;
    formats::FxFaults faults;
    const bool ok = formats::ReadEffectStore(*archive, counts, store, faults);
    FileArchive::Release(archive);
    for (const std::string& f : faults) std::fprintf(stderr, "%s: %s\n", file, f.c_str());
    if (!ok) {
        std::fprintf(stderr, "%s: effects have no curves\n", file);
        return;
    }
    // The arrays are replaced only once the whole read has succeeded, so a partly filled store
    // never reaches them.
    m_ArrayOfTs = std::move(store.times);
    m_ArrayOfValues = std::move(store.values);
}
