#pragma once
// interim: the streaming system; only the call the memory manager makes and
// the error state the input layer reads exist.

class CStreaming {
public:
    // Frees streamed data until the main heap's largest free block reaches
    // bytes; true when it does.
    static bool MakeSpaceFor(int bytes, bool deleteEntities);

    static inline int ms_channelError = -1;
    static bool IsError() { return ms_channelError != -1; }
};
