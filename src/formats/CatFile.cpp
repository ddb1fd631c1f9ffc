/*
 * Writes and reads a file of two parts: a first part with the header, fix-ups, groups, node stream
 * and condition lists, and a kept part with condition images, track records and texts. CatWriter
 * collects conditions, tracks and groups under indices, and Write turns the indices into kept
 * offsets. Reading goes in steps that rely on each other: ReadCatHeader checks the sizes,
 * ReadCatTables uses them and finds where the node stream begins, and ReadCatNodes flattens that
 * stream into a list. The remaining readers look into the kept part alone, by offset.
 */
#include "formats/CatFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "base/ByteReader.h"
#include "base/Hash.h"

namespace formats {

namespace {

// Appends the low size bytes of value, most significant first: value 0x1234 with size 2 gives 12
// 34. Higher bits are cut without notice.
void Put(std::vector<uint8_t>& out, uint64_t value, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * (size - 1 - i))));
}
// Overwrites bytes that are already there, so out must reach at least to at + size.
void PutAt(std::vector<uint8_t>& out, size_t at, uint64_t value, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}
// The code is the power of two of the size: 1, 2, 4 and 8 bytes give 0, 1, 2 and 3. Other sizes
// fall to the code for 4.
uint32_t SizeCode(uint32_t size) {
    switch (size) {
        case 1: return 0;
        case 2: return 1;
        case 8: return 3;
        default: return 2;
    }
}
// A name wins over a raw key; the raw key counts just when the name is empty.
uint32_t KeyOf(const std::string& name, uint32_t raw) { return name.empty() ? raw : HashUCstring(name.c_str()); }

struct CountedNodes {
    uint32_t m_Banks = 0, m_Playables = 0, m_Leaves = 0, m_FileRefs = 0;
};

// Tallies the tree for the header the way CatNodeReader checks it: the root bank is left out, and
// a leaf counts both as a playable and as a leaf, so plain playables are m_Playables - m_Leaves.
void Count(const CatNode& node, CountedNodes& c, bool isRoot) {
    switch (node.m_Type) {
        case kCatBank: if (!isRoot) ++c.m_Banks; break;
        case kCatPlayable: ++c.m_Playables; break;
        case kCatLeaf: ++c.m_Playables; ++c.m_Leaves; break;
        case kCatInclude: case kCatSharedFile: ++c.m_FileRefs; break;
        default: break;
    }
    for (const CatNode& child : node.m_Children) Count(child, c, false);
}

// Builds the kept part and remembers where everything went.
struct KeptBuilder {
    std::vector<uint8_t> m_Bytes;
    std::map<std::string, uint32_t> m_TextAt;
    // Kept offsets of the words that are to point at a text, gathered by the text's own offset so
    // that each text gets one fix-up record.
    std::map<uint32_t, std::vector<uint32_t>> m_FixupSites;  // target -> sites
    // For each group, the kept offsets of the words that refer to it.
    std::vector<std::vector<uint32_t>> m_GroupSites;

    // Gives the kept offset of a NUL-terminated copy of text, adding it on first use; equal texts
    // share one copy. A call may therefore grow m_Bytes.
    uint32_t Text(const std::string& text) {
        auto it = m_TextAt.find(text);
        if (it != m_TextAt.end()) return it->second;
        uint32_t at = static_cast<uint32_t>(m_Bytes.size());
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
        m_TextAt[text] = at;
        return at;
    }
    void Align4() {
        while (m_Bytes.size() % 4) m_Bytes.push_back(0);
    }
};

// Writes a node and then its children, depth first. Names and file texts are added to the kept
// part on the way, so the kept part's size is not final until the root call returns.
void WriteNode(std::vector<uint8_t>& out, const CatNode& node, bool isRoot, KeptBuilder& kept,
               const std::vector<uint32_t>& conditionAt, const std::vector<uint32_t>& trackAt) {
    // The root is written as a bank whatever its m_Type says, and the reader relies on that by not
    // examining the byte.
    out.push_back(static_cast<uint8_t>(isRoot ? kCatBank : node.m_Type));
    char type = isRoot ? kCatBank : node.m_Type;
    if (type == kCatInclude || type == kCatSharedFile) {
        Put(out, kept.Text(node.m_FileName), 4);
        Put(out, kept.Text(node.m_Folder), 4);
        return;
    }
    if (type != kCatBank && type != kCatPlayable && type != kCatLeaf) return;  // only the byte
    // The raw-key bit tells the reader whether the word is a key or the offset of a name;
    // CatNodeReader masks it off again.
    uint32_t nameWord = node.m_bRawKey ? (node.m_Key | kCatRawKeyBit) : kept.Text(node.m_Name);
    Put(out, nameWord, 4);
    // The count is a single byte, as is the one for tracks, so a node can hold at most 255 of
    // each; the children's count has two bytes.
    out.push_back(static_cast<uint8_t>(node.m_Conditions.size()));
    for (int c : node.m_Conditions) Put(out, conditionAt[c], 4);
    if (type == kCatPlayable || type == kCatLeaf) {
        out.push_back(static_cast<uint8_t>(node.m_Tracks.size()));
        for (int t : node.m_Tracks) Put(out, trackAt[t], 4);
    }
    Put(out, node.m_Children.size(), 2);
    for (const CatNode& child : node.m_Children) WriteNode(out, child, false, kept, conditionAt, trackAt);
}

}  // namespace

// Copies the bits instead of converting the number: 1.0f gives 0x3F800000.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

CatScalar F32(uint32_t offset, float value) { return CatScalar{offset, 4, FloatBits(value)}; }
CatScalar S32(uint32_t offset, int32_t value) { return CatScalar{offset, 4, static_cast<uint32_t>(value)}; }

CatCondition SimpleCondition(const std::string& className) {
    CatCondition c;
    c.m_ClassName = className;
    return c;
}

CatCondition PlayTimeCondition(float value, int op) {
    // Offsets and image size come from the field table, whose first entry takes the value and
    // second the operator; reordering the table would swap them here.
    const auto& fields = kCatFields_ConditionActionNodePlayTime;
    CatCondition c;
    c.m_ClassName = "ActionNodePlayTime";
    c.m_ImageSize = CatImageSize(fields);
    c.m_Values = {F32(fields[0].offset, value), S32(fields[1].offset, op)};
    return c;
}

bool ReadCatConditionKey(const uint8_t* kept, uint32_t keptSize, uint32_t at, uint32_t& key) {
    ByteReader r(kept, keptSize);
    r.Seek(at);
    key = r.U32();
    return r.Ok();
}

// Finds how many image bytes follow a condition's key. A size of 0 stands for an unknown size and
// gives what is left of the kept part. With 100 kept bytes, a condition at 20 and a 4-byte key the
// image starts at 24: size 0 gives 76, size 76 passes and size 80 fails.
bool CatConditionImageBytes(uint32_t keptSize, uint32_t at, uint32_t imageSize, uint32_t& available) {
    // The sum is made in 64 bits so that an offset near the top of 32 bits cannot wrap to a small
    // one.
    const uint64_t image = uint64_t(at) + kCatConditionKeySize;
    if (image > keptSize) return false;
    if (imageSize == 0) {
        available = static_cast<uint32_t>(keptSize - image);
        return true;
    }
    available = imageSize;
    return image + imageSize <= keptSize;
}

bool ReadCatImageField(const uint8_t* kept, uint32_t keptSize, uint32_t image, uint32_t available,
                       CatImageField field, CatFieldValue& out) {
    const uint32_t size = CatFieldSize(field.type);
    // The field must lie inside the image, not merely inside the kept part, or it would pick up
    // bytes of the next record.
    if (uint64_t(field.offset) + size > available) return false;
    ByteReader r(kept, keptSize);
    r.Seek(uint64_t(image) + field.offset);
    out.keptOffset = image + field.offset;
    out.bits = size == 1 ? r.U8() : size == 2 ? r.U16() : r.U32();
    return r.Ok();
}

// The index returned is what a node's m_Conditions and the list given to AddGroup hold. Write uses
// such indices unchecked, so they must come from the same writer.
int CatWriter::AddCondition(const CatCondition& condition) {
    m_Conditions.push_back(condition);
    return static_cast<int>(m_Conditions.size() - 1);
}

int CatWriter::AddTrack(const CatTrack& track) {
    m_Tracks.push_back(track);
    return static_cast<int>(m_Tracks.size() - 1);
}

int CatWriter::AddGroup(const std::vector<int>& conditions) {
    m_Groups.push_back(conditions);
    return static_cast<int>(m_Groups.size() - 1);
}

// Lays out the kept part first, because the first part is full of offsets into it, then builds the
// first part and fills in the header last, when the sizes are known. The writer itself is not
// changed.
std::vector<uint8_t> CatWriter::Write(const CatNode& root) const {
    KeptBuilder kept;
    // Sized ahead, since conditions and tracks add their sites by group index below.
    kept.m_GroupSites.resize(m_Groups.size());

    // Condition images: class key, then the image.
    std::vector<uint32_t> conditionAt(m_Conditions.size());
    for (size_t i = 0; i < m_Conditions.size(); ++i) {
        const CatCondition& c = m_Conditions[i];
        // Starts the key on a multiple of 4 within the kept part, which puts the image behind its
        // 4-byte key on one too.
        kept.Align4();
        uint32_t at = static_cast<uint32_t>(kept.m_Bytes.size());
        conditionAt[i] = at;
        Put(kept.m_Bytes, KeyOf(c.m_ClassName, c.m_ClassKey), 4);
        size_t image = kept.m_Bytes.size();
        // The image starts as zeros and is at least 4 bytes long; values, group words and text
        // words must lie within it.
        kept.m_Bytes.resize(image + (c.m_ImageSize < 4 ? 4 : c.m_ImageSize), 0);
        for (const CatScalar& v : c.m_Values) PutAt(kept.m_Bytes, image + v.m_Offset, v.m_Value, v.m_Size);
        // A group word keeps its zero in the image; its place goes to the group table instead.
        for (const auto& [offset, group] : c.m_Groups)
            kept.m_GroupSites[group].push_back(static_cast<uint32_t>(image + offset));
    }

    // Track records: a record comes before its base (base offsets point
    // forward), so emit records by decreasing distance to their chain's end.
    std::vector<int> depth(m_Tracks.size(), 0);
    for (size_t i = 0; i < m_Tracks.size(); ++i) {
        int d = 0;
        // The bound on d ends the walk should the bases form a ring.
        for (int b = m_Tracks[i].m_Base; b >= 0 && d <= static_cast<int>(m_Tracks.size()); b = m_Tracks[b].m_Base) ++d;
        depth[i] = d;
    }
    std::vector<int> order;
    // Deepest first: with A based on B and B on C the depths are 2, 1 and 0, giving the order A,
    // B, C. Tracks of equal depth stay in the order they were added.
    for (int d = static_cast<int>(m_Tracks.size()); d >= 0; --d)
        for (size_t i = 0; i < m_Tracks.size(); ++i)
            if (depth[i] == d) order.push_back(static_cast<int>(i));
    std::vector<uint32_t> trackAt(m_Tracks.size());
    std::vector<std::pair<size_t, int>> basePatches;  // record position, base index
    std::vector<std::pair<uint32_t, std::string>> textSites;
    for (int i : order) {
        const CatTrack& t = m_Tracks[i];
        uint32_t at = static_cast<uint32_t>(kept.m_Bytes.size());
        trackAt[i] = at;
        // Room for the distance to the base, patched once the bases have offsets. A track without
        // a base keeps the 0, which is where ReadCatTrackChain stops.
        Put(kept.m_Bytes, 0, 2);
        if (t.m_Base >= 0) basePatches.push_back({at, t.m_Base});
        // One field of a track record. A text or group entry carries the value 0, and its word is
        // listed as a fix-up or group site.
        struct Entry {
            uint32_t offset, size;
            uint64_t value;
            const std::string* text;
            int group;
        };
        std::vector<Entry> entries;
        uint32_t key = KeyOf(t.m_ClassName, t.m_ClassKey);
        // A key of 0 is left out, so such a record starts with its first value.
        if (key != 0) entries.push_back({0, 4, key, nullptr, -1});
        for (const CatScalar& v : t.m_Values) entries.push_back({v.m_Offset, v.m_Size, v.m_Value, nullptr, -1});
        for (const auto& [offset, text] : t.m_Texts) entries.push_back({offset, 4, 0, &text, -1});
        for (const auto& [offset, group] : t.m_Groups) entries.push_back({offset, 4, 0, nullptr, group});
        for (size_t e = 0; e < entries.size(); ++e) {
            // Bit 0 says another entry follows, bits 1 and 2 hold the size code and the rest the
            // offset. Offset 12, size 4 and more to come gives 96 + 4 + 1 = 101. Two bytes leave
            // 13 bits for the offset, at most 8191.
            uint32_t code = (entries[e].offset << 3) | (SizeCode(entries[e].size) << 1) | (e + 1 < entries.size() ? 1 : 0);
            Put(kept.m_Bytes, code, 2);
            // Taken after the code word was written, so the site is the value's own position.
            if (entries[e].text) textSites.push_back({static_cast<uint32_t>(kept.m_Bytes.size()), *entries[e].text});
            if (entries[e].group >= 0)
                kept.m_GroupSites[entries[e].group].push_back(static_cast<uint32_t>(kept.m_Bytes.size()));
            Put(kept.m_Bytes, entries[e].value, entries[e].size);
        }
    }
    // The distance is counted from the start of the record and is positive because a base is
    // emitted later; it has to fit two bytes.
    for (const auto& [at, base] : basePatches) PutAt(kept.m_Bytes, at, trackAt[base] - at, 2);

    // Texts of condition images and tracks, and their fix-ups.
    for (size_t i = 0; i < m_Conditions.size(); ++i)
        for (const auto& [offset, text] : m_Conditions[i].m_Texts)
            textSites.push_back({conditionAt[i] + 4 + offset, text});
    // Equal texts come back with the same offset, so their sites gather under one target.
    for (const auto& [site, text] : textSites) kept.m_FixupSites[kept.Text(text)].push_back(site);

    // The node stream (texts of names and files go to the kept part too).
    std::vector<uint8_t> nodes;
    // Has to run before the header is filled in, as it may still add texts. The node stream holds
    // their kept offsets directly, so these need no fix-up sites.
    WriteNode(nodes, root, true, kept, conditionAt, trackAt);

    // First part: header, fix-ups, groups, node stream, condition lists.
    std::vector<uint8_t> first(kCatHeaderSize, 0);
    // One record for each target: its offset, a two-byte count of sites, then the sites.
    for (const auto& [target, sites] : kept.m_FixupSites) {
        Put(first, target, 4);
        Put(first, sites.size(), 2);
        for (uint32_t s : sites) Put(first, s, 4);
    }
    // The condition lists follow the node stream in the file but are built alongside the group
    // records, so they wait here; a record holds its list's offset from the start of this buffer.
    std::vector<uint8_t> lists;
    Put(first, m_Groups.size(), 4);
    for (size_t g = 0; g < m_Groups.size(); ++g) {
        Put(first, lists.size(), 4);
        lists.push_back(static_cast<uint8_t>(m_Groups[g].size()));
        for (int c : m_Groups[g]) Put(lists, conditionAt[c], 4);
        Put(first, kept.m_GroupSites[g].size(), 2);
        for (uint32_t s : kept.m_GroupSites[g]) Put(first, s, 4);
    }
    first.insert(first.end(), nodes.begin(), nodes.end());
    uint32_t listArea = static_cast<uint32_t>(first.size());
    first.insert(first.end(), lists.begin(), lists.end());

    CountedNodes counts;
    Count(root, counts, true);
    uint32_t firstSize = static_cast<uint32_t>(first.size());
    // Nine words in the order ReadCatHeader takes them; a change to one side needs the same change
    // to the other.
    PutAt(first, 0, firstSize + kept.m_Bytes.size(), 4);
    PutAt(first, 4, firstSize, 4);
    PutAt(first, 8, firstSize, 4);  // origin offsets are kept offsets
    PutAt(first, 12, listArea, 4);
    PutAt(first, 16, counts.m_Banks, 4);
    PutAt(first, 20, counts.m_Playables, 4);
    PutAt(first, 24, counts.m_FileRefs, 4);
    PutAt(first, 28, counts.m_Leaves, 4);
    PutAt(first, 32, kept.m_FixupSites.size(), 4);

    first.insert(first.end(), kept.m_Bytes.begin(), kept.m_Bytes.end());
    return first;
}

namespace {

bool CatHeaderFault(std::string& why, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Returns false in each case, so a check can report and fail in one statement; text beyond 191
// characters is cut.
bool CatHeaderFault(std::string& why, const char* format, ...) {
    char text[192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    why = text;
    return false;
}

}  // namespace

// Needs eight readable bytes at head and checks nothing itself.
void ReadCatSizes(const uint8_t* head, uint32_t& total, uint32_t& firstPart) {
    total = ByteReader::BE32(head);
    firstPart = ByteReader::BE32(head + 4);
}

// Checks the header against the size given and against itself. Later readers subtract these fields
// without further tests, so they need a header that passed here. Bytes beyond the total are
// allowed.
bool ReadCatHeader(const uint8_t* data, size_t size, CatHeader& h, std::string& why) {
    ByteReader r(data, size);
    for (uint32_t* word : {&h.total, &h.firstPart, &h.origin, &h.conditionArea, &h.banks, &h.playables, &h.fileRefs,
                           &h.leaves, &h.fixups})
        *word = r.U32();
    if (!r.Ok()) return CatHeaderFault(why, "truncated header (%zu bytes)", size);
    if (h.total > size) return CatHeaderFault(why, "total size %u exceeds the %zu bytes given", h.total, size);
    if (h.firstPart < kCatHeaderSize || h.firstPart > h.total)
        return CatHeaderFault(why, "first-part size %u outside the file of %u bytes", h.firstPart, h.total);
    // Keeps h.origin - h.firstPart, used for texts and fix-up targets, from wrapping below zero.
    if (h.origin < h.firstPart || h.origin > h.total)
        return CatHeaderFault(why, "data origin %u outside the kept part", h.origin);
    if (h.conditionArea > h.firstPart)
        return CatHeaderFault(why, "condition-list area %u outside the first part", h.conditionArea);
    // Every node record takes several bytes of the first part, which bounds
    // the counts before anything is allocated from them.
    const uint64_t nodes = uint64_t(h.banks) + h.playables + h.fileRefs;
    // Leaves are part of the playables, so more leaves than playables would make the later
    // subtraction wrap.
    if (nodes > h.firstPart || h.leaves > h.playables)
        return CatHeaderFault(why, "implausible node counts (%u banks, %u playables, %u leaves, %u file references)",
                              h.banks, h.playables, h.leaves, h.fileRefs);
    return true;
}

// Reads the fix-ups and groups in file order, bounds-checking each offset before it is stored. On
// failure out keeps what was read up to the fault.
bool ReadCatTables(const uint8_t* data, const CatHeader& h, CatTables& out, std::string& why) {
    out = CatTables{};
    const uint32_t keptSize = h.total - h.firstPart;
    // Limited to the first part, so a table running over its end is noticed even though the kept
    // part follows.
    ByteReader r(data, h.firstPart);
    r.Seek(kCatHeaderSize);
    for (uint32_t i = 0; i < h.fixups; ++i) {
        const uint32_t target = r.U32();
        const uint16_t n = r.U16();
        if (!r.Ok()) return CatHeaderFault(why, "fix-up record %u runs past the first part", i);
        // Targets count from the origin, sites from the start of the kept part. With a first part
        // of 200 and an origin of 240, target 16 becomes kept offset 56.
        const uint64_t keptTarget = uint64_t(h.origin - h.firstPart) + target;
        if (keptTarget >= keptSize)
            return CatHeaderFault(why, "fix-up record %u targets origin offset %u outside the kept part", i, target);
        CatFixup fixup;
        fixup.keptTarget = static_cast<uint32_t>(keptTarget);
        for (uint16_t k = 0; k < n; ++k) {
            const uint32_t site = r.U32();
            if (!r.Ok()) return CatHeaderFault(why, "fix-up record %u runs past the first part", i);
            if (uint64_t(site) + 4 > keptSize) return CatHeaderFault(why, "fix-up site %u outside the kept part", site);
            fixup.sites.push_back(site);
        }
        out.fixups.push_back(std::move(fixup));
    }
    const uint32_t count = r.U32();
    if (!r.Ok()) return CatHeaderFault(why, "group table runs past the first part");
    // A group takes at least 6 bytes, its list offset and site count, so a larger count cannot fit
    // and is refused before the loop.
    if (count > r.Remaining() / 6) return CatHeaderFault(why, "group count %u exceeds the first part", count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t listOffset = r.U32();
        const uint16_t n = r.U16();
        if (!r.Ok()) return CatHeaderFault(why, "group record %u runs past the first part", i);
        const uint64_t listPos = uint64_t(h.conditionArea) + listOffset;
        if (listPos >= h.firstPart) return CatHeaderFault(why, "condition list of group %u outside the first part", i);
        CatGroupRecord group;
        group.listPos = static_cast<uint32_t>(listPos);
        // A second reader follows the list, because r must stay at the sites that come next in the
        // record.
        ByteReader list(data, h.firstPart);
        list.Seek(static_cast<size_t>(listPos));
        const uint8_t c = list.U8();
        for (uint8_t k = 0; k < c; ++k) {
            const uint32_t offset = list.U32();
            if (!list.Ok()) return CatHeaderFault(why, "condition list of group %u runs past the first part", i);
            if (uint64_t(offset) + 4 > keptSize)
                return CatHeaderFault(why, "condition at kept offset %u outside the kept part", offset);
            group.conditions.push_back(offset);
        }
        // Catches a count byte that could not be read, in case the loop above did not run.
        if (!list.Ok()) return CatHeaderFault(why, "condition list of group %u runs past the first part", i);
        for (uint16_t k = 0; k < n; ++k) {
            const uint32_t site = r.U32();
            if (!r.Ok()) return CatHeaderFault(why, "group record %u runs past the first part", i);
            if (uint64_t(site) + 4 > keptSize) return CatHeaderFault(why, "group site %u outside the kept part", site);
            group.sites.push_back(site);
        }
        out.groups.push_back(std::move(group));
    }
    // The node stream begins right after the last group record; ReadCatNodes needs this position.
    out.nodeStream = static_cast<uint32_t>(r.Tell());
    return true;
}


namespace {

// Walks the node stream recursively and appends one record for each node, parents before their
// children. It borrows the header, the list and the message string, so these must outlive it.
class CatNodeReader {
public:
    CatNodeReader(const uint8_t* data, const CatHeader& h, std::vector<CatNodeRecord>& out, std::string& why)
        : m_r(data, h.firstPart), m_h(h), m_keptSize(h.total - h.firstPart), m_out(out), m_why(why) {}

    bool Read(uint32_t nodeStream) {
        m_r.Seek(nodeStream);
        m_r.U8();  // the root's type byte, not examined
        if (!m_r.Ok()) return CatHeaderFault(m_why, "node stream missing");
        if (!Record(kCatBank, 0)) return false;
        // The header's counts are upper limits: fewer nodes pass, more do not. Playables in the
        // header include the leaves, while m_used keeps the two apart.
        if (m_used[0] > m_h.banks || m_used[1] > m_h.fileRefs || m_used[2] > m_h.playables - m_h.leaves ||
            m_used[3] > m_h.leaves) {
            return CatHeaderFault(m_why, "node stream holds more nodes than the header counts");
        }
        return true;
    }

private:
    bool OriginText(uint32_t originOffset, uint32_t& keptOffset) {
        const uint64_t at = uint64_t(m_h.origin - m_h.firstPart) + originOffset;
        if (at >= m_keptSize) {
            return CatHeaderFault(m_why, "text at origin offset %u outside the kept part", originOffset);
        }
        keptOffset = uint32_t(at);
        return true;
    }

    // Reads one node after its type byte, which the caller has already taken, and then its
    // children. Each record keeps its child count, from which the tree can be rebuilt out of the
    // flat list.
    bool Record(char type, int depth) {
        // Bounds the recursion, whose depth the file would otherwise decide.
        if (depth > kCatMaxNodeDepth) return CatHeaderFault(m_why, "nodes nested deeper than %d", kCatMaxNodeDepth);
        m_out.emplace_back();
        // Indexed, not referenced: the children's records grow the list.
        const size_t self = m_out.size() - 1;
        m_out[self].type = type;
        if (type == kCatInclude || type == kCatSharedFile) {
            const uint32_t fileName = m_r.U32();
            const uint32_t folder = m_r.U32();
            if (!m_r.Ok()) return CatHeaderFault(m_why, "file reference record runs past the first part");
            return OriginText(fileName, m_out[self].fileName) && OriginText(folder, m_out[self].folder);
        }
        const uint32_t nameWord = m_r.U32();
        if (!m_r.Ok()) return CatHeaderFault(m_why, "node record runs past the first part");
        if (nameWord & kCatRawKeyBit) {
            m_out[self].rawKey = true;
            m_out[self].key = nameWord & ~kCatRawKeyBit;
        } else if (!OriginText(nameWord, m_out[self].name)) {
            return false;
        }
        const uint8_t conditions = m_r.U8();
        for (uint8_t i = 0; i < conditions; ++i) {
            const uint32_t offset = m_r.U32();
            if (!m_r.Ok()) return CatHeaderFault(m_why, "node record runs past the first part");
            if (uint64_t(offset) + 4 > m_keptSize) {
                return CatHeaderFault(m_why, "condition at kept offset %u outside the kept part", offset);
            }
            m_out[self].conditions.push_back(offset);
        }
        if (type == kCatPlayable || type == kCatLeaf) {
            const uint8_t tracks = m_r.U8();
            for (uint8_t i = 0; i < tracks; ++i) {
                const uint32_t offset = m_r.U32();
                if (!m_r.Ok()) return CatHeaderFault(m_why, "node record runs past the first part");
                // Two bytes are enough to ask for here: they hold the distance to the base that a
                // track record begins with.
                if (uint64_t(offset) + 2 > m_keptSize) {
                    return CatHeaderFault(m_why, "track record at kept offset %u outside the kept part", offset);
                }
                m_out[self].tracks.push_back(offset);
            }
        }
        const uint16_t children = m_r.U16();
        if (!m_r.Ok()) return CatHeaderFault(m_why, "node record runs past the first part");
        m_out[self].children = children;
        for (uint16_t i = 0; i < children; ++i) {
            const uint8_t child = m_r.U8();
            if (!m_r.Ok()) return CatHeaderFault(m_why, "node stream runs past the first part");
            switch (child) {
                case kCatBank: ++m_used[0]; break;
                case kCatInclude:
                case kCatSharedFile: ++m_used[1]; break;
                case kCatPlayable: ++m_used[2]; break;
                case kCatLeaf: ++m_used[3]; break;
                default:
                    // Tell has moved past the byte, hence the 1 taken off to name its own
                    // position.
                    return CatHeaderFault(m_why, "unknown node type byte 0x%02X at file offset %zu", child,
                                          m_r.Tell() - 1);
            }
            if (!Record(char(child), depth + 1)) return false;
        }
        return true;
    }

    ByteReader m_r;
    const CatHeader& m_h;
    const uint32_t m_keptSize;
    std::vector<CatNodeRecord>& m_out;
    std::string& m_why;
    uint32_t m_used[4] = {};  // banks, file references, playables, leaves
};

}  // namespace

bool ReadCatNodes(const uint8_t* data, const CatHeader& header, uint32_t nodeStream, std::vector<CatNodeRecord>& out,
                  std::string& why) {
    out.clear();
    CatNodeReader reader(data, header, out, why);
    // A failed read leaves an empty list, not the nodes read before the fault.
    if (reader.Read(nodeStream)) return true;
    out.clear();
    return false;
}

// Follows a track record through its bases, storing each kept offset in chain, which needs room
// for kCatMaxBaseChain of them. length tells how many were stored, on failure too. entries may be
// null; otherwise the count is added to it, so the caller must set its start value.
bool ReadCatTrackChain(const uint8_t* kept, uint32_t keptSize, uint32_t at, uint32_t* chain, uint32_t& length,
                       uint64_t* entries) {
    length = 0;
    for (;;) {
        if (length >= kCatMaxBaseChain) return false;
        chain[length++] = at;
        uint16_t base = 0;
        uint64_t count = 0;
        if (!ReadCatTrackRecord(kept, keptSize, at, base, [&count](const CatTrackEntry&) { ++count; })) return false;
        if (entries) *entries += count;
        if (base == 0) return true;
        // The distance runs from this record's start: a record at 40 with base 30 leads to the one
        // at 70.
        at += base;
    }
}

}  // namespace formats
