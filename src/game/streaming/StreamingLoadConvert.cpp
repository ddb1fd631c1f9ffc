// The load pipeline's conversion: what a finished read delivered is handed,
// file by file, to the store of its index range, in one or two stages.
#include <bitset>
#include <cstdio>
#include <string>

#include "base/BufferedStream.h"
#include "base/MemoryMgr.h"
#include "host/PrintableText.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/detail/StreamingLoadInternal.h"
#include "game/streaming/DefaultStreamingStores.h"

namespace {

// Turns the sectors a channel has read into loaded resources. ProcessLoadingChannel polls the
// read, then hands each file still marked as reading to ConvertBufferToObject, which picks the
// converter for the index range and settles the record's list and status. A vehicle, a large
// dictionary or a placement file may stop between two stages; the record's status and the
// channel's state carry that over to a later call, where FinishLoadingLargeFile completes it.
// Damaged files, and models whose dictionary or animations are not ready, are removed and
// requested again.
constexpr uint8_t kWanted = STREAMFLAGS_DONT_DELETE | STREAMFLAGS_MISSION_REQUIRED | STREAMFLAGS_REQUIRED;

std::bitset<StreamIndex::kEnd> s_reported;

CStreamingInfo* Info(int index) { return CStreaming::GetStreamingInfoOrNull(index); }

// A stream over one file of the buffer, closed when it goes.
class FileStream {
public:
    FileStream(const char* buffer, const CStreamingInfo& info)
        : m_stream(BufferedStream::OpenFromMemory(buffer, static_cast<int32_t>(info.m_size * CStreaming::kSectorSize))) {}
    ~FileStream() {
        if (m_stream != nullptr) m_stream->Close();
    }
    // A copy would close the same stream a second time in its destructor.
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    BufferedStream* get() const { return m_stream; }

private:
    BufferedStream* m_stream;
};

const char* KindOf(int index) {
    using namespace StreamIndex;
    if (IsModel(index)) return "model";
    if (IsTxd(index)) return "texture dictionary";
    if (IsCol(index)) return "collision file";
    if (IsAnim(index)) return "animation group";
    if (IsIpl(index)) return "placement file";
    if (IsLip(index)) return "lip-sync file";
    if (IsActionTree(index)) return "prop action tree";
    return "streamed script";
}

// Turns a streaming index into the number its store uses by taking off the start of its range:
// kFirstTxd + 5 becomes 5. Models keep their index, and whatever matches no earlier range counts
// as a script, as in KindOf.
int SlotOf(int index) {
    using namespace StreamIndex;
    if (IsModel(index)) return index;
    if (IsTxd(index)) return index - kFirstTxd;
    if (IsCol(index)) return index - kFirstCol;
    if (IsAnim(index)) return index - kFirstAnim;
    if (IsIpl(index)) return index - kFirstIpl;
    if (IsLip(index)) return index - kFirstLip;
    if (IsActionTree(index)) return index - kFirstActionTree;
    return index - kFirstScript;
}

// Gives the file up and asks for it again later.
void Retry(int index, uint8_t flags) {
    CStreaming::RemoveModel(index);
    CStreaming::RequestModel(index, flags);
}

// The hierarchy and group of each of a model's animation files; false when
// one of them is not loaded.
struct AnimRefs {
    void* hierarchy[4] = {};
    unsigned group[4] = {};
};

bool ModelAnimsReady(int index, StreamingStores& stores, AnimRefs& refs) {
    for (int which = 0; which < 4; ++which) {
        const int anim = stores.modelAnimFile(index, which);
        if (anim == -1) continue;
        refs.hierarchy[which] = CStreaming::GetHierarchyFromIndex(anim, &refs.group[which]);
        if (refs.hierarchy[which] == nullptr || !stores.animGroupLoaded(refs.hierarchy[which], refs.group[which]))
            return false;
    }
    return true;
}

bool ModelTxdReady(int txd, StreamingStores& stores) {
    if (txd < 0) return true;
    if (!stores.txdHasDictionary(txd)) return false;
    // A dictionary can exist while its second part is still being read, so having one is not
    // enough.
    const CStreamingInfo* info = Info(StreamIndex::kFirstTxd + txd);
    return info == nullptr || info->m_status != STREAMSTATE_READINGSECONDPART;
}

// Model: false when it cannot be converted yet (already handled) or failed.
enum class Outcome { Done, Refused, Failed };

// Converts a model once its dictionary and animation files are in place. Refused means the record
// was already dealt with here and the caller must leave it alone; Failed leaves the report and the
// retry to ConvertBufferToObject.
Outcome ConvertModel(int index, CStreamingInfo& info, FileStream& stream, StreamingStores& stores) {
    const int txd = stores.modelTxdSlot(index);
    AnimRefs anims;
    if (!ModelTxdReady(txd, stores) || !ModelAnimsReady(index, stores, anims)) {
        // The model is given up and requested again with the flags it had, copied before the
        // removal can change the record. A slot with no dictionary is dropped in between, ahead of
        // the new request.
        const uint8_t flags = info.m_flags;
        CStreaming::RemoveModel(index);
        if (txd >= 0 && !stores.txdHasDictionary(txd)) CStreaming::RemoveTxd(txd);
        CStreaming::RequestModel(index, flags);
        return Outcome::Refused;
    }
    // Held during the load because the passes that make room take only dictionaries without
    // references.
    if (txd >= 0) stores.txdAddRef(txd);
    for (int which = 0; which < 4; ++which)
        if (anims.hierarchy[which] != nullptr) stores.animAddRef(anims.hierarchy[which], anims.group[which]);
    bool ok = false;
    {
        CMemIdScope id(9);
        if (txd >= 0) stores.txdSetCurrent(txd);
        const int type = stores.modelType(index);
        const char* name = CStreaming::GetCdFileName(index);
        if (type == MODELINFO_SIMPLE || type == MODELINFO_TIME) {
            ok = stores.modelLoadAtomic(index, stream.get(), name);
        } else if (type == MODELINFO_VEHICLE) {
            // A vehicle may need a second stage. It joins the vehicle ring only when complete,
            // here or in FinishLoadingLargeFile, so a half-built model is not in the ring.
            bool secondStage = false;
            ok = stores.modelStartLoadClump(index, stream.get(), name, &secondStage);
            if (ok && secondStage)
                info.m_status = STREAMSTATE_FINISHING;
            else if (ok)
                CStreaming::AddToLoadedVehiclesList(index);
        } else {
            ok = stores.modelLoadClump(index, stream.get(), name);
        }
    }
    CStreaming::UpdateMemoryUsed();
    // With a second stage due, the references stay and FinishLoadingLargeFile drops them;
    // otherwise they go now, after a failed load as well.
    if (info.m_status != STREAMSTATE_FINISHING) {
        if (txd >= 0) stores.txdRemoveRefWithoutDelete(txd);
        for (int which = 0; which < 4; ++which)
            if (anims.hierarchy[which] != nullptr) stores.animRemoveRef(anims.hierarchy[which], anims.group[which]);
    }
    return ok ? Outcome::Done : Outcome::Failed;
}

Outcome ConvertTxd(int index, CStreamingInfo& info, FileStream& stream, int channel, StreamingStores& stores) {
    const int slot = index - StreamIndex::kFirstTxd;
    // A dictionary that is no longer needed is dropped instead of converted: it carries none of
    // the kWanted flags and no requested model names it.
    if (!(info.m_flags & kWanted) && !CStreaming::IsTxdUsedByRequestedModels(slot)) {
        CStreaming::RemoveModel(index);
        return Outcome::Refused;
    }
    bool ok = false;
    {
        CMemIdScope id(11);
        // Both sizes are in sectors. A big file, or any dictionary while a big model loads, takes
        // the staged path; the rest load in one call.
        if (CStreaming::ms_bLoadingBigModel || info.m_size >= CStreaming::g_uBigTextureSize) {
            bool more = false;
            ok = stores.txdStartLoad(slot, stream.get(), &more);
            // While a big model loads, the second stage uses the data at the file's own place in
            // the buffer, so no read is started. Otherwise the loader's answer in more decides;
            // false leaves the file complete.
            if (ok && CStreaming::ms_bLoadingBigModel) {
                info.m_status = STREAMSTATE_FINISHING;
            } else if (ok && more) {
                // The second part lies directly behind the first and is read
                // into the start of the channel's buffer.
                info.m_status = STREAMSTATE_READINGSECONDPART;
                // The count goes up only when the mark is new, so a file already marked is not
                // counted twice. FinishLoadingLargeFile takes the mark back.
                if (!(info.m_flags & STREAMFLAGS_PRIORITY)) {
                    info.m_flags |= STREAMFLAGS_PRIORITY;
                    ++CStreaming::ms_numPriorityRequests;
                }
                // The second part is as long as the first: a record at sector 1000 with size 200
                // reads sectors 1200 to 1399. If the read cannot be started, the dictionary counts
                // as failed.
                ok = CdStreamRead(channel, CStreaming::ms_pStreamingBuffer[channel], info.m_position + info.m_size,
                                  info.m_size);
            }
        } else {
            ok = stores.txdLoad(slot, stream.get());
        }
    }
    CStreaming::UpdateMemoryUsed();
    return ok ? Outcome::Done : Outcome::Failed;
}

Outcome ConvertOther(int index, CStreamingInfo& info, FileStream& stream, char* buffer,
                     StreamingStores& stores) {
    using namespace StreamIndex;
    const int slot = SlotOf(index);
    const int bytes = static_cast<int>(info.m_size * CStreaming::kSectorSize);
    uint8_t* data = reinterpret_cast<uint8_t*>(buffer);
    if (IsCol(index)) {
        CMemIdScope id(15);
        return stores.colLoad(slot, data, bytes) ? Outcome::Done : Outcome::Failed;
    }
    if (IsAnim(index)) {
        if (!(info.m_flags & kWanted) && !CStreaming::IsAGRUsedByRequestedModels(index)) {
            CStreaming::RemoveModel(index);
            return Outcome::Refused;
        }
        CMemIdScope id(16);
        unsigned group = 0;
        void* hierarchy = CStreaming::GetHierarchyFromIndex(index, &group);
        return hierarchy != nullptr && stores.animLoadGroup(hierarchy, group, stream.get()) ? Outcome::Done
                                                                                            : Outcome::Failed;
    }
    if (IsIpl(index)) {
        CMemIdScope id(15);
        // False here means work is left, not damage, so the outcome is Done and the finishing
        // status brings the file back through FinishLoadingLargeFile.
        if (!stores.iplLoad(slot, data, bytes, false)) info.m_status = STREAMSTATE_FINISHING;
        return Outcome::Done;
    }
    if (IsLip(index)) {
        stores.lipSetBuffer(slot, data, bytes);
        return Outcome::Done;
    }
    if (IsActionTree(index)) return stores.actionTreeLoad(slot, data, bytes) ? Outcome::Done : Outcome::Failed;
    CMemIdScope id(17);
    return stores.scriptLoad(slot, data, bytes) ? Outcome::Done : Outcome::Failed;
}

// Names the ranges that removal finds by walking the loaded list. Vehicles are left out because
// the vehicle ring tracks them; collision, placement, lip-sync and action tree files are in
// neither.
bool KeptInLoadedList(int index, StreamingStores& stores) {
    using namespace StreamIndex;
    if (IsModel(index)) return stores.modelType(index) != MODELINFO_VEHICLE;
    return IsTxd(index) || IsAnim(index) || IsScript(index);
}

// True while the first stage is converted and the second is still due. The status must survive
// until then, since it is how the later call finds the file and tells where its data lies.
bool BetweenStages(const CStreamingInfo& info) {
    return info.m_status == STREAMSTATE_FINISHING || info.m_status == STREAMSTATE_READINGSECONDPART;
}

}  // namespace

void StreamingForgetReports() { s_reported.reset(); }

void StreamingReportOnce(int index, const char* what) {
    // The range is tested first because the bitset's test and set throw on an index outside it.
    if (index < 0 || index >= StreamIndex::kEnd || s_reported.test(static_cast<size_t>(index))) return;
    s_reported.set(static_cast<size_t>(index));
    const CStreamingInfo* info = Info(index);
    const char* file = CStreaming::GetCdFileName(index);
    const std::string named = file != nullptr ? " \"" + platform::PrintableText(file) + "\"" : std::string();
    std::fprintf(stderr, "Stream/world.img: %s %d%s (index %d, sectors %u+%u) %s\n", KindOf(index), SlotOf(index),
                 named.c_str(), index, info != nullptr ? info->m_position : 0u, info != nullptr ? info->m_size : 0u,
                 what);
}

// Runs one file's first stage and settles its record. True means it is loaded or waits for its
// second stage. Null input aside, false means the record was removed, and perhaps requested again,
// so callers must look at its status afresh.
bool CStreaming::ConvertBufferToObject(char* buffer, int index, int channel) {
    CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr || buffer == nullptr) return false;
    StreamingStores& stores = GetStreamingStores();
    Outcome outcome;
    {
        FileStream stream(buffer, *info);
        if (StreamIndex::IsModel(index))
            outcome = ConvertModel(index, *info, stream, stores);
        else if (StreamIndex::IsTxd(index))
            outcome = ConvertTxd(index, *info, stream, channel, stores);
        else
            outcome = ConvertOther(index, *info, stream, buffer, stores);
    }
    if (outcome == Outcome::Refused) return false;
    if (outcome == Outcome::Failed) {
        StreamingReportOnce(index, "is damaged and could not be loaded");
        Retry(index, info->m_flags);
        return false;
    }
    // Protected files stay off the loaded list, which keeps them away from the passes that walk it
    // to free memory.
    if (KeptInLoadedList(index, stores) && !info->IsProtected() && !info->InList())
        info->AddToList(ms_pStartLoadedList);
    if (StreamIndex::IsModel(index)) {
        const int type = stores.modelType(index);
        if (type == MODELINFO_SIMPLE || type == MODELINFO_TIME) {
            if (info->m_flags & STREAMFLAGS_NOFADEIN)
                stores.modelShowFully(index);
            else
                stores.modelStartFadeIn(index);
        }
    }
    // A file between its stages keeps the status its converter set; overwriting it would hide the
    // second stage from ProcessLoadingChannel.
    if (!BetweenStages(*info)) info->m_status = STREAMSTATE_LOADED;
    return true;
}

// Completes a file left between its stages; other records return false untouched. False also
// stands for damage, with the retry already made, or for a placement file that needs another call,
// so callers check the status to tell these apart.
bool CStreaming::FinishLoadingLargeFile(char* buffer, int index, bool wait) {
    CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr || buffer == nullptr || !BetweenStages(*info)) return false;
    StreamingStores& stores = GetStreamingStores();
    bool ok = true;
    {
        FileStream stream(buffer, *info);
        if (StreamIndex::IsModel(index)) {
            const int txd = stores.modelTxdSlot(index);
            {
                CMemIdScope id(9);
                if (txd >= 0) stores.txdSetCurrent(txd);
                ok = stores.modelFinishLoadClump(index, stream.get(), GetCdFileName(index));
                if (ok) AddToLoadedVehiclesList(index);
            }
            stores.modelRemoveRef(index);
            if (txd >= 0) stores.txdRemoveRefWithoutDelete(txd);
            // These are the references ConvertModel kept; the hierarchies are looked up again
            // because its AnimRefs did not outlive that call.
            for (int which = 0; which < 4; ++which) {
                unsigned group = 0;
                const int anim = stores.modelAnimFile(index, which);
                if (void* hierarchy = anim == -1 ? nullptr : GetHierarchyFromIndex(anim, &group))
                    stores.animRemoveRef(hierarchy, group);
            }
        } else if (StreamIndex::IsTxd(index)) {
            const int slot = index - StreamIndex::kFirstTxd;
            stores.txdAddRef(slot);
            {
                CMemIdScope id(11);
                ok = stores.txdFinishLoad(slot, stream.get());
            }
            stores.txdRemoveRefWithoutDelete(slot);
            if (info->m_flags & STREAMFLAGS_PRIORITY) {
                info->m_flags = static_cast<uint8_t>(info->m_flags & ~STREAMFLAGS_PRIORITY);
                if (ms_numPriorityRequests > 0) --ms_numPriorityRequests;
            }
        } else if (StreamIndex::IsIpl(index)) {
            CMemIdScope id(15);
            if (!stores.iplLoad(index - StreamIndex::kFirstIpl, reinterpret_cast<uint8_t*>(buffer),
                                static_cast<int>(info->m_size * kSectorSize), wait)) {
                UpdateMemoryUsed();
                return false;  // continued on a later call
            }
        }
    }
    // The status changes before the failure check because RemoveModel releases a loaded record
    // through its store, whereas one still between its stages would have its conversion cancelled.
    info->m_status = STREAMSTATE_LOADED;
    if (!ok) {
        StreamingReportOnce(index, "is damaged and could not be loaded");
        Retry(index, info->m_flags);
        UpdateMemoryUsed();
        return false;
    }
    UpdateMemoryUsed();
    return true;
}

// Takes a channel one step further. False means nothing was converted: the channel number is out
// of range, the read is still under way, or it failed. With wait set, second stages are finished
// in the same call where possible.
bool CStreaming::ProcessLoadingChannel(int c, bool wait) {
    if (c < 0 || c >= kNumChannels) return false;
    CStreamingChannel& channel = ms_channel[c];
    const int status = CdStreamGetStatus(c);
    if (status == CDSTREAM_STATUS_QUEUED) return false;
    if (status == CDSTREAM_STATUS_READING) {
        // Each poll that finds the read still running counts; going past kMaxBusyPolls puts the
        // channel in the error state as if the read had failed.
        if (++channel.busyPolls > kMaxBusyPolls) {
            ms_channelError = c;
            channel.state = ChannelError;
            channel.lastStatus = CDSTREAM_STATUS_FAILED;
            channel.retries = kRetriesBeforeError;
        }
        return false;
    }
    if (status != CDSTREAM_STATUS_OK) {
        ms_channelError = c;
        channel.state = ChannelError;
        channel.lastStatus = status;
        return false;
    }
    char* buffer = reinterpret_cast<char*>(ms_pStreamingBuffer[c]);
    bool convertRest = true;
    if (channel.state == ChannelSecondStage || channel.state == ChannelSecondPart) {
        channel.state = ChannelIdle;
        int slot = 0;
        for (; slot < kChannelSlots; ++slot) {
            const CStreamingInfo* info = channel.ids[slot] == -1 ? nullptr : GetStreamingInfoOrNull(channel.ids[slot]);
            if (info != nullptr && BetweenStages(*info)) break;
        }
        if (slot < kChannelSlots) {
            const int index = channel.ids[slot];
            CStreamingInfo* info = GetStreamingInfo(index);
            char* place = buffer + size_t(channel.offsets[slot]) * kSectorSize;
            bool complete = false;
            if (info->m_status == STREAMSTATE_READINGSECONDPART) {
                // ConvertTxd had the second part read to the start of the buffer, so the slot's
                // own offset does not apply.
                place = buffer;
                if (CdStreamSync(c) != CDSTREAM_STATUS_OK) {
                    // The second part did not read: the file starts again.
                    StreamingReportOnce(index, "could not be read whole");
                    Retry(index, info->m_flags);
                    complete = true;
                }
            }
            // A damaged file was already retried and is no longer between its stages, so it counts
            // as complete here; only a file with work left keeps its slot.
            if (!complete) complete = FinishLoadingLargeFile(place, index, wait) || !BetweenStages(*info);
            if (!complete) {
                channel.state = ChannelSecondStage;
                return true;
            }
            channel.ids[slot] = -1;
            convertRest = wait;
        }
    }
    if (convertRest) {
        channel.state = ChannelIdle;
        StreamingStores& stores = GetStreamingStores();
        for (int slot = 0; slot < kChannelSlots; ++slot) {
            // Without wait, one pending second stage ends the walk, and the files behind it stay
            // in their slots.
            if (!wait && (channel.state == ChannelSecondStage || channel.state == ChannelSecondPart)) break;
            const int index = channel.ids[slot];
            if (index == -1) continue;
            CStreamingInfo* info = GetStreamingInfoOrNull(index);
            if (info == nullptr || info->m_status != STREAMSTATE_READING) {
                // Given up or converted already; a file caught between its
                // stages lost its second part to a failed read and starts
                // again.
                if (info != nullptr && BetweenStages(*info)) Retry(index, info->m_flags);
                channel.ids[slot] = -1;
                continue;
            }
            // At the vehicle limit a loaded vehicle must go first. If none can, an unprotected
            // model is given up, while a protected one may still take a free ring slot: with 12
            // loaded, a limit of 12 and 20 slots, it goes in as the thirteenth.
            if (StreamIndex::IsModel(index) && stores.modelType(index) == MODELINFO_VEHICLE &&
                ms_numVehiclesLoaded >= desiredNumVehiclesLoaded && !RemoveLoadedVehicle() &&
                (!info->IsProtected() || GetAvailableVehicleSlot() == -1)) {
                const uint8_t flags = info->m_flags;
                RemoveModel(index);
                if (flags & STREAMFLAGS_PROTECTED) {
                    RequestModel(index, flags);
                } else {
                    const int txd = stores.modelTxdSlot(index);
                    if (txd >= 0 && stores.txdRefs(txd) <= 0) RemoveTxd(txd);
                }
                channel.ids[slot] = -1;
                continue;
            }
            if (index < StreamIndex::kFirstActionTree) MakeSpaceFor(static_cast<int>(info->m_size * kSectorSize), false);
            char* place = buffer + size_t(channel.offsets[slot]) * kSectorSize;
            if (!ConvertBufferToObject(place, index, c)) {
                // A removal from the reading status has emptied the slot already. A dictionary
                // whose second read could not be started is removed from a later status, which
                // leaves the id behind, so it is cleared here.
                if (channel.ids[slot] == index && info->m_status != STREAMSTATE_READING) channel.ids[slot] = -1;
                continue;
            }
            if (info->m_status == STREAMSTATE_FINISHING) {
                if (wait)
                    FinishLoadingLargeFile(place, index, true);
                else
                    channel.state = ChannelSecondStage;
            } else if (info->m_status == STREAMSTATE_READINGSECONDPART) {
                if (wait) {
                    if (CdStreamSync(c) == CDSTREAM_STATUS_OK) {
                        FinishLoadingLargeFile(buffer, index, true);
                    } else {
                        StreamingReportOnce(index, "could not be read whole");
                        Retry(index, info->m_flags);
                    }
                } else {
                    channel.state = ChannelSecondPart;
                }
            }
            // The status decides, not the result of the finishing call: complete files and
            // given-up files both free their slot.
            if (!BetweenStages(*info)) {
                channel.ids[slot] = -1;
                if (channel.state != ChannelSecondStage && channel.state != ChannelSecondPart) channel.state = ChannelIdle;
            } else if (wait) {
                channel.state = ChannelSecondStage;  // a file continued on a later call
            }
        }
    }
    // The mark stays up while a second stage is due. When it falls, channel 1's slots are emptied
    // with it, so nothing is converted from them.
    if (ms_bLoadingBigModel && channel.state != ChannelSecondStage) {
        ms_bLoadingBigModel = false;
        for (int& id : ms_channel[1].ids) id = -1;
        ms_channel[1].state = ChannelIdle;
    }
    return true;
}
