#include "render/Streaming.h"

// interim: nothing is streamed yet, so there is nothing to give up.
bool CStreaming::MakeSpaceFor(int, bool) { return false; }

std::vector<std::pair<int16_t, int16_t>> CStreaming::ms_infoBlocks;

void CStreaming::NewStreamingInfoBlock(int16_t first, int16_t count) {
    ms_infoBlocks.emplace_back(first, count);
}
