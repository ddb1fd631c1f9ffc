#pragma once
// Stored layouts: how the 32-bit big-endian image of a track, condition or
// tuning class maps onto the members of its host object.
//
// Each class declares a field table next to itself (stored byte offset,
// stored type, host member). Loaders never copy stored bytes onto objects:
// they decode each value through the table, so stored data reaches the same
// field with the same meaning on any host. Bytes at offsets that no field
// covers (run-time words, padding) are ignored.
#include <cstdint>
#include <vector>

#include "formats/CatFile.h"

class TrackOrCondition;
class ConditionGroup;

// The stored types are those of the compiled tree's images: Name is an
// ActionTreeName (32-bit key), String an ActionTreeString (a word the tree's
// fix-ups turn into a text pointer), Group a ConditionGroup* (a word the
// tree's group table turns into a group).
using StoredType = formats::CatFieldType;

constexpr uint32_t StoredTypeSize(StoredType type) { return formats::CatFieldSize(type); }
constexpr bool StoredTypeIsPointer(StoredType type) { return formats::CatFieldIsPointer(type); }

struct StoredField {
    uint16_t m_Offset;
    StoredType m_Type;
    void* (*m_pMember)(TrackOrCondition*);  // address of the host member
};

// Layouts chain to their base class's layout; a class's own fields follow
// its base's. The stored size bounds every stored write.
struct StoredLayout {
    const StoredLayout* m_pBase;
    const StoredField* m_pFields;
    uint32_t m_FieldCount;
    uint32_t m_StoredSize;
};

// The stored size of classes whose layout is not declared yet: any offset
// the track-record code can name is accepted.
constexpr uint32_t kOpenStoredSize = 8192 + 8;

// Declares one field of Class: AT_STORED_FIELD(PrintTrack, m_Text, 28, String).
#define AT_STORED_FIELD(Class, member, offset, type)                                          \
    StoredField {                                                                              \
        offset, StoredType::type, [](TrackOrCondition* o) -> void* {                           \
            return &static_cast<Class*>(o)->member;                                            \
        }                                                                                      \
    }

// What a loaded tree knows about its pointer words: the words that its
// fix-up table and group table patch, by offset in the kept data.
class StoredSites {
public:
    virtual ~StoredSites() = default;
    // The text a fix-up site at that place addresses; false when no fix-up
    // patches that word (a zero word then stands for null).
    virtual bool ResolveText(uint32_t keptOffset, uint32_t word, const char** out) const = 0;
    virtual bool ResolveGroup(uint32_t keptOffset, uint32_t word, ConditionGroup** out) const = 0;
};

// Writes `size` stored bytes destined for object offset `offset` into the
// fields they cover. `keptOffset` is where the bytes lie in the tree's kept
// data (for pointer words). False, with nothing of the failing field
// written, when the bytes run past the stored size or cover part of a
// pointer word or a pointer word that no site explains.
bool ApplyStoredBytes(const StoredLayout& layout, TrackOrCondition* object, uint32_t offset,
                      const uint8_t* bytes, uint32_t size, uint32_t keptOffset,
                      const StoredSites* sites);

// One whole scalar field and the value stored bytes give it.
struct StoredFill {
    const StoredField* m_pField;
    uint32_t m_Bits;  // the stored big-endian number
};

// The writes ApplyStoredBytes would make for the same bytes, appended in the
// same order, where each is a whole scalar field (whatever the object holds
// then). False, with `out` partly filled, when the bytes would fail or touch
// a pointer word or only part of a field: those need the object.
bool PlanStoredBytes(const StoredLayout& layout, uint32_t offset, const uint8_t* bytes, uint32_t size,
                     std::vector<StoredFill>* out);
// Makes one planned write.
void ApplyStoredFill(const StoredFill& fill, TrackOrCondition* object);

// Sets every field of an object from its image (bytes 0 .. stored size, the
// first word being the place of the type word), which lies at kept offset
// `image` of the tree's kept part and of which `available` bytes can be
// read; the fields are decoded by the compiled tree's reader. False when a
// field lies past them or a pointer word is unexplained.
bool ReadStoredImage(const StoredLayout& layout, TrackOrCondition* object, const uint8_t* kept, uint32_t keptSize,
                     uint32_t image, uint32_t available, const StoredSites* sites);

// One row of a field table from a list of the compiled tree's format:
// const StoredField kFields[] = {MF_CAT_CONDITION_FIELDS_ConditionPrint(AT_STORED_LIST_FIELD, ConditionPrint)};
#define AT_STORED_LIST_FIELD(Class, type, member, offset) AT_STORED_FIELD(Class, member, offset, type),
