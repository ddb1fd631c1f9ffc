#pragma once
// Test files served through the file cache, so readers find them by path
// without a disc folder.
#include <string>
#include <vector>

#include "base/AlignedBufferFactory.h"
#include "formats/FileCache.h"
#include "base/FileMgr.h"

struct CacheDisc {
    explicit CacheDisc(const std::vector<formats::CachedFile>& files) {
        AlignedBufferFactory::Instance().AdoptCache(formats::BuildFileCache(files), "test cache");
    }
    ~CacheDisc() {
        for (int h = 1; h <= CFileMgr::kNumHandles; ++h) CFileMgr::CloseFile(h);
        AlignedBufferFactory::Instance().ReleaseCacheFile();
    }
};

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}
