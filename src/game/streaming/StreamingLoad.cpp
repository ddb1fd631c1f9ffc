// The load pipeline: choosing requested files in disc order, batching files
// that lie back to back into one read, alternating the two read channels,
// and recovering from a failed read. The conversion of what a read delivered
// is in StreamingLoadConvert.cpp.
#include <cstdint>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "game/core/LoadingDisplay.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/detail/StreamingLoadInternal.h"
#include "game/streaming/DefaultStreamingStores.h"

// One entry per read channel. RequestModelStream fills it when it issues a read, and position and
// size stay behind afterwards, so the same read can be issued again.
CStreamingChannel CStreaming::ms_channel[kNumChannels];
// Positions at which images begin; -1 marks an unused entry. The 0 in front means that every
// position falls into some image.
int CStreaming::ms_imageOffsets[4] = {0, -1, -1, -1};
int CStreaming::ms_lastImageRead = 0;

namespace {

constexpr const char* kImageName = formats::kStreamImageName;

// LoadRequestedModels' channel between calls.
int s_currentChannel = 0;
// Set while LoadAllRequestedModels runs, so that a call made from within one of its conversions
// returns at once instead of reusing the buffer being converted.
bool s_loadingAll = false;

CStreamingInfo* Info(int index) { return CStreaming::GetStreamingInfoOrNull(index); }

// The list's start and end are marker records, not files, so the list is empty when the start
// links straight to the end. A null start means that the list has not been set up.
bool RequestsPending() {
    return CStreaming::ms_pStartRequestedList != nullptr &&
           CStreaming::ms_pStartRequestedList->GetNext() != CStreaming::ms_pEndRequestedList;
}

// A dependency of a model: passed over while it waits, requested (with the
// model's flags) when it is not on its way.
enum class Dependency { Ready, Wait, Requested };

// Sorts a dependency by load state. One that is loaded or being read does not hold the model back;
// one that is queued or finishing does; one that is not loaded is requested here. An index without
// a record counts as ready, so it cannot block its model. secondPartCounts tells whether a file
// reading its second part is good enough: the search passes true for textures and false for
// animations.
Dependency CheckDependency(int index, uint8_t flags, bool secondPartCounts) {
    CStreamingInfo* dep = Info(index);
    if (dep == nullptr) return Dependency::Ready;
    switch (dep->m_status) {
    case STREAMSTATE_LOADED:
    case STREAMSTATE_READING:
        return Dependency::Ready;
    case STREAMSTATE_READINGSECONDPART:
        return secondPartCounts ? Dependency::Ready : Dependency::Wait;
    case STREAMSTATE_REQUESTED:
    case STREAMSTATE_FINISHING:
        return Dependency::Wait;
    default:
        break;
    }
    // The model's flags go along because a priority search skips every record without the priority
    // flag, and would otherwise skip the dependency too.
    CStreaming::RequestModel(index, flags);
    // A request that could not be queued would send the walk round forever.
    return dep->m_status == STREAMSTATE_REQUESTED ? Dependency::Requested : Dependency::Wait;
}

// Clears only the ids and the state. Position, size and retry count keep their last values.
void ResetChannel(CStreamingChannel& channel) {
    for (int& id : channel.ids) id = -1;
    channel.state = ChannelIdle;
}

// Issues the channel's read again after a failure.
void ReissueRead(int c) {
    CStreamingChannel& channel = CStreaming::ms_channel[c];
    // A refused read stays an error for the next retry; taken as reading, the
    // buffer would be converted as if the disc had filled it.
    if (!CdStreamRead(c, CStreaming::ms_pStreamingBuffer[c], static_cast<unsigned>(channel.position),
                      static_cast<unsigned>(channel.size))) {
        channel.state = ChannelError;
        channel.lastStatus = CDSTREAM_STATUS_FAILED;
        CStreaming::ms_channelError = c;
        return;
    }
    channel.state = ChannelReading;
    // A repeated read starts its poll count 600 below the 0 given to a first read. The retry count
    // is left alone, so failures add up over repeated reads.
    channel.busyPolls = -600;
}

}  // namespace

// Takes a record off the requested list and keeps both counters in step. The record must be on
// that list, since the request count falls unconditionally. The priority flag is cleared together
// with its count, so one file is not counted down twice. The load state is untouched: the caller
// has to set it, or the record would still say requested while on no list.
void StreamingUnrequest(CStreamingInfo* info) {
    info->RemoveFromList();
    --CStreaming::ms_numModelsRequested;
    if (info->m_flags & STREAMFLAGS_PRIORITY) {
        info->m_flags = static_cast<uint8_t>(info->m_flags & ~STREAMFLAGS_PRIORITY);
        if (CStreaming::ms_numPriorityRequests > 0) --CStreaming::ms_numPriorityRequests;
    }
}

// A failed read alone is not an error yet; its channel must also have used up its retries. The
// range test comes first because ms_channelError is -1 when nothing has failed.
bool CStreaming::IsError() {
    return ms_channelError >= 0 && ms_channelError < kNumChannels &&
           ms_channel[ms_channelError].retries >= kRetriesBeforeError;
}

// Picks the highest image start that is not above the position. With starts 0 and 5000, position
// 6000 gives 5000 and position 4999 gives 0.
int CStreaming::GetCdImageOffset(int position) {
    int best = 0;
    for (int base : ms_imageOffsets)
        if (base >= 0 && base <= position && base > best) best = base;
    return best;
}

bool CStreaming::IsTxdUsedByRequestedModels(int txdSlot) {
    StreamingStores& stores = GetStreamingStores();
    if (RequestsPending())
        for (CStreamingInfo* info = ms_pStartRequestedList->GetNext(); info != ms_pEndRequestedList;
             info = info->GetNext()) {
            const int index = GetModelIndex(info);
            if (StreamIndex::IsModel(index) && stores.modelTxdSlot(index) == txdSlot) return true;
        }
    // Files leave the requested list as soon as their read is prepared, so models already in a
    // channel have to be looked for separately.
    for (const CStreamingChannel& channel : ms_channel)
        for (int id : channel.ids)
            if (id >= 0 && StreamIndex::IsModel(id) && stores.modelTxdSlot(id) == txdSlot) return true;
    return false;
}

// Returns the requested file nearest at or behind the position, or the lowest one on the disc when
// none lies behind. From 500, files at 300, 520 and 900 give 520; files at 300 and 400 give 300.
// The position is relative to the image, like m_position. The search also changes state: it
// requests missing dependencies and completes records without a disc file. It returns -1 when
// nothing can be read now.
int CStreaming::GetNextFileOnCd(int position, bool priorityOnly) {
    if (!RequestsPending()) return -1;
    StreamingStores& stores = GetStreamingStores();
    for (;;) {
        // Worked out anew on each pass, because requests made or completed during a walk can
        // change the priority count.
        const bool priorityFilter = priorityOnly && ms_numPriorityRequests > 0;
        int after = -1, lowest = -1;
        uint32_t afterPosition = UINT32_MAX, lowestPosition = UINT32_MAX;
        bool restart = false;
        for (CStreamingInfo *info = ms_pStartRequestedList->GetNext(), *next = nullptr;
             info != nullptr && info != ms_pEndRequestedList && !restart; info = next) {
            // Fetched before the body runs, since a record without a disc file is unlinked below
            // and its own link can then no longer be followed.
            next = info->GetNext();
            if (priorityFilter && !(info->m_flags & STREAMFLAGS_PRIORITY)) continue;
            const int index = GetModelIndex(info);
            // Only models are held back by other files; the other kinds are candidates as they
            // stand.
            if (StreamIndex::IsModel(index)) {
                bool wait = false;
                const int txd = stores.modelTxdSlot(index);
                if (txd >= 0 && txd < StreamIndex::kNumTxdSlots) {
                    const Dependency d = CheckDependency(StreamIndex::kFirstTxd + txd, info->m_flags, true);
                    restart = d == Dependency::Requested;
                    wait = d == Dependency::Wait;
                }
                for (int which = 0; which < 4 && !wait && !restart; ++which) {
                    const int anim = stores.modelAnimFile(index, which);
                    if (!StreamIndex::IsAnim(anim)) continue;
                    const Dependency d = CheckDependency(anim, info->m_flags, false);
                    restart = d == Dependency::Requested;
                    wait = d == Dependency::Wait;
                }
                if (wait || restart) continue;
            }
            if (info->m_size == 0) {
                // Nothing on the disc: done at once.
                StreamingUnrequest(info);
                info->m_status = STREAMSTATE_LOADED;
                continue;
            }
            const uint32_t at = info->m_position;
            // A negative position is raised to 0 first; cast to unsigned it would become huge and
            // no file would lie behind it.
            if (at >= static_cast<uint32_t>(position < 0 ? 0 : position) && at < afterPosition) {
                after = index;
                afterPosition = at;
            }
            if (at < lowestPosition) {
                lowest = index;
                lowestPosition = at;
            }
        }
        // Requesting a dependency has changed the list, so this pass's candidates are discarded.
        // The dependency is now queued and makes its model wait on the next pass, which keeps the
        // restarts finite.
        if (restart) continue;
        const int found = after != -1 ? after : lowest;
        if (found == -1 && priorityFilter) {
            // No priority file can be read now: the rest go ahead. The marks
            // go with the count, so that it never falls below the records.
            ms_numPriorityRequests = 0;
            for (CStreamingInfo* info = ms_pStartRequestedList->GetNext(); info != ms_pEndRequestedList;
                 info = info->GetNext())
                info->m_flags = static_cast<uint8_t>(info->m_flags & ~STREAMFLAGS_PRIORITY);
            continue;
        }
        return found;
    }
}

// Starts one read on an idle channel. It picks the first file, then follows m_nextOnCd for as long
// as the next file is requested, adjoins the last one and fits, and reads them all in one go.
// Files taken leave the requested list and are marked as reading.
void CStreaming::RequestModelStream(int c) {
    if (c < 0 || c >= kNumChannels || ms_pStreamingBuffer[c] == nullptr) return;
    StreamingStores& stores = GetStreamingStores();
    CStreamingChannel& channel = ms_channel[c];
    // The reader's position counts from the start of all images, while records count from their
    // own image. The base is subtracted for the search and added again for the read.
    const int base = GetCdImageOffset(static_cast<int>(CdStreamGetLastPosn()));
    int index = RequestsPending() ? GetNextFileOnCd(static_cast<int>(CdStreamGetLastPosn()) - base, true) : -1;

    // Dependencies nobody wants any more are dropped on the way.
    constexpr uint8_t kWanted = STREAMFLAGS_DONT_DELETE | STREAMFLAGS_MISSION_REQUIRED | STREAMFLAGS_REQUIRED;
    while (index != -1) {
        CStreamingInfo* info = Info(index);
        // A file that is wanted for its own sake is read even if no requested model uses it.
        if (info->m_flags & kWanted) break;
        const bool unwanted = (StreamIndex::IsTxd(index) && !IsTxdUsedByRequestedModels(index - StreamIndex::kFirstTxd)) ||
                              (StreamIndex::IsAnim(index) && !IsAGRUsedByRequestedModels(index));
        if (!unwanted) break;
        // The search resumes behind the dropped file, so the disc order is kept.
        const uint32_t behind = info->m_position + info->m_size;
        RemoveModel(index);
        index = GetNextFileOnCd(static_cast<int>(behind), true);
    }
    if (index == -1) return;

    const CStreamingInfo* first = Info(index);
    // Counted in sectors: the share of one channel. Twice this is the whole buffer.
    const uint32_t half = ms_streamingBufferSize;
    if (first->m_size > 2 * half) {
        // Bigger than the whole buffer (an entry swapped in later): it can
        // never be read.
        StreamingReportOnce(index, "is larger than the streaming buffer; dropped");
        RemoveModel(index);
        return;
    }
    if (first->m_size > half) {
        // A file over one half spills into the other channel's half, so only channel 0 may read
        // it, and only while channel 1 is idle. Until then the request simply stays queued.
        if (c == 1 || ms_channel[1].state != ChannelIdle) return;
        ms_bLoadingBigModel = true;
    }

    const uint32_t firstPosition = first->m_position;
    uint32_t s = 0;
    int count = 0;
    bool ped = false, vehicleOrIpl = false;
    for (int candidate = index; candidate != -1 && count < kChannelSlots;) {
        CStreamingInfo* info = Info(candidate);
        // The read is one unbroken run, so a gap ends the batch. After a first file at 1000 with
        // 12 sectors, the next must start at 1012; if that one has 8, the third must start at
        // 1020.
        if (info == nullptr || info->m_status != STREAMSTATE_REQUESTED || info->m_position != firstPosition + s) break;
        // Taking a priority file lowers the count, so once the last one is in the batch, ordinary
        // files may follow it.
        if (ms_numPriorityRequests > 0 && !(info->m_flags & STREAMFLAGS_PRIORITY)) break;
        bool isPed = false, isVehicle = false;
        if (StreamIndex::IsModel(candidate)) {
            const int type = stores.modelType(candidate);
            isPed = type == MODELINFO_PED;
            isVehicle = type == MODELINFO_VEHICLE;
            // A batch holds at most one ped model, and at most one file that is either a vehicle
            // or an IPL.
            if (isPed && ped) break;
            if (isVehicle && vehicleOrIpl) break;
            const int txd = stores.modelTxdSlot(candidate);
            if (txd >= 0 && txd < StreamIndex::kNumTxdSlots) {
                // A texture taken earlier in this same batch is already marked as reading, so the
                // model lying behind it can join.
                const CStreamingInfo* txdInfo = Info(StreamIndex::kFirstTxd + txd);
                if (txdInfo != nullptr && txdInfo->m_status != STREAMSTATE_LOADED &&
                    txdInfo->m_status != STREAMSTATE_READING)
                    break;
            }
        } else if (StreamIndex::IsIpl(candidate) && vehicleOrIpl) {
            break;
        }
        // The first file is exempt from the one-half limit, so a big file can travel alone. With a
        // half of 100 sectors, a first file of 130 is accepted and whatever follows it is refused.
        if (s + info->m_size > half && count > 0) break;
        if (s + info->m_size > 2 * half) break;
        channel.ids[count] = candidate;
        channel.offsets[count] = static_cast<int32_t>(s);
        s += info->m_size;
        ped = ped || isPed;
        vehicleOrIpl = vehicleOrIpl || isVehicle || StreamIndex::IsIpl(candidate);
        info->m_status = STREAMSTATE_READING;
        StreamingUnrequest(info);
        ++count;
        candidate = info->m_nextOnCd;
    }
    // Unused slots must be -1, because scans of the channels take any id from 0 up as a file in
    // transit.
    for (int slot = count; slot < kChannelSlots; ++slot) channel.ids[slot] = -1;
    if (count == 0) {
        // The flag may have been set above for a file that was then not taken; left on, it would
        // tie LoadRequestedModels to channel 0.
        ms_bLoadingBigModel = false;
        return;
    }
    // The reader reads through the image handle, whoever opens it first.
    if (sm_WorldImgFileId <= 0) sm_WorldImgFileId = CFileMgr::OpenFile(kImageName, "r", 0x28000);
    // Host memory needs no cache flush before the reader writes it.
    const bool accepted = CdStreamRead(c, ms_pStreamingBuffer[c], firstPosition + static_cast<uint32_t>(base), s);
    channel.state = ChannelReading;
    channel.busyPolls = 0;
    channel.position = static_cast<int32_t>(firstPosition) + base;
    channel.size = static_cast<int32_t>(s);
    channel.retries = 0;
    if (!accepted) {
        // The reader refused the read (none running, or one still in flight on
        // the channel): a failed read, which the per-frame retry takes over,
        // never an empty buffer converted as if it had been read.
        channel.state = ChannelError;
        channel.lastStatus = CDSTREAM_STATUS_FAILED;
        ms_channelError = c;
    }
}

// Does one step per call: processes the current channel if it is busy, refills it if it is idle,
// then passes the turn to the other channel. A pending read error stops it before any new read is
// issued.
void CStreaming::LoadRequestedModels() {
    if (ms_bLoadingBigModel) s_currentChannel = 0;
    CStreamingChannel& channel = ms_channel[s_currentChannel];
    if (channel.state == ChannelReading || channel.state == ChannelSecondStage || channel.state == ChannelSecondPart)
        ProcessLoadingChannel(s_currentChannel, false);
    if (ms_channelError != -1) return;
    if (channel.state == ChannelIdle) RequestModelStream(s_currentChannel);
    // A channel in its second stage keeps the turn, so the next call goes on with it before the
    // other channel is touched.
    if (channel.state != ChannelSecondStage) s_currentChannel = 1 - s_currentChannel;
}

// Drains both channels, waiting for reads in flight. Each state is tested again after a step,
// since processing a read can leave a second stage to be done. A channel in error is left for the
// retry.
void CStreaming::FlushChannels() {
    if (ms_channel[1].state == ChannelSecondStage) ProcessLoadingChannel(1, true);
    if (ms_channel[0].state == ChannelReading) {
        CdStreamSync(0);
        ProcessLoadingChannel(0, true);
    }
    if (ms_channel[0].state == ChannelSecondStage) ProcessLoadingChannel(0, true);
    if (ms_channel[1].state == ChannelReading) {
        CdStreamSync(1);
        ProcessLoadingChannel(1, true);
    }
    if (ms_channel[1].state == ChannelSecondStage) ProcessLoadingChannel(1, true);
}

void CStreaming::LoadAllRequestedModels(bool onlyPriority) {
    MARROWFEN_TRACE("CStreaming::LoadAllRequestedModels", onlyPriority);
    // Called from inside a conversion, or while a failed read waits for its
    // retry (everything else waits with it).
    if (s_loadingAll || ms_channelError != -1 || ms_pStartRequestedList == nullptr) return;
    s_loadingAll = true;
    // Bounds the loop, as files can be requested again while it runs. Ten ordinary requests allow
    // 60 rounds, which leaves room for dependencies that join on the way.
    int budget = onlyPriority ? ms_numPriorityRequests : ms_numModelsRequested * 6;
    FlushChannels();
    StreamingStores& stores = GetStreamingStores();
    CStreamingChannel& channel = ms_channel[0];
    char* buffer = reinterpret_cast<char*>(ms_pStreamingBuffer[0]);
    // Each search goes on from behind the last file, so a damaged file that
    // is asked for again does not starve the ones after it.
    int behind = 0;
    while (ms_channelError == -1 && RequestsPending() && budget-- > 0) {
        const int index = GetNextFileOnCd(behind, onlyPriority);
        if (index == -1) break;
        CStreamingInfo* info = Info(index);
        // Off the list from here on, so every path below must give the record a new state.
        StreamingUnrequest(info);
        if (info->m_size == 0) {
            info->m_status = STREAMSTATE_LOADED;
            continue;
        }
        if (buffer == nullptr) {
            StreamingReportOnce(index, "cannot be read: there is no streaming buffer");
            info->m_status = STREAMSTATE_NOTLOADED;
            continue;
        }
        if (info->m_size > 2 * ms_streamingBufferSize) {
            StreamingReportOnce(index, "is larger than the streaming buffer; dropped");
            info->m_status = STREAMSTATE_NOTLOADED;
            continue;
        }
        // Keeps the file visible to IsTxdUsedByRequestedModels, which no longer finds it on the
        // requested list.
        channel.ids[0] = index;
        behind = static_cast<int>(info->m_position + info->m_size);
        if (sm_WorldImgFileId <= 0) sm_WorldImgFileId = CFileMgr::OpenFile(kImageName, "r", 0x28000);
        const uint32_t position = info->m_position + static_cast<uint32_t>(GetCdImageOffset(int(info->m_position)));
        info->m_status = STREAMSTATE_READING;
        int failures = 0;
        for (;;) {
            const bool accepted = CdStreamRead(0, buffer, position, info->m_size);
            const int status = CdStreamSync(0);
            if (accepted && status == CDSTREAM_STATUS_OK) break;
            // A stream that refuses every read (never opened, or shut) fails
            // as a read would, rather than being asked forever.
            if (++failures >= kRetriesBeforeError) break;
        }
        if (failures >= kRetriesBeforeError) {
            // The disc does not read: the per-frame retry takes the file over
            // and the error is reported.
            CdStreamGetStatus(0);
            // Sets the channel up as if its own read had failed, with the file still in slot 0 and
            // marked as reading. The retries start at the limit, so IsError is true at once.
            channel.state = ChannelError;
            channel.position = static_cast<int32_t>(position);
            channel.size = static_cast<int32_t>(info->m_size);
            channel.busyPolls = 0;
            channel.retries = kRetriesBeforeError;
            channel.lastStatus = CDSTREAM_STATUS_FAILED;
            for (int slot = 1; slot < kChannelSlots; ++slot) channel.ids[slot] = -1;
            channel.offsets[0] = 0;
            ms_channelError = 0;
            StreamingReportOnce(index, "could not be read");
            break;
        }
        MakeSpaceFor(static_cast<int>(info->m_size * kSectorSize), true);
        ConvertBufferToObject(buffer, index, 0);
        // Large files need a second step from the same buffer. It is done here, before the next
        // round's read overwrites the data.
        if (info->m_status == STREAMSTATE_FINISHING) {
            FinishLoadingLargeFile(buffer, index, true);
        } else if (info->m_status == STREAMSTATE_READINGSECONDPART) {
            CdStreamSync(0);
            FinishLoadingLargeFile(buffer, index, true);
        }
        if (StreamIndex::IsModel(index)) {
            const int type = stores.modelType(index);
            if (type == 1 || type == 3) stores.modelShowFully(index);
        }
        if (channel.ids[0] == index) channel.ids[0] = -1;
    }
    ms_bLoadingBigModel = false;
    ResetChannel(ms_channel[1]);
    // Every break out of the loop, a failed read included, passes here, so the guard is released.
    // The early return at the top leaves before it is set.
    s_loadingAll = false;
}

// Advances recovery by one step per call. A channel in error gets its read issued again and turns
// to reading; later calls process it, and only when that succeeds are the pause and
// ms_channelError cleared, which lets normal loading resume.
void CStreaming::RetryLoadFile(int c) {
    if (c < 0 || c >= kNumChannels) return;
    CStreamingChannel& channel = ms_channel[c];
    Platform_PadStopAllVibration();
    // Below the limit the retries go on without stopping the game; from the limit on it stays
    // paused until the read has been processed.
    if (channel.retries >= kRetriesBeforeError) {
        LoadingDisplay().LoadIconStop();
        CTimer::m_CodePause = true;
    }
    switch (channel.state) {
    case ChannelReading:
        if (ProcessLoadingChannel(c, false)) {
            CTimer::m_CodePause = false;
            ms_channelError = -1;
        }
        break;
    case ChannelError: {
        ++channel.retries;
        const int status = CdStreamGetStatus(c);
        // An earlier read still in progress is waited for, not issued twice. The channel stays in
        // error, so the next call looks at the outcome.
        if (status == CDSTREAM_STATUS_QUEUED) {
            CdStreamSync(c);
        } else if (status == CDSTREAM_STATUS_READING) {
            if (CdStreamGetStatus(c) == CDSTREAM_STATUS_READING) CdStreamSync(c);
        } else {
            ReissueRead(c);
        }
        break;
    }
    case ChannelIdle:
        // Repeats the read last recorded in the channel, whose position and size outlive a reset.
        ReissueRead(c);
        break;
    default:
        break;
    }
}
