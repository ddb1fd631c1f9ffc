#pragma once
// interim: the streaming system; only the call the memory manager makes, the
// error state the input layer reads and the entry points the level loader
// calls (they record the streaming-index blocks announced) exist.
#include <cstdint>
#include <utility>
#include <vector>

class CStreaming {
public:
    // Frees streamed data until the main heap's largest free block reaches
    // bytes; true when it does.
    static bool MakeSpaceFor(int bytes, bool deleteEntities);

    static inline int ms_channelError = -1;
    static bool IsError() { return ms_channelError != -1; }

    static void NewStreamingInfoBlock(int16_t first, int16_t count);
    static void ImGonnaUseStreamingMemory() {}
    static void IHaveUsedStreamingMemory() {}

    static std::vector<std::pair<int16_t, int16_t>> ms_infoBlocks;
};
