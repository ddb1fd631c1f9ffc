/*
 * Reads one block of placement data from an image file into the caller's buffer and hands it to
 * the placement store for the given slot.
 */
#include <cstdio>

#include "base/FileMgr.h"
#include "game/streaming/Streaming.h"
#include "game/world/FileLoader.h"
#include "game/placement/IplStore.h"

bool CFileLoader::LoadScene(const char*, const char* imageName, int slot, int offset, int size, char* buffer) {
    if (buffer == nullptr || size <= 0 || offset < 0) return false;
    const int handle = imageName != nullptr ? CFileMgr::OpenFile(imageName, "r") : CStreaming::sm_WorldImgFileId;
    if (handle <= 0) {
        std::fprintf(stderr, "%s: not open; placement slot %d not loaded\n",
                     imageName != nullptr ? imageName : "world image", slot);
        return false;
    }
    int got = 0;
    if (CFileMgr::Seek(handle, offset, 0)) got = CFileMgr::Read(handle, buffer, size);
    // Only a file opened here is closed; the world image is shared and stays open.
    if (imageName != nullptr) CFileMgr::CloseFile(handle);
    if (got <= 0) {
        std::fprintf(stderr, "%s: nothing at byte %d; placement slot %d not loaded\n",
                     imageName != nullptr ? imageName : "world image", offset, slot);
        return false;
    }
    // Passes the bytes really read, which may be fewer than size.
    CIplStore::LoadIpl(slot, reinterpret_cast<const unsigned char*>(buffer), got, true);
    return true;
}
