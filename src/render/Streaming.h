#pragma once
// interim: the streaming system; only the calls the memory manager, the
// level loader and the pads make exist, and they only record the
// streaming-index blocks announced.
#include <cstdint>
#include <utility>
#include <vector>

class CStreaming {
public:
    // Frees streamed data until the main heap's largest free block reaches
    // bytes; true when it does.
    static bool MakeSpaceFor(int bytes, bool deleteEntities);

    static void NewStreamingInfoBlock(int16_t first, int16_t count);
    static void ImGonnaUseStreamingMemory() {}
    static void IHaveUsedStreamingMemory() {}

    static std::vector<std::pair<int16_t, int16_t>> ms_infoBlocks;
    // The file handle the streaming system keeps open on the world image.
    static int sm_WorldImgFileId;

    // The disc channel's error state.
    static inline int ms_channelError = -1;
    static bool IsError() { return ms_channelError != -1; }
};
