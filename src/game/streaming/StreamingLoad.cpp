// The load pipeline: choosing requested files in disc order, batching them
// into reads on two channels, and converting what a read delivered.
#include "base/Trace.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/Streaming.h"

CStreamingChannel CStreaming::ms_channel[kNumChannels];
int CStreaming::ms_imageOffsets[4] = {0, -1, -1, -1};
int CStreaming::ms_lastImageRead = 0;

bool CStreaming::IsError() {
    return ms_channelError >= 0 && ms_channelError < kNumChannels &&
           ms_channel[ms_channelError].retries >= kRetriesBeforeError;
}

// interim(game/streaming): the pipeline's bodies follow.
void CStreaming::LoadRequestedModels() {}
void CStreaming::LoadAllRequestedModels(bool onlyPriority) {
    MARROWFEN_TRACE("CStreaming::LoadAllRequestedModels", onlyPriority);
}
void CStreaming::RequestModelStream(int) {}
int CStreaming::GetNextFileOnCd(int, bool) { return -1; }
bool CStreaming::ProcessLoadingChannel(int, bool) { return false; }
bool CStreaming::ConvertBufferToObject(char*, int, int) { return false; }
bool CStreaming::FinishLoadingLargeFile(char*, int, bool) { return false; }
void CStreaming::FlushChannels() {}
void CStreaming::RetryLoadFile(int) {}
bool CStreaming::IsTxdUsedByRequestedModels(int) { return false; }
int CStreaming::GetCdImageOffset(int) { return 0; }
