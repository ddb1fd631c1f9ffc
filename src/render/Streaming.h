#pragma once
// interim: the streaming system; only the call the memory manager makes exists.

class CStreaming {
public:
    // Frees streamed data until the main heap's largest free block reaches
    // bytes; true when it does.
    static bool MakeSpaceFor(int bytes, bool deleteEntities);
};
