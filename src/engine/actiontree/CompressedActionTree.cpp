/*
 * Turns a stored action tree into live nodes and later creates track objects from its records.
 * Loader::Run reads header and tables, copies the part of the file that must outlive the load,
 * builds conditions, track records and condition groups, and then the nodes. Nodes and groups name
 * conditions by offset, so those must exist first. The root owns a CompressedActionTreeKeptData
 * with the copied bytes and the object arrays. CompressedTrack::Build reads from it on demand, so
 * its tracks must not outlive the tree. A failed step frees what was built and returns null.
 */
#include "engine/actiontree/CompressedActionTree.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "base/ByteReader.h"
#include "base/MemoryMgr.h"
#include "base/containers/HybridVector.h"
#include "formats/CatFile.h"

// CompressedActionTreeKeptData

CompressedActionTreeKeptData::~CompressedActionTreeKeptData() {
    // Conditions were constructed in place inside one block, so their destructors are called by
    // hand. Deleting them singly would pass delete addresses that new did not return.
    for (TrackOrCondition* condition : m_Conditions) condition->~TrackOrCondition();
    // The block was allocated as an array of max_align_t, and delete[] has to see the same type.
    delete[] reinterpret_cast<std::max_align_t*>(m_pConditionBlock);
    delete[] m_pConditionGroups;
    delete[] m_pBanks;
    delete[] m_pFileReferences;
    delete[] m_pPlayables;
    delete[] m_pLeaves;
    delete[] m_pTracks;
    // Last, because text fields of the objects above point into these bytes.
    delete[] m_pKept;
}

// Binary search, so it depends on Run having sorted the sites by offset and left one per offset.
const CompressedActionTreeKeptData::Site* CompressedActionTreeKeptData::FindSite(uint32_t offset) const {
    auto it = std::lower_bound(m_Sites.begin(), m_Sites.end(), offset,
                               [](const Site& s, uint32_t o) { return s.m_Offset < o; });
    return it != m_Sites.end() && it->m_Offset == offset ? &*it : nullptr;
}

// Finds what a stored text word refers to by the word's position, not by its value, which goes
// unused here. A site of the group kind counts as not found, so a text field cannot receive a
// group.
bool CompressedActionTreeKeptData::ResolveText(uint32_t keptOffset, uint32_t, const char** out) const {
    const Site* site = FindSite(keptOffset);
    if (site == nullptr || site->m_Kind != SiteKind::Text) return false;
    *out = reinterpret_cast<const char*>(m_pKept + site->m_Value);
    return true;
}

// Hands out the address of a group that may still be empty: BuildConditions stores these pointers
// before BuildGroups fills the lists. The array must therefore exist by then and must not move.
bool CompressedActionTreeKeptData::ResolveGroup(uint32_t keptOffset, uint32_t, ConditionGroup** out) const {
    const Site* site = FindSite(keptOffset);
    if (site == nullptr || site->m_Kind != SiteKind::Group) return false;
    *out = &m_pConditionGroups[site->m_Value];
    return true;
}

// CompressedTrack

namespace {

// The text field a value of `size` bytes at stored offset `offset` names
// whole, if it names one.
const StoredField* WholeTextField(const StoredLayout& layout, uint32_t offset, uint32_t size) {
    // Searches the class's own layout and then its bases. A value has to start at the field's
    // offset and cover it whole; for anything else the result is null and Learn plans plain bytes.
    for (const StoredLayout* l = &layout; l != nullptr; l = l->m_pBase) {
        for (uint32_t i = 0; i < l->m_FieldCount; ++i) {
            const StoredField& f = l->m_pFields[i];
            if (f.m_Type == StoredType::String && f.m_Offset == offset && StoredTypeSize(f.m_Type) == size &&
                offset + size <= layout.m_StoredSize)
                return &f;
        }
    }
    return nullptr;
}

}  // namespace

bool CompressedTrack::decompress(Track* track) const {
    return decompress(track, Track::m_TrackRegistry.GetFactory(m_ClassName));
}

// Writes the stored values straight into the track, base records first, so a nearer record
// overrides a farther one: for a chain R, B1, B2 the order is B2, B1, R. After a failure the track
// may be half written, which is why Build deletes it.
bool CompressedTrack::decompress(Track* track, const TrackFactoryNew* factory) const {
    if (track == nullptr || m_pKeptData == nullptr) return false;
    if (factory == nullptr || factory->m_pRow == nullptr) return false;
    // The record's layout only fits objects of its own class.
    if (factory->m_pRow->m_pHostType && typeid(*track) != *factory->m_pRow->m_pHostType) return false;
    const StoredLayout& layout = *factory->m_pRow->m_pLayout;
    const uint8_t* kept = m_pKeptData->Kept();
    const uint32_t keptSize = m_pKeptData->KeptSize();

    uint32_t chain[formats::kCatMaxBaseChain];
    uint32_t length = 0;
    if (!formats::ReadCatTrackChain(kept, keptSize, m_KeptOffset, chain, length)) return false;
    bool ok = true;
    // The decrement in the test lets an unsigned index count down to 0 without wrapping: length 3
    // visits 2, 1, 0.
    for (uint32_t i = length; i-- > 0 && ok;) {
        uint16_t base = 0;
        // The callback returns nothing, so a failed write is passed out through ok. The "&& ok" at
        // the end keeps it from being lost when the reader itself succeeds.
        ok = formats::ReadCatTrackRecord(kept, keptSize, chain[i], base, [&](const formats::CatTrackEntry& e) {
            if (!ok || e.field == 0) return;  // the class entry is not a field
            ok = ApplyStoredBytes(layout, track, e.field, kept + e.value, e.size, e.value,
                                  m_pKeptData);
        }) && ok;
    }
    track->m_pCompressedTrack = const_cast<CompressedTrack*>(this);
    return ok;
}

// Decodes the record once into a list of writes that Build can replay on each new track. Factory
// and generation are noted first, even if planning fails, so a hopeless record is not planned
// again until the registry changes.
void CompressedTrack::Learn(const TrackFactoryNew* factory) const {
    m_pLearntFactory = factory;
    m_LearntGeneration = Track::m_TrackRegistry.GetGeneration();
    m_bHasFills = false;
    m_Fills.clear();
    m_TextFills.clear();
    if (factory == nullptr || factory->m_pRow == nullptr || m_pKeptData == nullptr) return;
    const StoredLayout& layout = *factory->m_pRow->m_pLayout;
    const uint8_t* kept = m_pKeptData->Kept();
    const uint32_t keptSize = m_pKeptData->KeptSize();
    uint32_t chain[formats::kCatMaxBaseChain];
    uint32_t length = 0;
    if (!formats::ReadCatTrackChain(kept, keptSize, m_KeptOffset, chain, length)) return;
    bool ok = true;
    // Same order as in decompress, base records first, so that replaying a list from front to back
    // gives the nearer record the last word.
    for (uint32_t i = length; i-- > 0 && ok;) {
        uint16_t base = 0;
        ok = formats::ReadCatTrackRecord(kept, keptSize, chain[i], base, [&](const formats::CatTrackEntry& e) {
            if (!ok || e.field == 0) return;  // the class entry is not a field
            // Texts are kept apart from the byte writes because their final value is a pointer
            // into the kept data, not bytes from the file.
            if (const StoredField* text = WholeTextField(layout, e.field, e.size)) {
                // As ApplyStoredBytes sets it: the word's site, or null for
                // a zero word; an unexplained word fails the record.
                const uint32_t word = ByteReader::BE32(kept + e.value);
                const char* resolved = nullptr;
                ok = m_pKeptData->ResolveText(e.value, word, &resolved) || word == 0;
                if (ok) m_TextFills.push_back(TextFill{text, resolved});
                return;
            }
            ok = PlanStoredBytes(layout, e.field, kept + e.value, e.size, &m_Fills);
        }) && ok;
    }
    m_bHasFills = ok;
    // A partial list would build half-filled tracks. It is dropped, and Build falls back on
    // decompress.
    if (!ok) {
        m_Fills.clear();
        m_TextFills.clear();
    }
}

// Creates a new track that belongs to the caller. If the registry's generation has changed since
// the last call, the factory is fetched and the writes are planned again. The result is null for a
// classless record, an unknown class or a record that does not fit.
Track* CompressedTrack::Build() const {
    if (m_ClassName.m_Value == 0) return nullptr;
    if (m_LearntGeneration != Track::m_TrackRegistry.GetGeneration())
        Learn(Track::m_TrackRegistry.GetFactory(m_ClassName));
    const TrackFactoryNew* factory = m_pLearntFactory;
    if (factory == nullptr || factory->m_pCreate == nullptr) return nullptr;
    TrackOrCondition* object;
    {
        CMemIdScope memId(33);
        object = factory->m_pCreate();
    }
    if (object == nullptr) return nullptr;
    // The factory promises no more than a TrackOrCondition, so the type must be checked before the
    // cast to Track.
    if (!object->IsType(Track::GetTrack())) {
        delete object;
        return nullptr;
    }
    Track* track = static_cast<Track*>(object);
    // The writes learnt fit only objects of the record's own class, as the
    // full decoding checks.
    const bool fits = m_bHasFills && (factory->m_pRow->m_pHostType == nullptr ||
                                      typeid(*track) == *factory->m_pRow->m_pHostType);
    if (fits) {
        for (const StoredFill& fill : m_Fills) ApplyStoredFill(fill, track);
        for (const TextFill& fill : m_TextFills)
            static_cast<ActionTreeString*>(fill.m_pField->m_pMember(track))->SetString(fill.m_pText);
        // decompress sets this link itself; on the replay path it has to be done here.
        track->m_pCompressedTrack = const_cast<CompressedTrack*>(this);
    } else if (!decompress(track, factory)) {
        delete track;
        return nullptr;
    }
    return track;
}

// The loader

namespace {

// Holds the state of one load and is meant for a single Run. Offset lists gather what nodes and
// groups mention, and the maps turn those offsets into built objects.
class Loader {
public:
    Loader(const uint8_t* data, size_t size, const char* name, std::string* error)
        : m_pData(data), m_Size(size), m_pName(name ? name : "action tree"), m_pError(error) {}

    ActionNodeBankWithCompressedData* Run();

private:
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool ReadHeader();
    bool ReadTables(uint32_t* nodeStream);
    void Build(const std::vector<formats::CatNodeRecord>& nodes, size_t& next, ActionNode* node);
    bool BuildConditions();
    bool BuildTracks();
    bool BuildGroups();
    bool CheckGroupCosts();
    bool GroupCost(uint32_t group, int depth, uint32_t* cost);
    ActionNode* TakeNode(uint8_t type);
    Condition* ConditionAt(uint32_t offset) const;
    CompressedTrack* TrackAt(uint32_t offset) const;

    const uint8_t* m_pData;
    size_t m_Size;
    const char* m_pName;
    std::string* m_pError;

    formats::CatHeader m_Header;
    uint32_t m_Total = 0, m_FirstPart = 0, m_Origin = 0, m_ConditionArea = 0;
    uint32_t m_BankCount = 0, m_PlayableCount = 0, m_FileRefCount = 0, m_LeafCount = 0;
    uint32_t m_KeptSize = 0;

    struct GroupRecord {
        uint32_t m_ListPos;  // file offset of the list
    };
    std::vector<GroupRecord> m_Groups;
    std::vector<uint32_t> m_ConditionOffsets;
    std::vector<uint32_t> m_TrackOffsets;
    std::vector<uint32_t> m_TextOffsets;  // the node records' texts
    std::vector<std::pair<uint32_t, Condition*>> m_ConditionMap;
    // Filled beside m_ConditionMap, then sorted by address in CheckGroupCosts so that GroupCost
    // can look up a condition's layout.
    std::vector<std::pair<const Condition*, const StoredLayout*>> m_ConditionLayouts;
    std::vector<uint32_t> m_GroupCost;
    // 0 is not visited, 1 is being summed, 2 means m_GroupCost holds the final sum.
    std::vector<uint8_t> m_GroupState;
    uint64_t m_TrackWork = 0;

    uint32_t m_Used[4] = {};  // banks, file references, playables, leaves
    // Freed by Run on failure until a root has taken it over.
    CompressedActionTreeKeptData* m_pKeptData = nullptr;
};

// Returns false so that a check can report and leave in one statement. The message is cut at 255
// characters, and a null error pointer drops it.
bool Loader::Fail(const char* format, ...) {
    if (m_pError) {
        char buffer[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        *m_pError = std::string(m_pName) + ": " + buffer;
    }
    return false;
}

bool Loader::ReadHeader() {
    formats::CatHeader h;
    std::string why;
    if (!formats::ReadCatHeader(m_pData, m_Size, h, why)) return Fail("%s", why.c_str());
    m_Header = h;
    m_Total = h.total;
    m_FirstPart = h.firstPart;
    m_Origin = h.origin;
    m_ConditionArea = h.conditionArea;
    m_BankCount = h.banks;
    m_PlayableCount = h.playables;
    m_FileRefCount = h.fileRefs;
    m_LeafCount = h.leaves;
    // The first part is needed during the load alone; the rest is copied and stays. A total of
    // 1000 with a first part of 300 keeps 700 bytes.
    m_KeptSize = m_Total - m_FirstPart;
    return true;
}

// Gathers the words of the kept part that stand for something else: a text, with its kept offset
// as value, or a condition group, with its index. Groups are added after texts, so at an equal
// offset the group is the one Run keeps.
bool Loader::ReadTables(uint32_t* nodeStream) {
    formats::CatTables tables;
    std::string why;
    if (!formats::ReadCatTables(m_pData, m_Header, tables, why)) return Fail("%s", why.c_str());
    std::vector<CompressedActionTreeKeptData::Site>& sites = m_pKeptData->m_Sites;
    for (const formats::CatFixup& fixup : tables.fixups) {
        for (uint32_t site : fixup.sites)
            sites.push_back({site, CompressedActionTreeKeptData::SiteKind::Text, fixup.keptTarget});
    }
    for (uint32_t i = 0; i < tables.groups.size(); ++i) {
        const formats::CatGroupRecord& group = tables.groups[i];
        m_ConditionOffsets.insert(m_ConditionOffsets.end(), group.conditions.begin(), group.conditions.end());
        for (uint32_t site : group.sites) sites.push_back({site, CompressedActionTreeKeptData::SiteKind::Group, i});
        // Only the list's position is noted. BuildGroups reads the list again later, when the
        // conditions it names exist.
        m_Groups.push_back({group.listPos});
    }
    *nodeStream = tables.nodeStream;
    return true;
}

// Hands out the next unused element of the array for the type. The arrays are sized by the
// header's counts, so the stream must not hold more nodes of a type than the header states.
// Includes and shared files draw on the same array.
ActionNode* Loader::TakeNode(uint8_t type) {
    CompressedActionTreeKeptData* kd = m_pKeptData;
    switch (type) {
        case formats::kCatBank: return &kd->m_pBanks[m_Used[0]++];
        case formats::kCatInclude:
        case formats::kCatSharedFile: return &kd->m_pFileReferences[m_Used[1]++];
        case formats::kCatPlayable: return &kd->m_pPlayables[m_Used[2]++];
        case formats::kCatLeaf: return &kd->m_pLeaves[m_Used[3]++];
        default: return nullptr;
    }
}

// Fills a node from the record at next and then its children by recursion. Records lie depth
// first: for A with children B and C, where B has a child D, the order is A, B, D, C. On return
// next stands behind the whole subtree.
void Loader::Build(const std::vector<formats::CatNodeRecord>& nodes, size_t& next, ActionNode* node) {
    const formats::CatNodeRecord& record = nodes[next++];
    const uint8_t* kept = m_pKeptData->m_pKept;
    if (record.type == formats::kCatInclude || record.type == formats::kCatSharedFile) {
        auto* reference = static_cast<ActionNodeFileReference*>(node);
        reference->SetFileName(reinterpret_cast<const char*>(kept + record.fileName));
        reference->SetPathName(reinterpret_cast<const char*>(kept + record.folder));
        reference->m_bInclude = record.type == formats::kCatInclude ? 1 : 0;
        // A reference is complete at this point; the tree it names comes later, through
        // ResolveFileRefLoading.
        return;
    }

    auto* impl = static_cast<ActionNodeImplementation*>(node);
    ActionTreeName name;
    // A raw key is taken unchanged, while a text is hashed into one.
    if (record.rawKey) name = ActionTreeName::FromKey(record.key);
    else name.SetString(reinterpret_cast<const char*>(kept + record.name));
    impl->m_Name = name;

    if (!record.conditions.empty()) impl->ReserveConditions(uint8_t(record.conditions.size()));
    for (uint32_t offset : record.conditions) impl->AddCondition(ConditionAt(offset));

    if (record.type == formats::kCatPlayable || record.type == formats::kCatLeaf) {
        auto* playable = static_cast<ActionNodePlayable*>(node);
        if (!record.tracks.empty()) {
            playable->m_TrackCount = uint8_t(record.tracks.size());
            playable->m_ppTracks = new CompressedTrack*[record.tracks.size()];
        }
        // The records belong to the kept data's track array; the node just points at them.
        for (size_t i = 0; i < record.tracks.size(); ++i) playable->m_ppTracks[i] = TrackAt(record.tracks[i]);
    }

    CHybridVector<ActionNode*, 10, CDoublingResizePolicy<1>> children;
    for (uint16_t i = 0; i < record.children; ++i) {
        ActionNode* child = TakeNode(uint8_t(nodes[next].type));
        Build(nodes, next, child);
        // Gathered first, so the parent can reserve the exact number before it adds them.
        children.PushBack(child);
    }
    if (children.GetSize() > 0) {
        impl->ReserveChildren(children.GetSize());
        for (uint32_t i = 0; i < children.GetSize(); ++i) impl->AddChildActionNode(children[i]);
    }
}

// Gives null for a condition whose class is unknown, as BuildConditions leaves those out. The
// search works because that method fills the map in ascending offset order.
Condition* Loader::ConditionAt(uint32_t offset) const {
    auto it = std::lower_bound(m_ConditionMap.begin(), m_ConditionMap.end(), offset,
                               [](const std::pair<uint32_t, Condition*>& e, uint32_t o) { return e.first < o; });
    return it != m_ConditionMap.end() && it->first == offset ? it->second : nullptr;
}

// Searches the records themselves, which BuildTracks lays out in ascending offset order.
CompressedTrack* Loader::TrackAt(uint32_t offset) const {
    CompressedTrack* begin = m_pKeptData->m_pTracks;
    CompressedTrack* end = begin + m_pKeptData->m_TrackCount;
    CompressedTrack* it = std::lower_bound(begin, end, offset,
                                           [](const CompressedTrack& t, uint32_t o) { return t.m_KeptOffset < o; });
    return it != end && it->m_KeptOffset == offset ? it : nullptr;
}

// Works in two passes over the sorted offsets: the first checks the images and assigns places, the
// second constructs the objects and fills them. The block cannot grow in between, since nodes and
// groups will point into it. With duplicates removed, users of one offset share one object.
bool Loader::BuildConditions() {
    std::sort(m_ConditionOffsets.begin(), m_ConditionOffsets.end());
    m_ConditionOffsets.erase(std::unique(m_ConditionOffsets.begin(), m_ConditionOffsets.end()), m_ConditionOffsets.end());
    const uint8_t* kept = m_pKeptData->m_pKept;

    // Where each image must end at the latest: at the next thing the tree
    // places in its kept part (a condition, a track record or a text), so
    // that an image cut short is not read on into its neighbour.
    std::vector<uint32_t> starts(m_ConditionOffsets);
    starts.insert(starts.end(), m_TrackOffsets.begin(), m_TrackOffsets.end());
    starts.insert(starts.end(), m_TextOffsets.begin(), m_TextOffsets.end());
    for (const CompressedActionTreeKeptData::Site& site : m_pKeptData->m_Sites)
        if (site.m_Kind == CompressedActionTreeKeptData::SiteKind::Text) starts.push_back(site.m_Value);
    std::sort(starts.begin(), starts.end());

    // Place every condition of a known class in one block.
    std::vector<std::pair<const TrackRegistrationRow*, size_t>> placed(m_ConditionOffsets.size(), {nullptr, 0});
    std::vector<uint32_t> imageBytes(m_ConditionOffsets.size(), 0);  // readable bytes of each image
    size_t total = 0;
    for (size_t i = 0; i < m_ConditionOffsets.size(); ++i) {
        uint32_t offset = m_ConditionOffsets[i];
        uint32_t classKey = 0;
        if (!formats::ReadCatConditionKey(kept, m_KeptSize, offset, classKey))
            return Fail("condition at kept offset %u outside the kept part", offset);
        ActionTreeName key = ActionTreeName::FromKey(classKey);
        const TrackFactoryNew* factory = Condition::m_ConditionRegistry.GetFactory(key);
        if (factory == nullptr || factory->m_pRow == nullptr) continue;  // unknown classes are dropped
        const TrackRegistrationRow* row = factory->m_pRow;
        uint32_t storedSize = row->m_pLayout->m_StoredSize;
        // A class of open size has no length to check, so 0 is passed and the room test below is
        // skipped.
        if (!formats::CatConditionImageBytes(m_KeptSize, offset, storedSize == kOpenStoredSize ? 0 : storedSize,
                                             imageBytes[i]))
            return Fail("condition %s at kept offset %u (%u bytes) runs past the kept part", row->m_pShortName, offset,
                        storedSize);
        if (storedSize != kOpenStoredSize) {
            auto next = std::upper_bound(starts.begin(), starts.end(), offset);
            const uint64_t image = uint64_t(offset) + formats::kCatConditionKeySize;
            // The distance from the end of the key to the next start. If a key took 4 bytes, a
            // condition at 100 with a neighbour at 140 would have 140 - 104 = 36 bytes, and a
            // class that stores 40 would be refused. The last image has no neighbour; for it the
            // check against the kept part's end is the limit.
            const uint64_t room = next == starts.end() ? UINT64_MAX : *next > image ? *next - image : 0;
            if (room < storedSize)
                return Fail("condition %s at kept offset %u holds %u bytes; the class needs %u", row->m_pShortName,
                            offset, static_cast<unsigned>(room), storedSize);
        }
        size_t align = row->m_HostAlign ? row->m_HostAlign : 1;
        // Rounds up to the class's alignment: a total of 20 with alignment 8 gives 27 / 8 * 8 =
        // 24.
        total = (total + align - 1) / align * align;
        placed[i] = {row, total};
        total += row->m_HostSize;
    }
    if (total > 0) {
        // Rounded up to whole max_align_t units, which also aligns the start of the block: with
        // 16-byte units, 40 bytes take 3.
        size_t words = (total + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        m_pKeptData->m_pConditionBlock = reinterpret_cast<uint8_t*>(new std::max_align_t[words]());
    }
    m_ConditionMap.reserve(m_ConditionOffsets.size());
    for (size_t i = 0; i < m_ConditionOffsets.size(); ++i) {
        const TrackRegistrationRow* row = placed[i].first;
        if (row == nullptr) continue;
        uint32_t offset = m_ConditionOffsets[i];
        TrackOrCondition* object = row->m_pCreateInPlace(m_pKeptData->m_pConditionBlock + placed[i].second);
        if (object == nullptr) continue;
        // Listed before the image is read, so the kept data destroys the object even if the image
        // is rejected.
        m_pKeptData->m_Conditions.push_back(object);
        if (!ReadStoredImage(*row->m_pLayout, object, kept, m_KeptSize, offset + formats::kCatConditionKeySize,
                             imageBytes[i], m_pKeptData))
            return Fail("condition image at kept offset %u does not fit its class's layout", offset);
        // An object of another type stays listed for destruction, but ConditionAt will not find
        // it.
        if (!object->IsType(Condition::GetCondition())) continue;
        m_ConditionMap.push_back({offset, static_cast<Condition*>(object)});
        m_ConditionLayouts.push_back({static_cast<Condition*>(object), row->m_pLayout});
    }
    return true;
}

// Makes one CompressedTrack per distinct offset and finds its class. The stored bytes stay packed;
// real tracks come from Build when they are needed.
bool Loader::BuildTracks() {
    std::sort(m_TrackOffsets.begin(), m_TrackOffsets.end());
    m_TrackOffsets.erase(std::unique(m_TrackOffsets.begin(), m_TrackOffsets.end()), m_TrackOffsets.end());
    if (m_TrackOffsets.empty()) return true;
    const uint8_t* kept = m_pKeptData->m_pKept;
    m_pKeptData->m_TrackCount = static_cast<uint32_t>(m_TrackOffsets.size());
    m_pKeptData->m_pTracks = new CompressedTrack[m_TrackOffsets.size()];
    uint32_t chain[formats::kCatMaxBaseChain];
    for (size_t i = 0; i < m_TrackOffsets.size(); ++i) {
        CompressedTrack& record = m_pKeptData->m_pTracks[i];
        record.m_KeptOffset = m_TrackOffsets[i];
        record.m_pKeptData = m_pKeptData;
        uint32_t length = 0;
        uint64_t entries = 0;
        if (!formats::ReadCatTrackChain(kept, m_KeptSize, record.m_KeptOffset, chain, length, &entries))
            return Fail("track record at kept offset %u (or its base chain) is unreadable", record.m_KeptOffset);
        // Records may share their bases; bound the work that layering them
        // costs, so that a crafted file cannot keep the loader busy.
        m_TrackWork += entries;
        // The sum runs over the tree's track records together and its limit grows with the kept
        // part: 1000 bytes allow 64 * 1000 + 65536 = 129536 entries.
        if (m_TrackWork > 64ull * m_KeptSize + 65536)
            return Fail("track records layered beyond reason (record at kept offset %u)", record.m_KeptOffset);
        // The class is that of the first record in the chain that names one;
        // a chain that names none leaves the record classless.
        for (uint32_t k = 0; k < length; ++k) {
            uint16_t base = 0;
            // UINT32_MAX means no entry seen yet. A record names a class when its first entry has
            // field 0.
            uint32_t firstOffset = UINT32_MAX;
            formats::ReadCatTrackRecord(kept, m_KeptSize, chain[k], base, [&](const formats::CatTrackEntry& e) {
                if (firstOffset == UINT32_MAX) firstOffset = e.field;
            });
            if (firstOffset == 0) {
                // The key is a 4-byte word that starts 4 bytes into the record, so 8 bytes must
                // lie inside the kept part; otherwise the record stays classless.
                if (uint64_t(chain[k]) + 8 > m_KeptSize) break;
                record.m_ClassName = ActionTreeName::FromKey(ByteReader::BE32(kept + chain[k] + 4));
                break;
            }
        }
        // A record of a known class must fit it: build it once to check.
        const TrackFactoryNew* factory =
            record.m_ClassName.m_Value != 0 ? Track::m_TrackRegistry.GetFactory(record.m_ClassName) : nullptr;
        // An unknown class does not fail the load; Build gives null for such a record later.
        if (factory != nullptr) {
            // The probe also leaves the learnt writes in the record, so later Builds can replay
            // them while the registry stays unchanged.
            Track* probe = record.Build();
            if (probe == nullptr) {
                // Named, so that whoever wrote the tree knows which record to mend.
                const char* name = factory->m_pRow != nullptr ? factory->m_pRow->m_pShortName : nullptr;
                return Fail("track record \"%s\" at kept offset %u does not fit its class's layout",
                            name != nullptr ? name : "?", record.m_KeptOffset);
            }
            delete probe;
        }
    }
    return true;
}

// Fills the group slots that condition images may already point to. It has to follow
// BuildConditions, because ConditionAt searches the map built there.
bool Loader::BuildGroups() {
    for (size_t i = 0; i < m_Groups.size(); ++i) {
        ByteReader list(m_pData, m_FirstPart);
        list.Seek(m_Groups[i].m_ListPos);
        // A list is one count byte followed by that many 32-bit condition offsets, so it holds at
        // most 255.
        uint8_t c = list.U8();
        ConditionGroup& group = m_pKeptData->m_pConditionGroups[i];
        group.ReserveConditions(c);
        for (uint8_t k = 0; k < c; ++k) group.AddCondition(ConditionAt(list.U32()));
    }
    return true;
}

// Condition lists nest through group conditions. Matching a list costs one
// evaluation per condition plus those of the lists it nests; a stored tree
// whose lists nest in a loop, too deep, or so widely that one match would
// run for ever is rejected.
constexpr uint32_t kMaxGroupCost = 4096;
constexpr int kMaxGroupDepth = 32;

// Counts 1 per condition plus the cost of the lists it nests. A list of 3 conditions, one of which
// nests a list of 2, costs 3 + 2 = 5; if two of them nest it, the cost is 7, since it is evaluated
// twice. Finished sums are remembered.
bool Loader::GroupCost(uint32_t group, int depth, uint32_t* cost) {
    if (m_GroupState[group] == 2) {
        *cost = m_GroupCost[group];
        return true;
    }
    // State 1 marks the lists on the current path, so meeting one again means the nesting runs in
    // a loop.
    if (m_GroupState[group] == 1) return Fail("condition group %u contains itself", group);
    if (depth > kMaxGroupDepth) return Fail("condition groups nest deeper than %d", kMaxGroupDepth);
    m_GroupState[group] = 1;
    const ConditionGroup& list = m_pKeptData->m_pConditionGroups[group];
    uint64_t total = 0;
    for (int i = 0; i < list.GetConditionCount(); ++i) {
        Condition* condition = list.GetCondition(i);
        total += 1;
        const StoredLayout* layout = nullptr;
        auto found = std::lower_bound(m_ConditionLayouts.begin(), m_ConditionLayouts.end(), condition,
                                      [](const auto& e, const Condition* c) { return e.first < c; });
        if (found != m_ConditionLayouts.end() && found->first == condition) layout = found->second;
        // A group field may be declared by a base class, so the base layouts are searched too.
        for (const StoredLayout* l = layout; l != nullptr; l = l->m_pBase) {
            for (uint32_t f = 0; f < l->m_FieldCount; ++f) {
                if (l->m_pFields[f].m_Type != StoredType::Group) continue;
                ConditionGroup* nested = *static_cast<ConditionGroup**>(l->m_pFields[f].m_pMember(condition));
                if (nested == nullptr) continue;
                uint32_t nestedCost = 0;
                // ResolveGroup hands out addresses inside m_pConditionGroups, so the pointer
                // difference is the index of the nested group.
                if (!GroupCost(static_cast<uint32_t>(nested - m_pKeptData->m_pConditionGroups), depth + 1, &nestedCost))
                    return false;
                total += nestedCost;
            }
        }
        if (total > kMaxGroupCost) return Fail("condition group %u costs more than %u evaluations", group, kMaxGroupCost);
    }
    m_GroupState[group] = 2;
    m_GroupCost[group] = static_cast<uint32_t>(total);
    *cost = m_GroupCost[group];
    return true;
}

// Needs the lists filled by BuildGroups. The sort orders the layouts by condition address for the
// binary search in GroupCost.
bool Loader::CheckGroupCosts() {
    if (m_Groups.empty()) return true;
    std::sort(m_ConditionLayouts.begin(), m_ConditionLayouts.end());
    m_GroupCost.assign(m_Groups.size(), 0);
    m_GroupState.assign(m_Groups.size(), 0);
    for (uint32_t g = 0; g < m_Groups.size(); ++g) {
        uint32_t cost = 0;
        if (!GroupCost(g, 0, &cost)) return false;
    }
    return true;
}

// Runs the steps in order and returns a root that belongs to the caller, or null with the reason
// left by Fail. The loop body runs once; break leads a failed step to the single clean-up below.
ActionNodeBankWithCompressedData* Loader::Run() {
    if (m_pData == nullptr) {
        Fail("no data");
        return nullptr;
    }
    if (!ReadHeader()) return nullptr;

    m_pKeptData = new CompressedActionTreeKeptData;
    ActionNodeBankWithCompressedData* root = nullptr;
    bool ok = false;
    do {
        // The kept part is copied with one NUL behind it, so that every text
        // the tree names ends inside the copy.
        m_pKeptData->m_KeptSize = m_KeptSize;
        m_pKeptData->m_pKept = new uint8_t[m_KeptSize + 1];
        std::memcpy(m_pKeptData->m_pKept, m_pData + m_FirstPart, m_KeptSize);
        m_pKeptData->m_pKept[m_KeptSize] = 0;

        uint32_t nodeStream = 0;
        if (!ReadTables(&nodeStream)) break;
        // Later patches of the same word win, as they would in place.
        auto& sites = m_pKeptData->m_Sites;
        std::stable_sort(sites.begin(), sites.end(), [](const auto& a, const auto& b) { return a.m_Offset < b.m_Offset; });
        std::vector<CompressedActionTreeKeptData::Site> unique;
        // Keeps the last site of each offset. The stable sort has left equal offsets in the order
        // they were added, so (8, a), (8, b), (12, c) becomes (8, b), (12, c).
        for (size_t i = 0; i < sites.size(); ++i)
            if (i + 1 == sites.size() || sites[i + 1].m_Offset != sites[i].m_Offset) unique.push_back(sites[i]);
        sites.swap(unique);

        // The node stream, checked whole; then what it uses is built.
        std::vector<formats::CatNodeRecord> nodes;
        std::string why;
        if (!formats::ReadCatNodes(m_pData, m_Header, nodeStream, nodes, why)) {
            Fail("%s", why.c_str());
            break;
        }
        // Collected before building starts, because BuildConditions uses track and text offsets as
        // limits for the condition images.
        for (const formats::CatNodeRecord& node : nodes) {
            m_ConditionOffsets.insert(m_ConditionOffsets.end(), node.conditions.begin(), node.conditions.end());
            m_TrackOffsets.insert(m_TrackOffsets.end(), node.tracks.begin(), node.tracks.end());
            if (node.type == formats::kCatInclude || node.type == formats::kCatSharedFile) {
                m_TextOffsets.push_back(node.fileName);
                m_TextOffsets.push_back(node.folder);
            } else if (!node.rawKey) {
                m_TextOffsets.push_back(node.name);
            }
        }

        m_pKeptData->m_GroupCount = static_cast<uint32_t>(m_Groups.size());
        // The array must stand before BuildConditions, whose images take the addresses of its
        // elements.
        if (!m_Groups.empty()) m_pKeptData->m_pConditionGroups = new ConditionGroup[m_Groups.size()];
        if (!BuildConditions() || !BuildTracks() || !BuildGroups() || !CheckGroupCosts()) break;

        if (m_BankCount) m_pKeptData->m_pBanks = new ActionNodeBank[m_BankCount];
        if (m_FileRefCount) m_pKeptData->m_pFileReferences = new ActionNodeFileReference[m_FileRefCount];
        // The playable count includes the leaves: 10 playables with 4 leaves give 6 elements here
        // and 4 in the leaf array.
        if (m_PlayableCount - m_LeafCount)
            m_pKeptData->m_pPlayables = new ActionNodePlayableImplementation[m_PlayableCount - m_LeafCount];
        if (m_LeafCount) m_pKeptData->m_pLeaves = new ActionNodePlayableLeafImplementation[m_LeafCount];

        root = new ActionNodeBankWithCompressedData;
        // From here on the root owns the kept data; freeing both would release it twice.
        root->m_pKeptData = m_pKeptData;
        size_t next = 0;
        Build(nodes, next, root);
        // A stored tree carries its weighted choices' thresholds as they are.
        ok = true;
    } while (false);

    if (!ok) {
        if (root)
            delete root;  // takes the kept data with it
        else
            delete m_pKeptData;
        return nullptr;
    }
    return root;
}

}  // namespace

namespace CompressedActionTree {

// Decodes one whole file. The data can be released after the return, since the tree works on its
// own copy, and a null error pointer discards the message.
ActionNodeBankWithCompressedData* decompress(const uint8_t* data, size_t size, const char* name, std::string* error) {
    Loader loader(data, size, name, error);
    return loader.Run();
}

}  // namespace CompressedActionTree
