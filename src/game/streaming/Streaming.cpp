/*
 * Brings streaming up and binds the files of the world image to streaming indexes. Init makes the
 * records and the two empty lists, then LoadCdDirectory walks the directory, lets BindRecord turn
 * each usable name into an index and stores the file's place in that index's record. The order
 * matters: an index needs its record before the directory is read, and the read buffer is
 * allocated afterwards because its size is that of the largest file met. ReInit clears requests
 * and models for a new game but keeps the records and the directory.
 */
#include "game/streaming/Streaming.h"

#include <cstdio>
#include <cstring>
#include <vector>
#include <string>
#include <strings.h>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "game/core/CollisionStreaming.h"
#include "game/core/PlacementStreaming.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/Directory.h"
#include "game/streaming/RefCounter.h"
#include "host/Panic.h"
#include "host/PrintableText.h"

// Holds the largest file's sectors while the directory is read; Init then halves it to the size of
// one channel's half.
uint32_t CStreaming::ms_streamingBufferSize = 0;
// Both point into one allocation, so only the first is ever freed.
uint8_t* CStreaming::ms_pStreamingBuffer[2] = {};
// Lowered by BindRecord to the smallest first part of a two-part dictionary: first parts of 900
// and 700 sectors leave 700.
uint32_t CStreaming::g_uBigTextureSize = 10000000;
int CStreaming::sm_WorldImgFileId = 0;
bool CStreaming::ms_disableStreaming = false;
bool CStreaming::ms_bLoadingBigModel = false;
bool CStreaming::initialized = false;
int CStreaming::ms_channelError = -1;
int CStreaming::ms_oldSectorX = 0;
int CStreaming::ms_oldSectorY = 0;
int CStreaming::ms_numPedsLoaded = 8;
int CStreaming::ms_lastCullZone = -1;
int16_t CStreaming::ms_loadedGangs = 0;
int16_t CStreaming::ms_loadedGangCars = 0;

namespace {

constexpr const char* kDirectoryName = formats::kStreamDirectoryName;
constexpr const char* kImageName = formats::kStreamImageName;
constexpr size_t kRecordSize = formats::kDirRecordSize;
// The sectors of the largest file the disc layer opens (2 GiB - 1 bytes).
constexpr uint64_t kMaxDiscFileSectors = 0x7FFFFFFFu / formats::kSectorSize;

// The index a record binds to, by the kind its extension names; -1 when it
// binds to none.
enum class Bind { Index, ExtraObject, BreakChain, Skip };

// lastTxdSize carries the size of the latest dictionary from one call to the next, so records must
// be passed in directory order. Skip leaves the caller's chain of neighbouring files intact;
// BreakChain and ExtraObject end it.
Bind BindRecord(const char* base, const char* ext, uint32_t size, uint32_t& lastTxdSize, int& index) {
    StreamingStores& stores = GetStreamingStores();
    // Three letters are compared without regard to case; a name without an extension arrives as an
    // empty string and matches no kind.
    auto is = [ext](const char* kind) { return strncasecmp(ext, kind, 3) == 0; };
    if (is("DFF")) {
        index = stores.modelIndexFromName(base);
        // A model name without an index below the dictionaries' range is kept by name among the
        // extra objects instead of being dropped.
        return index >= 0 && index < StreamIndex::kFirstTxd ? Bind::Index : Bind::ExtraObject;
    }
    if (is("TXD")) {
        if (std::strstr(base, "__1") != nullptr) {
            // The second part of a big dictionary, read from behind its first.
            if (lastTxdSize < CStreaming::g_uBigTextureSize) CStreaming::g_uBigTextureSize = lastTxdSize;
            return Bind::Skip;
        }
        lastTxdSize = size;
        int slot = stores.txdFind(base);
        if (slot < 0) slot = stores.txdAdd(base);
        if (slot < 0 || slot >= StreamIndex::kNumTxdSlots) return Bind::BreakChain;
        index = StreamIndex::kFirstTxd + slot;
        return Bind::Index;
    }
    // The end test keeps a slot from running into the next kind's range: with first 100 and end
    // 110, slot 9 becomes index 109 and slot 10 is refused.
    auto slotIn = [&index](int slot, int first, int end) {
        if (slot < 0 || first + slot >= end) return Bind::BreakChain;
        index = first + slot;
        return Bind::Index;
    };
    if (is("COL")) return slotIn(stores.colSlot(base), StreamIndex::kFirstCol, StreamIndex::kFirstAnim);
    if (is("AGR")) {
        // Searches the hierarchies registered through SetHXD, so those must be in place before the
        // directory is read, or the group stays unbound.
        index = CStreaming::GetIndexFromAGRName(base);
        return index >= StreamIndex::kFirstAnim && index < StreamIndex::kFirstIpl ? Bind::Index : Bind::BreakChain;
    }
    if (is("IPB")) return slotIn(stores.iplSlot(base), StreamIndex::kFirstIpl, StreamIndex::kFirstLip);
    if (is("LIP")) return slotIn(stores.lipIndex(base), StreamIndex::kFirstLip, StreamIndex::kFirstActionTree);
    if (is("CAT")) {
        // A tree keeps its name's slot when the directory is read again
        // (another level): the prop models found it there.
        int slot = g_PropActionTreeRefCount.GetSlotIndex(base);
        if (slot < 0) slot = g_PropActionTreeRefCount.Create(base);
        if (slot < 0) return Bind::Skip;
        return slotIn(slot, StreamIndex::kFirstActionTree, StreamIndex::kFirstScript);
    }
    if (is("LUR")) return slotIn(stores.scriptSlot(base), StreamIndex::kFirstScript, StreamIndex::kEnd);
    return Bind::BreakChain;
}

// The image's length in sectors; -1 when it does not open.
int64_t ImageSectors() {
    const int handle = CFileMgr::OpenFile(kImageName, "r", 0x28000);
    if (handle == 0) return -1;
    const int bytes = CFileMgr::GetFileSize(handle);
    CFileMgr::CloseFile(handle);
    return bytes < 0 ? -1 : int64_t(formats::ImageSectors(uint64_t(bytes)));
}

}  // namespace

void CStreaming::Init() {
    MARROWFEN_TRACE("CStreaming::Init");
    {
        CMemIdScope id(48);
        SetLists();  // creates the record array
    }
    g_PropActionTreeRefCount.Init(StreamIndex::kNumActionTrees, "ActTreeRefPool");
    // One block covers everything from the first dictionary to the end. Model indexes are not
    // covered here, and a model that has no record when the directory is read stays unbound.
    NewStreamingInfoBlock(StreamIndex::kFirstTxd, StreamIndex::kEnd - StreamIndex::kFirstTxd);
    // Relies on SetLists placing each end record directly behind its start. A list is empty when
    // its start links straight to its end, and the two sentinels spare insertion and removal any
    // special case.
    for (CStreamingInfo* start : {ms_pStartLoadedList, ms_pStartRequestedList}) {
        CStreamingInfo* end = start + 1;
        start->Init();
        end->Init();
        start->m_next = end;
        end->m_prev = start;
    }
    ms_oldSectorX = ms_oldSectorY = 0;
    ms_disableStreaming = false;
    ms_memoryUsed = 0;
    ms_channelError = -1;
    ms_bLoadingBigModel = false;
    for (CStreamingChannel& channel : ms_channel) channel = CStreamingChannel{};
    ms_imageOffsets[0] = 0;
    for (int i = 1; i < 4; ++i) ms_imageOffsets[i] = -1;
    ms_lastImageRead = 0;
    ms_numVehiclesLoaded = 0;
    ms_lastVehicleDeleted = 0;
    desiredNumVehiclesLoaded = 12;
    ms_numPedsLoaded = 8;
    ms_loadedGangs = 0;
    ms_lastCullZone = -1;
    ms_numModelsRequested = 0;
    ms_numPriorityRequests = 0;

    // Dictionaries made before streaming started count as loaded.
    StreamingStores& stores = GetStreamingStores();
    for (int slot = 0; slot < StreamIndex::kNumTxdSlots; ++slot)
        if (stores.txdHasDictionary(slot)) GetStreamingInfo(StreamIndex::kFirstTxd + slot)->m_status = STREAMSTATE_LOADED;

    for (int& vehicle : ms_vehiclesLoaded) vehicle = -1;
    // Must exist before the directory is read, since LoadCdDirectory discards unbound models when
    // there is nowhere to put them.
    if (ms_pExtraObjectsDir == nullptr) ms_pExtraObjectsDir = new CDirectory(kExtraObjectsCapacity);
    for (ActionNode*& tree : ms_ActionTrees) tree = nullptr;

    // Without the directory every request would turn loaded with no data.
    if (!LoadCdDirectory(kDirectoryName, 0))
        OSStartupError("%s: %s; the game cannot stream its models", kDirectoryName,
                       CFileMgr::OpenFailure(kDirectoryName).c_str());

    // Made even so that halving loses no sector: a largest file of 301 sectors gives 302, then 151
    // for each half. Without this, two halves of 150 would be one sector short of that file.
    ms_streamingBufferSize += ms_streamingBufferSize & 1u;
    if (ms_pStreamingBuffer[0] != nullptr) QvlFreeAlign(ms_pStreamingBuffer[0]);
    {
        CMemIdScope id(22);
        ms_pStreamingBuffer[0] = static_cast<uint8_t*>(QvlMallocAlign(size_t(ms_streamingBufferSize) * kSectorSize, 64));
    }
    ms_streamingBufferSize /= 2;
    ms_pStreamingBuffer[1] = ms_pStreamingBuffer[0] != nullptr
                                 ? ms_pStreamingBuffer[0] + size_t(ms_streamingBufferSize) * kSectorSize
                                 : nullptr;

    desiredNumVehiclesLoaded = 12;
    InitSeasonSwap();
    initialized = true;
    if (CModelInfo::ms_pedModelStore != nullptr) {
        for (int k = 0; k < CModelInfo::ms_pedModelStore->GetCount(); ++k)
            CModelInfo::ms_pedModelStore->GetItem(k)->FindSeasonalPedModel();
    }
}

void CStreaming::LoadCdDirectory() { LoadCdDirectory(kDirectoryName, 0); }

// Reads fixed-size records until the data ends, checks each against the image's length and binds
// the good ones. Bad records are counted and reported once after the loop, with the first as the
// example, so one broken entry does not stop the rest.
bool CStreaming::LoadCdDirectory(const char* name, int) {
    const int handle = CFileMgr::OpenFile(name, "r", 0x20000);
    if (handle == 0) return false;
    const int64_t imageSectors = ImageSectors();
    // Zero means the image opened but holds no sector, -1 that it could not be opened or measured;
    // the message tells the two apart.
    if (imageSectors <= 0) {
        CFileMgr::CloseFile(handle);
        OSStartupError("%s: %s; the game cannot stream its models", kImageName,
                       imageSectors == 0 ? "empty" : CFileMgr::OpenFailure(kImageName).c_str());
    }
    // Index of the last bound file, or -1 when the next one must not be linked to it. If files
    // bind to 40 and 41, a record is refused and the next binds to 42, then 40 links to 41 while
    // 41 keeps -1 and 42 starts a new chain.
    int chainTail = -1;
    uint32_t lastTxdSize = 0;
    int recordNumber = 0, refused = 0, pastImage = 0, usable = 0;
    std::string firstRefusal, firstPastImage;
    for (;; ++recordNumber) {
        uint8_t bytes[kRecordSize];
        const int got = CFileMgr::Read(handle, reinterpret_cast<char*>(bytes), kRecordSize);
        if (got <= 0) break;
        if (static_cast<size_t>(got) < kRecordSize) {
            std::fprintf(stderr, "%s: the last %d bytes are less than a record; dropped\n", name, got);
            break;
        }
        formats::DirRecord record = formats::ReadDirRecord(bytes);
        // The check with the image's length fails for both bad and out-of-reach records. Repeating
        // it without the length separates them: a record sound in itself counts as past the image,
        // unless it ends beyond what any disc file can hold. The sum is taken in 64 bits so that
        // it cannot wrap.
        if (const char* why = formats::DirRecordFault(record, static_cast<uint64_t>(imageSectors))) {
            // A file beyond the image's end is most likely the image cut short: blamed on the image.
            if (formats::DirRecordFault(record) == nullptr &&
                uint64_t(record.position) + record.size <= kMaxDiscFileSectors) {
                if (pastImage++ == 0) firstPastImage = record.name;
            } else if (refused++ == 0) {
                firstRefusal = "record " + std::to_string(recordNumber) + ": " + why;
            }
            chainTail = -1;
            continue;
        }
        ++usable;
        // Copied before the dot is overwritten: lookups need the bare name, messages the full one.
        const std::string fileName = record.name;
        char* dot = std::strchr(record.name, '.');
        const char* ext = "";
        if (dot != nullptr) {
            *dot = '\0';
            ext = dot + 1;
        }
        // Taken before binding, so extra objects and second parts of dictionaries also count
        // towards the buffer size.
        if (record.size > ms_streamingBufferSize) ms_streamingBufferSize = record.size;

        int index = -1;
        switch (BindRecord(record.name, ext, record.size, lastTxdSize, index)) {
        case Bind::Skip:
            continue;
        case Bind::BreakChain:
            chainTail = -1;
            continue;
        case Bind::ExtraObject: {
            CDirectory::readDirectoryInfo extra{};
            extra.offset = record.position;
            extra.size = record.size;
            std::memcpy(extra.name, record.name, sizeof extra.name);
            if (ms_pExtraObjectsDir != nullptr) ms_pExtraObjectsDir->AddItem(extra);
            chainTail = -1;
            continue;
        }
        case Bind::Index:
            break;
        }
        CStreamingInfo* info = GetStreamingInfoOrNull(index);
        // A nonzero size marks a record as bound. Reading the directory again therefore leaves the
        // places already set unchanged.
        if (info == nullptr || info->m_size != 0) {
            // A second entry for one index: the first stands.
            chainTail = -1;
            continue;
        }
        info->SetCdPosnAndSize(record.position, record.size);
        SetCdFileName(index, fileName.c_str());
        if (chainTail != -1) GetStreamingInfo(chainTail)->m_nextOnCd = static_cast<int16_t>(index);
        chainTail = index;
    }
    CFileMgr::CloseFile(handle);
    if (refused > 0)
        std::fprintf(stderr, "%s: %d record%s refused (first: %s)\n", name, refused, refused == 1 ? "" : "s",
                     firstRefusal.c_str());
    // Without one file the town would silently vanish.
    if (usable == 0 && pastImage > 0)
        OSStartupError("%s: cut short at %lld sector%s, before any file of %s; the game cannot stream its models",
                       kImageName, static_cast<long long>(imageSectors), imageSectors == 1 ? "" : "s", name);
    // Usable counts records that passed the check, even those that bound to no index, so this
    // stops only a directory without one sound record.
    if (usable == 0)
        OSStartupError("%s: %s; the game cannot stream its models", name,
                       recordNumber == 0 ? "empty" : "no usable record");
    if (pastImage > 0)
        std::fprintf(stderr, "%s: cut short at %lld sector%s: %d file%s of %s lie%s beyond its end (first: %s)\n",
                     kImageName, static_cast<long long>(imageSectors), imageSectors == 1 ? "" : "s", pastImage,
                     pastImage == 1 ? "" : "s", name, pastImage == 1 ? "s" : "",
                     platform::PrintableText(firstPastImage).c_str());
    CollisionStreaming().LoadColAreaCodes();
    return true;
}

// The world image stays open from here on: the disc reader reads through it.
void CStreaming::LoadCdDirectoryIPBFiles() {
    // Opened once and reused by later calls. Failure here is only reported, and the start goes on.
    if (sm_WorldImgFileId <= 0) sm_WorldImgFileId = CFileMgr::OpenFile(kImageName, "r", 0x28000);
    if (sm_WorldImgFileId <= 0)
        std::fprintf(stderr, "%s: %s; no model can stream in\n", kImageName, CFileMgr::OpenFailure(kImageName).c_str());
    // The directory bound every placement file to its slot; the slots whose
    // rectangle the slot file did not give are measured now.
    PlacementStreaming().MeasureUnboundedIpls();
}

// Requests are flushed first, then the drawn objects go, then the unused models. Only after that
// are the mission flags taken off, followed by the initial vehicles.
void CStreaming::ReInit() {
    FlushRequestList();
    DeleteAllQvlObjects();
    RemoveAllUnusedModels();
    StreamingStores& stores = GetStreamingStores();
    if (ms_aStreamingInfo != nullptr) {
        for (int index = 0; index < StreamIndex::kFirstTxd; ++index) {
            const CStreamingInfo* info = GetStreamingInfoOrNull(index);
            // A record may exist for an index that has no model, as when a gap between blocks was
            // filled; the type test passes over those.
            if (info != nullptr && (info->m_flags & STREAMFLAGS_MISSION_REQUIRED) && stores.modelType(index) >= 0)
                SetMissionDoesntRequireModel(index);
        }
    }
    ms_disableStreaming = false;
    LoadInitialVehicles();
}

