#pragma once
// interim: the streaming system's error state; streaming is still to come.
class CStreaming {
public:
    static inline int ms_channelError = -1;
    static bool IsError() { return ms_channelError != -1; }
};
