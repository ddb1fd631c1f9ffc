// The file manager's read of the world image, kept apart from the file
// layer because it reads through the streaming system's handle.
#include "base/FileMgr.h"
#include "game/streaming/Streaming.h"

int CFileMgr::ReadWorldImage(char* buffer, int sectorCount, long sector, long byteOffset) {
    if (buffer == nullptr || sectorCount <= 0 || sector < 0 || byteOffset < 0) return 0;
    const long long position = static_cast<long long>(sector) * 2048 + byteOffset;
    const long long length = static_cast<long long>(sectorCount) * 2048;
    if (position > 0x7FFFFFFF || length > 0x7FFFFFFF) return 0;
    const int handle = CStreaming::sm_WorldImgFileId;
    if (!Seek(handle, static_cast<int>(position), 0)) return 0;
    return Read(handle, buffer, static_cast<int>(length));
}
