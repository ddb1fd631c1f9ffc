/*
 * Maps sparse streaming indexes onto one dense array of records and keeps the registries that hang
 * on those indexes. A table of blocks, sorted by first index, gives each covered range an offset
 * that turns an index into an array position; lookups search it by halves and remember the last
 * hit. The loaded and requested lists run through the same records as positions relative to the
 * array's start, with four records behind the indexable ones as their ends. Animation groups are
 * numbered separately, by adding up the group counts of the registered hierarchies.
 */
#include "game/streaming/StreamingInfo.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>

#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/Directory.h"

// Must equal the record array's start, as each list link is resolved against it.
CStreamingInfo* CStreamingInfo::pBase = nullptr;

CStreamingInfo* CStreaming::ms_aStreamingInfo = nullptr;
CStreamingInfo* CStreaming::ms_pStartLoadedList = nullptr;
CStreamingInfo* CStreaming::ms_pEndLoadedList = nullptr;
CStreamingInfo* CStreaming::ms_pStartRequestedList = nullptr;
CStreamingInfo* CStreaming::ms_pEndRequestedList = nullptr;
StreamingInfoBlock CStreaming::ms_StreamingInfoBlocks[kMaxBlocks];
uint16_t CStreaming::ms_StreamingInfoBlocksCount = 0;
uint16_t CStreaming::ms_StreamingInfoCount = 0;
// Table position of the block whose records lie last in the array; only that block can grow in
// place.
uint16_t CStreaming::ms_LastStreamingInfoBlockCreated = 0;
int CStreaming::ms_numModelsRequested = 0;
int CStreaming::ms_numPriorityRequests = 0;
void** CStreaming::ms_aHXDs = nullptr;
uint32_t* CStreaming::ms_aAGRIndices = nullptr;
uint32_t CStreaming::ms_uNumHXDs = 0;
ActionNode* CStreaming::ms_ActionTrees[StreamIndex::kNumActionTrees] = {};
CDirectory* CStreaming::ms_pExtraObjectsDir = nullptr;

namespace {

// The last successful lookup.
struct IndexCache {
    int index = -1;
    int arrayIndex = -1;
};
// Only successes are stored, because an uncovered index may be covered later. A covered index
// never changes its array position, so the cache needs clearing only when the array goes.
IndexCache s_cache;

void CreateRecordArray() {
    if (CStreaming::ms_aStreamingInfo != nullptr) return;
    CMemIdScope id(48);
    CStreaming::ms_aStreamingInfo = new CStreamingInfo[CStreaming::kNumRecords];
    CStreamingInfo::pBase = CStreaming::ms_aStreamingInfo;
}

// The exact position of first in the table, or where it would go.
int FindBlockPosition(int first) {
    // Finds the first block whose start is not below the given index. With blocks starting at 0,
    // 100 and 300, index 100 gives 1, 150 gives 2 and 400 gives 3, one past the last.
    int lo = 0, hi = CStreaming::ms_StreamingInfoBlocksCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CStreaming::ms_StreamingInfoBlocks[mid].first < first)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void InitRecords(int from, int count) {
    for (int i = from; i < from + count; ++i) {
        CStreamingInfo& info = CStreaming::ms_aStreamingInfo[i];
        info.Init();
        // Init leaves the flags alone, so a fresh record needs them cleared here.
        info.m_flags = 0;
    }
}

// Records left for blocks; a loader asking for more than there are is
// refused once per run with a message.
bool RecordsLeft(int count) {
    // The four sentinel records are outside this limit: with 11190 in use, 10 more fit and 11 are
    // refused. The message appears once, the refusal each time.
    if (CStreaming::ms_StreamingInfoCount + count <= CStreaming::kNumIndexRecords) return true;
    static bool reported = false;
    if (!reported) {
        std::fprintf(stderr, "streaming: no records left for %d more indexes (%d of %d in use); they stay unloadable\n",
                     count, CStreaming::ms_StreamingInfoCount, CStreaming::kNumIndexRecords);
        reported = true;
    }
    return false;
}

}  // namespace

CStreamingInfo::IndexPtr& CStreamingInfo::IndexPtr::operator=(const CStreamingInfo* info) {
    m_index = info == nullptr ? kNoLink : static_cast<uint16_t>(info - pBase);
    return *this;
}

CStreamingInfo* CStreamingInfo::IndexPtr::Get() const { return IsSet() ? pBase + m_index : nullptr; }

// Clears the links without touching the neighbours, so a record must be out of its list first. The
// flags survive.
void CStreamingInfo::Init() {
    m_status = STREAMSTATE_NOTLOADED;
    m_next.m_index = kNoLink;
    m_prev.m_index = kNoLink;
    m_nextOnCd = -1;
    m_position = 0;
    m_size = 0;
}

// Size 0 means no file is bound; the outputs are then left untouched.
bool CStreamingInfo::GetCdPosnAndSize(uint32_t& position, uint32_t& size) const {
    if (m_size == 0) return false;
    position = m_position;
    size = m_size;
    return true;
}

// The record must not be in a list already, since its old neighbours would go on pointing at it.
void CStreamingInfo::AddToList(CStreamingInfo* after) {
    CStreamingInfo* next = after->GetNext();
    m_next = next;
    m_prev = after;
    after->m_next = this;
    if (next != nullptr) next->m_prev = this;
}

// Harmless on a record in no list: both neighbours are null and the links are simply cleared
// again.
void CStreamingInfo::RemoveFromList() {
    CStreamingInfo* next = GetNext();
    CStreamingInfo* prev = GetPrev();
    if (next != nullptr) next->m_prev = prev;
    if (prev != nullptr) prev->m_next = next;
    m_next.m_index = kNoLink;
    m_prev.m_index = kNoLink;
}

// Covers only what is still missing, cutting the request against the blocks around it. With a
// block 100-149, a request for 90-169 first recurses for 150-169, then shrinks to 90-99 and gets a
// block for that. A refusal may thus leave part of the request covered.
void CStreaming::NewStreamingInfoBlock(unsigned short first, unsigned short count) {
    CreateRecordArray();
    if (count == 0) return;
    const int pos = FindBlockPosition(first);
    if (pos < ms_StreamingInfoBlocksCount) {
        const StreamingInfoBlock& entry = ms_StreamingInfoBlocks[pos];
        const int end = first + count;
        const int entryEnd = entry.first + entry.count;
        const int entryFirst = entry.first;
        if (end > entryFirst) {
            // The part beyond the entry first; the entry may move in the
            // table, its first index does not.
            if (end > entryEnd)
                NewStreamingInfoBlock(static_cast<unsigned short>(entryEnd), static_cast<unsigned short>(end - entryEnd));
            count = static_cast<unsigned short>(entryFirst - first);
            if (count == 0) return;
        }
    }
    const int at = FindBlockPosition(first);
    if (at > 0) {
        StreamingInfoBlock& before = ms_StreamingInfoBlocks[at - 1];
        const int gap = first - (before.first + before.count);
        // The request starts inside the previous block, so the covered head is cut off. With that
        // block at 100-149, a request for 140-169 has gap -10 and becomes 150-169; one ending by
        // 149 needs nothing.
        if (gap < 0) {
            if (-gap >= count) return;
            first = static_cast<unsigned short>(first - gap);
            count = static_cast<unsigned short>(count + gap);
        } else if (at - 1 == ms_LastStreamingInfoBlockCreated && gap < 10) {
            // The newest block's records end where the free ones begin, so it can be lengthened
            // without changing its offset. Small gaps are filled to save table entries: block
            // 100-149 and a request for 155-159 take 10 records and give 100-159, with 150-154
            // covered too.
            if (!RecordsLeft(gap + count)) return;
            InitRecords(ms_StreamingInfoCount, gap + count);
            ms_StreamingInfoCount = static_cast<uint16_t>(ms_StreamingInfoCount + gap + count);
            before.count = static_cast<uint16_t>(before.count + gap + count);
            return;
        }
    }
    if (ms_StreamingInfoBlocksCount >= kMaxBlocks) {
        std::fprintf(stderr, "streaming: the block table is full; indexes %u-%u stay unloadable\n", first,
                     first + count - 1u);
        return;
    }
    // Tested before the table is shifted, so a refusal leaves it as it was.
    if (!RecordsLeft(count)) return;
    const int insertAt = FindBlockPosition(first);
    // Later blocks move up one place to keep the table sorted, which the search depends on.
    for (int i = ms_StreamingInfoBlocksCount; i > insertAt; --i) ms_StreamingInfoBlocks[i] = ms_StreamingInfoBlocks[i - 1];
    StreamingInfoBlock& block = ms_StreamingInfoBlocks[insertAt];
    block.first = first;
    block.count = count;
    // Often negative: index 5000 placed at record 200 gives -4800, and index 5003 then finds
    // record 203.
    block.offset = static_cast<int16_t>(ms_StreamingInfoCount - first);
    InitRecords(ms_StreamingInfoCount, count);
    ms_StreamingInfoCount = static_cast<uint16_t>(ms_StreamingInfoCount + count);
    ms_LastStreamingInfoBlockCreated = static_cast<uint16_t>(insertAt);
    ++ms_StreamingInfoBlocksCount;
}

int CStreaming::GetStreamingInfoArrayIndex(int index) {
    if (index == s_cache.index) return s_cache.arrayIndex;
    if (index < 0 || index > 0xFFFF) return -1;
    int pos = FindBlockPosition(index);
    // The search gives the block starting exactly at the index or the one after it, so any other
    // index belongs to the block before. With blocks at 0 and 100, index 120 gives 2 and steps
    // back to 1.
    if (pos >= ms_StreamingInfoBlocksCount || ms_StreamingInfoBlocks[pos].first != index) --pos;
    if (pos < 0) return -1;
    const StreamingInfoBlock& block = ms_StreamingInfoBlocks[pos];
    if (index >= block.first + block.count) return -1;
    const int result = index + block.offset;
    s_cache.index = index;
    s_cache.arrayIndex = result;
    return result;
}

// Does no check of its own: an uncovered index would address memory before the array. Use
// GetStreamingInfoOrNull when coverage is not certain.
CStreamingInfo* CStreaming::GetStreamingInfo(int index) { return &ms_aStreamingInfo[GetStreamingInfoArrayIndex(index)]; }

CStreamingInfo* CStreaming::GetStreamingInfoOrNull(int index) {
    const int i = GetStreamingInfoArrayIndex(index);
    return i < 0 ? nullptr : &ms_aStreamingInfo[i];
}

// Tries each block's offset in reverse. A record in no block, such as a list's end, gives 0, the
// same answer as index 0.
uint16_t CStreaming::GetModelIndex(const CStreamingInfo* info) {
    const int arrayIndex = static_cast<int>(info - ms_aStreamingInfo);
    for (int i = 0; i < ms_StreamingInfoBlocksCount; ++i) {
        const StreamingInfoBlock& block = ms_StreamingInfoBlocks[i];
        const int index = arrayIndex - block.offset;
        // The unsigned cast folds both bounds into one test, since a position before the block
        // wraps to a huge number.
        if (static_cast<unsigned>(index - block.first) < block.count) return static_cast<uint16_t>(index);
    }
    return 0;
}

void CStreaming::SetLists() {
    CreateRecordArray();
    // Each end follows its start directly, which CStreaming::Init relies on when it links them.
    ms_pStartLoadedList = &ms_aStreamingInfo[kNumIndexRecords];
    ms_pEndLoadedList = &ms_aStreamingInfo[kNumIndexRecords + 1];
    ms_pStartRequestedList = &ms_aStreamingInfo[kNumIndexRecords + 2];
    ms_pEndRequestedList = &ms_aStreamingInfo[kNumIndexRecords + 3];
}

namespace {
// The directory's file names by index, kept for messages.
std::unordered_map<int, std::string> s_cdFileNames;
}  // namespace

const char* CStreaming::GetCdFileName(int index) {
    const auto found = s_cdFileNames.find(index);
    return found != s_cdFileNames.end() ? found->second.c_str() : nullptr;
}

void CStreaming::SetCdFileName(int index, const char* name) { s_cdFileNames[index] = name; }

// Hierarchies and action trees are only forgotten, not freed; the record array, the two group
// tables and the extra objects directory are deleted.
void CStreaming::ResetIndex() {
    s_cdFileNames.clear();
    delete[] ms_aStreamingInfo;
    ms_aStreamingInfo = nullptr;
    CStreamingInfo::pBase = nullptr;
    ms_pStartLoadedList = ms_pEndLoadedList = ms_pStartRequestedList = ms_pEndRequestedList = nullptr;
    ms_StreamingInfoBlocksCount = 0;
    ms_StreamingInfoCount = 0;
    ms_LastStreamingInfoBlockCreated = 0;
    ms_numModelsRequested = 0;
    ms_numPriorityRequests = 0;
    // A remembered position would otherwise pass for covered although no block exists any more.
    s_cache = IndexCache{};
    delete[] ms_aHXDs;
    delete[] ms_aAGRIndices;
    ms_aHXDs = nullptr;
    ms_aAGRIndices = nullptr;
    ms_uNumHXDs = 0;
    for (ActionNode*& tree : ms_ActionTrees) tree = nullptr;
    delete ms_pExtraObjectsDir;
    ms_pExtraObjectsDir = nullptr;
    initialized = false;
}

bool CStreaming::InitHXDList(unsigned int count) {
    MARROWFEN_TRACE("CStreaming::InitHXDList", static_cast<int>(count));
    if (ms_aHXDs != nullptr) return false;
    // The slots start out null, which SetHXD takes to mean free.
    ms_aHXDs = new void*[count]();
    ms_aAGRIndices = new uint32_t[count]();
    ms_uNumHXDs = count;
    return true;
}

// A slot is filled once. Group numbers are running sums from the first slot: if slot 0 has 30
// groups, slot 1 starts 30 above kFirstAnim. Slots after the given one keep their numbers, so fill
// them in rising order.
bool CStreaming::SetHXD(void* hierarchy, unsigned int slot) {
    MARROWFEN_TRACE("CStreaming::SetHXD", hierarchy, static_cast<int>(slot));
    if (ms_aHXDs == nullptr || slot >= ms_uNumHXDs || ms_aHXDs[slot] != nullptr) return false;
    ms_aHXDs[slot] = hierarchy;
    StreamingStores& stores = GetStreamingStores();
    uint32_t next = StreamIndex::kFirstAnim;
    for (unsigned s = 0; s <= slot; ++s) {
        ms_aAGRIndices[s] = next;
        // An empty slot before this one adds no groups.
        if (ms_aHXDs[s] != nullptr) next += stores.hierarchyGroupCount(ms_aHXDs[s]);
    }
    return true;
}

// Gives 0 for a null or unregistered hierarchy; the group number is added without a range check.
int CStreaming::GetGlobalIndexFromAGRIndex(void* hierarchy, unsigned int group) {
    for (unsigned s = 0; s < ms_uNumHXDs; ++s)
        if (ms_aHXDs[s] == hierarchy && hierarchy != nullptr) return static_cast<int>(ms_aAGRIndices[s] + group);
    return 0;
}

void* CStreaming::GetHierarchyFromIndex(int index, unsigned int* group) {
    if (index == -1) return nullptr;
    StreamingStores& stores = GetStreamingStores();
    for (unsigned s = 0; s < ms_uNumHXDs; ++s) {
        if (ms_aHXDs[s] == nullptr) continue;
        // Widened to a signed type so that a negative index compares as negative instead of
        // turning into a large unsigned number.
        const int64_t first = ms_aAGRIndices[s];
        if (index >= first && index < first + stores.hierarchyGroupCount(ms_aHXDs[s])) {
            if (group != nullptr) *group = static_cast<unsigned>(index - first);
            return ms_aHXDs[s];
        }
    }
    return nullptr;
}

// Compares names without regard to case through all registered hierarchies; with duplicates, the
// lowest slot and group win.
int CStreaming::GetIndexFromAGRName(const char* name) {
    if (name == nullptr) return -1;
    StreamingStores& stores = GetStreamingStores();
    for (unsigned s = 0; s < ms_uNumHXDs; ++s) {
        void* hierarchy = ms_aHXDs[s];
        if (hierarchy == nullptr) continue;
        const unsigned groups = stores.hierarchyGroupCount(hierarchy);
        for (unsigned g = 0; g < groups; ++g) {
            const char* groupName = stores.hierarchyGroupName(hierarchy, g);
            if (groupName != nullptr && strcasecmp(groupName, name) == 0) return static_cast<int>(ms_aAGRIndices[s] + g);
        }
    }
    return -1;
}

ActionNode* CStreaming::GetActionTree(int slot) {
    return slot >= 0 && slot < StreamIndex::kNumActionTrees ? ms_ActionTrees[slot] : nullptr;
}

// A tree already in the slot is replaced without being freed, and a slot out of range is ignored.
void CStreaming::SetActionTree(int slot, ActionNode* tree) {
    if (slot >= 0 && slot < StreamIndex::kNumActionTrees) ms_ActionTrees[slot] = tree;
}

// Files the index's place in the image under a second name; an index with no file bound yet is
// entered with size 0.
void CStreaming::AddExtraObject(int index, const char* name) {
    MARROWFEN_TRACE("CStreaming::AddExtraObject", index, name);
    const CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr || ms_pExtraObjectsDir == nullptr || name == nullptr) return;
    CDirectory::readDirectoryInfo record{};
    record.offset = info->m_position;
    record.size = info->m_size;
    // One byte less than the field is copied into a zeroed record, so a long name is cut but still
    // ends in a zero.
    std::strncpy(record.name, name, sizeof record.name - 1);
    ms_pExtraObjectsDir->AddItem(record);
}
