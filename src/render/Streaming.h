#pragma once
// interim: the streaming system's entry points that the level loader calls;
// they only record the streaming-index blocks announced.
#include <cstdint>
#include <utility>
#include <vector>

class CStreaming {
public:
    static void NewStreamingInfoBlock(int16_t first, int16_t count);
    static void ImGonnaUseStreamingMemory() {}
    static void IHaveUsedStreamingMemory() {}

    static std::vector<std::pair<int16_t, int16_t>> ms_infoBlocks;
    // The file handle the streaming system keeps open on the world image.
    static int sm_WorldImgFileId;
};
