#pragma once
// The streaming record array and its loaded and requested lists as start-up
// leaves them: model records 0 to models - 1 (none for 0) and every index
// from the first texture dictionary on.
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"

inline void StartStreamingRecords(int models = 1000) {
    CStreaming::ResetIndex();
    if (models > 0) CStreaming::NewStreamingInfoBlock(0, static_cast<unsigned short>(models));
    CStreaming::SetLists();
    CStreaming::NewStreamingInfoBlock(StreamIndex::kFirstTxd, 6124);
    for (CStreamingInfo* start : {CStreaming::ms_pStartLoadedList, CStreaming::ms_pStartRequestedList}) {
        start->m_next = start + 1;
        (start + 1)->m_prev = start;
    }
}
