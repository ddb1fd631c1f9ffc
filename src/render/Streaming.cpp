#include "render/Streaming.h"

std::vector<std::pair<int16_t, int16_t>> CStreaming::ms_infoBlocks;
int CStreaming::sm_WorldImgFileId = 0;

// Nothing is streamed yet, so there is nothing to give up.
bool CStreaming::MakeSpaceFor(int, bool) { return false; }

void CStreaming::NewStreamingInfoBlock(int16_t first, int16_t count) {
    ms_infoBlocks.emplace_back(first, count);
}
