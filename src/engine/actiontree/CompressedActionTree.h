#pragma once
// Compiled action trees (".cat"): a 32-bit big-endian image split into a
// first part needed only while the tree is built (header, fix-up records,
// group table, node stream, condition lists) and a kept part the live tree
// keeps using (condition images, track records, texts).
//
// The loader translates the image into host objects: every offset, count
// and size is checked against its block, conditions are built from their
// images through their classes' stored layouts, and the pointer words that
// the fix-up and group tables patch are kept as a site table so that text
// and group fields can be resolved without writing host pointers into
// 32-bit words. A file that fails any check is rejected as a whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/StoredLayout.h"

class Track;
class TrackOrCondition;
struct TrackFactoryNew;

// A stored track record: u16 base offset (0 none, else forward from this
// record), then entries of u16 code (offset << 3 | log2 size << 1 | more)
// and a 1, 2, 4 or 8 byte value. An entry at offset 0 names the class.
struct CompressedTrack {
    uint32_t m_KeptOffset = 0;
    // The record's class (its own class entry or its base chain's); 0 when
    // it has none.
    ActionTreeName m_ClassName;
    const CompressedActionTreeKeptData* m_pKeptData = nullptr;

    ActionTreeName findClassName() const { return m_ClassName; }
    // Applies the base chain (deepest first) and then this record to the
    // object; false when a value does not fit the object's stored layout.
    bool decompress(Track* track) const;
    // The same with the class's registry entry already found.
    bool decompress(Track* track, const TrackFactoryNew* factory) const;
    // A new track of the record's class with the record applied, built
    // under memory id 33; null for an unknown class or unfit values.
    Track* Build() const;

    // Host only, learnt by the first Build and kept while the track registry
    // is unchanged: the class's entry and, when every value of the chain
    // sets a whole scalar field, those writes in order, so that playing a
    // node neither looks the class up nor decodes its records again. Builds
    // happen on the game thread.
    mutable const TrackFactoryNew* m_pLearntFactory = nullptr;
    mutable uint32_t m_LearntGeneration = 0;  // 0: nothing learnt
    mutable bool m_bHasFills = false;
    mutable std::vector<StoredFill> m_Fills;
    // The chain's text fields, each named whole by one value, with the
    // texts they resolve to in the kept part (which lives as long as the
    // record), set after the scalar writes.
    struct TextFill {
        const StoredField* m_pField;
        const char* m_pText;
    };
    mutable std::vector<TextFill> m_TextFills;

private:
    void Learn(const TrackFactoryNew* factory) const;
};

struct CompressedActionTreeKeptData : public StoredSites {
    CompressedActionTreeKeptData() = default;
    CompressedActionTreeKeptData(const CompressedActionTreeKeptData&) = delete;
    CompressedActionTreeKeptData& operator=(const CompressedActionTreeKeptData&) = delete;
    ~CompressedActionTreeKeptData() override;

    bool ResolveText(uint32_t keptOffset, uint32_t word, const char** out) const override;
    bool ResolveGroup(uint32_t keptOffset, uint32_t word, ConditionGroup** out) const override;

    const uint8_t* Kept() const { return m_pKept; }
    uint32_t KeptSize() const { return m_KeptSize; }

    ConditionGroup* m_pConditionGroups = nullptr;
    uint32_t m_GroupCount = 0;
    ActionNodeBank* m_pBanks = nullptr;
    ActionNodeFileReference* m_pFileReferences = nullptr;
    ActionNodePlayableImplementation* m_pPlayables = nullptr;
    ActionNodePlayableLeafImplementation* m_pLeaves = nullptr;

    // The kept part, followed by one NUL so that every text ends inside it.
    uint8_t* m_pKept = nullptr;
    uint32_t m_KeptSize = 0;

    enum class SiteKind : uint8_t { Text, Group };
    struct Site {
        uint32_t m_Offset;  // kept offset of the patched word
        SiteKind m_Kind;
        uint32_t m_Value;   // kept offset of the target, or the group index
    };
    std::vector<Site> m_Sites;  // sorted by offset, one per word

    CompressedTrack* m_pTracks = nullptr;  // one per distinct record
    uint32_t m_TrackCount = 0;

    // Conditions live in one block, built over their images.
    uint8_t* m_pConditionBlock = nullptr;
    std::vector<TrackOrCondition*> m_Conditions;

    const Site* FindSite(uint32_t offset) const;
};

namespace CompressedActionTree {

// Builds the tree held in data[0 .. size). Answers the new root (not
// attached to any parent), or null with a message naming the file.
ActionNodeBankWithCompressedData* decompress(const uint8_t* data, size_t size, const char* name,
                                             std::string* error = nullptr);

// Reads the tree file `name` (its ".cat" name) from the action-tree archive
// and builds it; null when it is missing, damaged or a streamed prop tree.
ActionNodeBankWithCompressedData* load(const char* name);
// Builds a tree from a whole compiled file of `size` bytes in memory.
ActionNodeBankWithCompressedData* loadfrommemory(int size, const unsigned char* buffer);

}  // namespace CompressedActionTree
