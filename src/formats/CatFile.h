#pragma once
// Compiled action trees (".cat"): 32-bit big-endian images with a first
// part (header, fix-up records, group table, node stream, condition lists)
// and a kept part (texts, condition images, track records). Their readers
// and the writer.
//
// Trees are described in memory: conditions, tracks and condition groups
// are added to the writer and referred to by index from the nodes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/ByteReader.h"

namespace formats {

// The node records' type bytes, and the bit of a name word that holds a raw
// key in place of a text offset.
inline constexpr char kCatBank = 'b';
inline constexpr char kCatPlayable = 'n';
inline constexpr char kCatLeaf = 'l';
inline constexpr char kCatInclude = 'i';
inline constexpr char kCatSharedFile = 'r';
inline constexpr uint32_t kCatRawKeyBit = 0x80000000u;

// The header: nine words, the last eight of them counts and offsets.
inline constexpr uint32_t kCatHeaderSize = 36;
// Its first two words, the image's size and its first part's, are all a
// reader needs to size the image before reading it whole.
inline constexpr uint32_t kCatSizeWords = 8;
void ReadCatSizes(const uint8_t* head, uint32_t& total, uint32_t& firstPart);

struct CatHeader {
    uint32_t total = 0;          // the image's size
    uint32_t firstPart = 0;      // size of the part before the kept part
    uint32_t origin = 0;         // where text offsets count from
    uint32_t conditionArea = 0;  // where the condition lists start
    uint32_t banks = 0;
    uint32_t playables = 0;
    uint32_t fileRefs = 0;
    uint32_t leaves = 0;
    uint32_t fixups = 0;
};

// Reads and checks the header of an image of size bytes: the parts lie
// inside the image and each other, and the node counts fit the first part.
// False, with why, otherwise.
bool ReadCatHeader(const uint8_t* data, size_t size, CatHeader& out, std::string& why);

// The fix-up table: per text of the kept part, the kept offsets of the
// words that point at it.
struct CatFixup {
    uint32_t keptTarget = 0;  // the text's kept offset
    std::vector<uint32_t> sites;
};
// The group table: per condition group, its condition list (kept offsets
// of the conditions) and the words that point at the group.
struct CatGroupRecord {
    uint32_t listPos = 0;  // the list's offset in the image
    std::vector<uint32_t> conditions;
    std::vector<uint32_t> sites;
};
struct CatTables {
    std::vector<CatFixup> fixups;
    std::vector<CatGroupRecord> groups;
    uint32_t nodeStream = 0;  // where the node stream starts, after the tables
};
// Reads the tables after a header ReadCatHeader accepted: every site,
// target and condition lies inside the kept part and every list inside the
// first part. False, with why, otherwise.
bool ReadCatTables(const uint8_t* data, const CatHeader& header, CatTables& out, std::string& why);

// One record of the node stream as read; records stand in stream order, a
// node before its subtree, the root (a bank, whatever its type byte) first.
// Texts and conditions are kept offsets, checked to lie in the kept part.
struct CatNodeRecord {
    char type = kCatBank;
    bool rawKey = false;
    uint32_t key = 0;   // the name's key, with rawKey
    uint32_t name = 0;  // the name text, without rawKey
    uint32_t fileName = 0, folder = 0;  // file references only
    std::vector<uint32_t> conditions;
    std::vector<uint32_t> tracks;  // playables and leaves only
    uint16_t children = 0;
};
// Nodes nest no deeper than this below the root.
inline constexpr int kCatMaxNodeDepth = 256;
// Reads the node stream from `nodeStream` (the root's type byte) after
// tables ReadCatTables accepted: every record inside the first part, every
// type byte known, every text, condition and track inside the kept part, no
// deeper than kCatMaxNodeDepth, and no more nodes of a kind than the header
// counts. False, with why, otherwise.
bool ReadCatNodes(const uint8_t* data, const CatHeader& header, uint32_t nodeStream, std::vector<CatNodeRecord>& out,
                  std::string& why);

// A stored value: `size` bytes (1, 2, 4 or 8) of `value`, big-endian.
struct CatScalar {
    uint32_t m_Offset = 0;
    uint32_t m_Size = 4;
    uint64_t m_Value = 0;
};

uint32_t FloatBits(float f);

// The types of the stored fields of condition and track images; texts and
// groups are pointer words the fix-up and group tables patch.
enum class CatFieldType : uint8_t { U8, S8, U16, S16, U32, S32, F32, Name, String, Group };
constexpr uint32_t CatFieldSize(CatFieldType type) {
    switch (type) {
        case CatFieldType::U8:
        case CatFieldType::S8: return 1;
        case CatFieldType::U16:
        case CatFieldType::S16: return 2;
        default: return 4;
    }
}
constexpr bool CatFieldIsPointer(CatFieldType type) {
    return type == CatFieldType::String || type == CatFieldType::Group;
}

// A field of an object image: its byte offset from the image's first word
// (the place of the type word) and its type.
struct CatImageField {
    uint32_t offset = 0;
    CatFieldType type = CatFieldType::U32;
};
// The bytes an image with these fields takes: the type word at least.
template <size_t N>
constexpr uint32_t CatImageSize(const CatImageField (&fields)[N]) {
    uint32_t end = 4;
    for (const CatImageField& f : fields) end = f.offset + CatFieldSize(f.type) > end ? f.offset + CatFieldSize(f.type) : end;
    return end;
}

// The stored fields of the condition classes' images, one list per class
// with fields: F(Class, type, member, offset). The engine builds each
// class's stored layout from its list; the writer's shorthands place their
// values by it.
#define MF_CAT_CONDITION_FIELDS_ConditionGroupCondition(F, C) F(C, Group, m_pGroup, 4)
#define MF_CAT_CONDITION_FIELDS_ConditionPrint(F, C) F(C, String, m_Text, 4)
#define MF_CAT_CONDITION_FIELDS_ConditionActionNodePlayTime(F, C) \
    F(C, F32, m_fValue, 4)                                       \
    F(C, S32, m_Operator, 8)
#define MF_CAT_CONDITION_FIELDS_ConditionWeightedRandom(F, C) \
    F(C, F32, m_fWeight, 4)                                  \
    F(C, F32, m_fThreshold, 8)                               \
    F(C, S32, m_bFailInController, 12)                       \
    F(C, S32, m_bFailWithoutToken, 16)

#define MF_CAT_IMAGE_FIELD(C, T, member, offset) formats::CatImageField{offset, formats::CatFieldType::T},
// kCatFields_<Class>: a class's list as image fields.
#define MF_CAT_CONDITION_IMAGE(Class) \
    inline constexpr CatImageField kCatFields_##Class[] = {MF_CAT_CONDITION_FIELDS_##Class(MF_CAT_IMAGE_FIELD, Class)};
MF_CAT_CONDITION_IMAGE(ConditionGroupCondition)
MF_CAT_CONDITION_IMAGE(ConditionPrint)
MF_CAT_CONDITION_IMAGE(ConditionActionNodePlayTime)
MF_CAT_CONDITION_IMAGE(ConditionWeightedRandom)

// A condition in the kept part: its class key, then its image.
inline constexpr uint32_t kCatConditionKeySize = 4;
// The class key of the condition at kept offset `at`; false when it runs
// past the kept part.
bool ReadCatConditionKey(const uint8_t* kept, uint32_t keptSize, uint32_t at, uint32_t& key);
// How many bytes of the image of the condition at `at` can be read: its
// class's image size, or all up to the end of the kept part when the size
// is 0 (a class whose layout is open). False when the image runs past the
// kept part.
bool CatConditionImageBytes(uint32_t keptSize, uint32_t at, uint32_t imageSize, uint32_t& available);

// A field's value as read from an image: a scalar's bytes as a big-endian
// number, a pointer word whole; and where the field lies in the kept part,
// for the fix-up and group tables.
struct CatFieldValue {
    uint32_t bits = 0;
    uint32_t keptOffset = 0;
};
// Reads a field of the image whose first word lies at kept offset `image`
// and of which `available` bytes can be read. False when the field lies
// past them.
bool ReadCatImageField(const uint8_t* kept, uint32_t keptSize, uint32_t image, uint32_t available,
                       CatImageField field, CatFieldValue& out);

// A condition image: the class key (from the short name, or a raw key) and
// the object image of `m_ImageSize` bytes (the first word is the place of
// the type word). Text and group fields are pointer words patched by the
// fix-up and group tables.
struct CatCondition {
    std::string m_ClassName;
    uint32_t m_ClassKey = 0;  // used when the name is empty
    uint32_t m_ImageSize = 4;
    std::vector<CatScalar> m_Values;
    std::vector<std::pair<uint32_t, std::string>> m_Texts;
    std::vector<std::pair<uint32_t, int>> m_Groups;  // image offset, group index
};

// A track record: optional class entry, entries at object offsets, and an
// optional base record (index of another track of the writer).
struct CatTrack {
    std::string m_ClassName;  // empty: no class entry (the base names it)
    uint32_t m_ClassKey = 0;  // used when the name is empty and nonzero
    std::vector<CatScalar> m_Values;
    std::vector<std::pair<uint32_t, std::string>> m_Texts;  // 4-byte text words
    std::vector<std::pair<uint32_t, int>> m_Groups;  // 4-byte group words: object offset, group index
    int m_Base = -1;
};

// One entry of a stored track record: the field it sets, its size (1, 2, 4
// or 8 bytes) and the kept offset of its value bytes.
struct CatTrackEntry {
    uint32_t field = 0;
    uint32_t size = 0;
    uint32_t value = 0;
};
// Reads the track record at kept offset `at`: its base offset (0: none) and,
// through onEntry, its entries in order. False when the record runs past
// the kept part.
template <typename EntryFn>
bool ReadCatTrackRecord(const uint8_t* kept, uint32_t keptSize, uint32_t at, uint16_t& base, EntryFn&& onEntry);
// The most records a chain of bases holds.
inline constexpr uint32_t kCatMaxBaseChain = 256;
// The chain of records applied for the record at `at`, deepest base last
// (`chain` holds kCatMaxBaseChain offsets), and, when asked, how many
// entries they hold. False when a record is unreadable or the chain is too
// long.
bool ReadCatTrackChain(const uint8_t* kept, uint32_t keptSize, uint32_t at, uint32_t* chain, uint32_t& length,
                       uint64_t* entries = nullptr);

struct CatNode {
    CatNode() = default;
    explicit CatNode(char type, std::string name = {}) : m_Type(type), m_Name(std::move(name)) {}

    char m_Type = kCatBank;  // 'b' bank, 'n' playable, 'l' leaf, 'i' include, 'r' shared file
    std::string m_Name;
    bool m_bRawKey = false;  // name given as a raw key (stored with bit 31 set)
    uint32_t m_Key = 0;
    std::vector<int> m_Conditions;
    std::vector<int> m_Tracks;
    std::vector<CatNode> m_Children;
    std::string m_FileName, m_Folder;  // file references

    CatNode& Add(const CatNode& child) {
        m_Children.push_back(child);
        return m_Children.back();
    }
};

class CatWriter {
public:
    int AddCondition(const CatCondition& condition);
    int AddTrack(const CatTrack& track);
    int AddGroup(const std::vector<int>& conditions);

    // The image of the tree rooted at root (root's type is written as 'b').
    std::vector<uint8_t> Write(const CatNode& root) const;

private:
    std::vector<CatCondition> m_Conditions;
    std::vector<CatTrack> m_Tracks;
    std::vector<std::vector<int>> m_Groups;
};

// Shorthands for common pieces.
CatCondition SimpleCondition(const std::string& className);
// "ActionNodePlayTime": the node time compared with value by operator op.
CatCondition PlayTimeCondition(float value, int op);
CatScalar F32(uint32_t offset, float value);
CatScalar S32(uint32_t offset, int32_t value);

}  // namespace formats

namespace formats {

template <typename EntryFn>
bool ReadCatTrackRecord(const uint8_t* kept, uint32_t keptSize, uint32_t at, uint16_t& base, EntryFn&& onEntry) {
    // Each entry's code: the field in its top 13 bits, the size's power of
    // two in bits 1-2, and whether another entry follows in bit 0.
    ByteReader r(kept, keptSize);
    if (!r.Seek(at)) return false;
    base = r.U16();
    for (;;) {
        const uint16_t code = r.U16();
        if (!r.Ok()) return false;
        const CatTrackEntry entry{uint32_t(code >> 3), 1u << ((code >> 1) & 3), uint32_t(r.Tell())};
        if (!r.Skip(entry.size)) return false;
        onEntry(entry);
        if ((code & 1) == 0) return true;
    }
}

}  // namespace formats
