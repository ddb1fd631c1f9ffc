// Compiled action trees: the header the writer stores reads back with the
// tree's counts, and a header whose parts or counts leave the image is
// refused with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "formats/CatFile.h"

namespace {

// Builds compiled action trees with CatWriter and reads them back layer by layer: header, fix-up
// and group tables, node stream, then the track records and condition images the nodes and groups
// refer to. The order matters, since the tables need the header's sizes and the node stream starts
// where the tables end. Texts, tracks and conditions are addressed by offsets in the kept part,
// the bytes from h.firstPart to the end. SmallTree supplies the common image, and the damage tests
// overwrite single big-endian words in copies of it with PutWord.
std::vector<uint8_t> SmallTree() {
    formats::CatWriter writer;
    const int near = writer.AddCondition(formats::PlayTimeCondition(0.5f, 2));
    formats::CatCondition named = formats::PlayTimeCondition(1.5f, 3);
    // A play-time image has 12 bytes. Widening it to 16 makes room for one more word at offset 12,
    // which refers to the text and gives the image its single fix-up.
    named.m_ImageSize = 16;
    named.m_Texts = {{12, "dock_signal"}};
    const int far = writer.AddCondition(named);
    writer.AddGroup({near, far});
    formats::CatNode root(formats::kCatBank, "root");
    formats::CatNode& bank = root.Add(formats::CatNode(formats::kCatBank, "wharf_moves"));
    formats::CatNode& crouch = bank.Add(formats::CatNode(formats::kCatPlayable, "crouch_low"));
    // The reference returned by Add is used up before the next Add to the same parent, so the code
    // does not depend on earlier nodes staying where they are when a parent gains children.
    crouch.m_Conditions = {near};
    bank.Add(formats::CatNode(formats::kCatLeaf, "step_over"));
    formats::CatNode include(formats::kCatInclude, "shared_moves");
    include.m_FileName = "common.cat";
    include.m_Folder = "Act";
    root.Add(include);
    return writer.Write(root);
}

// Stores the word most significant byte first, the image's byte order: 20 becomes 00 00 00 14. The
// offset is in bytes and is not checked, so at + 4 must not exceed the image size.
void PutWord(std::vector<uint8_t>& image, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) image[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

TEST(CatFile, HeaderReadsBackWithTheTreesCounts) {
    const std::vector<uint8_t> image = SmallTree();
    formats::CatHeader h;
    std::string why;
    ASSERT_TRUE(formats::ReadCatHeader(image.data(), image.size(), h, why)) << why;
    EXPECT_EQ(h.total, image.size());
    EXPECT_GE(h.firstPart, formats::kCatHeaderSize);
    EXPECT_LE(h.firstPart, h.total);
    EXPECT_EQ(h.origin, h.firstPart);
    EXPECT_LE(h.conditionArea, h.firstPart);
    // The tree has two bank nodes, but the root is not counted. A leaf counts as a playable too,
    // so crouch_low and step_over make 2 playables, of which 1 is a leaf.
    EXPECT_EQ(h.banks, 1u);
    EXPECT_EQ(h.playables, 2u);
    EXPECT_EQ(h.leaves, 1u);
    EXPECT_EQ(h.fileRefs, 1u);
    EXPECT_EQ(h.fixups, 1u);  // the one condition text
    uint32_t total = 0, first = 0;
    // ReadCatSizes gets no length, so the caller must already know that the bytes it reads are
    // there; here the full header read has shown that.
    formats::ReadCatSizes(image.data(), total, first);
    EXPECT_EQ(total, h.total);
    EXPECT_EQ(first, h.firstPart);
}

TEST(CatFile, DamagedHeadersAreRefused) {
    const std::vector<uint8_t> good = SmallTree();
    formats::CatHeader h;
    std::string why;
    ASSERT_TRUE(formats::ReadCatHeader(good.data(), good.size(), h, why));
    struct Case {
        const char* what;
        size_t word;  // header word index
        uint32_t value;
        const char* reason;
    };
    // Several values miss a bound by the smallest step: a total one byte above the data, or an
    // origin one word before the kept part. Three leaves contradict the two playables, because
    // leaves are part of that count.
    const Case cases[] = {
        {"total past the bytes", 0, h.total + 1, "exceeds the"},
        {"first part inside the header", 1, 20, "first-part size 20 outside"},
        {"first part past the total", 1, h.total + 4, "outside the file"},
        {"origin before the kept part", 2, h.firstPart - 4, "data origin"},
        {"condition lists past the first part", 3, h.firstPart + 1, "condition-list area"},
        {"huge bank count", 4, 0xFFFFFFF0u, "implausible node counts"},
        {"more leaves than playables", 7, 3, "implausible node counts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        PutWord(bad, 4 * c.word, c.value);
        // The refused reads may write into h, since the case values were copied out of it when the
        // table was built.
        EXPECT_FALSE(formats::ReadCatHeader(bad.data(), bad.size(), h, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // The bytes themselves are good, so only the length can cause the refusal; it runs through 0,
    // 7, 14 and so on below the header size.
    for (size_t n = 0; n < formats::kCatHeaderSize; n += 7) {
        EXPECT_FALSE(formats::ReadCatHeader(good.data(), n, h, why));
        EXPECT_NE(why.find("truncated header"), std::string::npos) << why;
    }
}

// The fix-up and group tables: every site inside the kept part, the
// group's list naming both conditions, and the node stream right after.
TEST(CatFile, TablesReadBackAndDamagedOnesAreRefused) {
    const std::vector<uint8_t> good = SmallTree();
    formats::CatHeader h;
    std::string why;
    ASSERT_TRUE(formats::ReadCatHeader(good.data(), good.size(), h, why));
    formats::CatTables tables;
    ASSERT_TRUE(formats::ReadCatTables(good.data(), h, tables, why)) << why;
    ASSERT_EQ(tables.fixups.size(), h.fixups);
    // Follows the fix-up table to its end, starting right behind the header. A fix-up takes 6
    // bytes, the 4-byte target first, plus 4 bytes for each site; one with a single site takes 10.
    size_t groupTable = formats::kCatHeaderSize;
    for (const formats::CatFixup& f : tables.fixups) {
        EXPECT_LT(f.keptTarget, h.total - h.firstPart);
        EXPECT_FALSE(f.sites.empty());
        // A site is a whole word to be patched, so its last byte must lie in the kept part too,
        // not just its first.
        for (uint32_t site : f.sites) EXPECT_LE(site + 4, h.total - h.firstPart);
        groupTable += 6 + 4 * f.sites.size();
    }
    ASSERT_EQ(tables.groups.size(), 1u);
    EXPECT_EQ(tables.groups[0].conditions.size(), 2u);
    EXPECT_NE(tables.groups[0].conditions[0], tables.groups[0].conditions[1]);
    // Behind the fix-ups come the 4-byte group count and the one group record, again 6 bytes plus
    // 4 for each site. The group's conditions add nothing here, because their list is stored
    // elsewhere in the first part and the record only gives its offset.
    EXPECT_EQ(tables.nodeStream, groupTable + 4 + 6 + 4 * tables.groups[0].sites.size());
    EXPECT_EQ(good[tables.nodeStream], static_cast<uint8_t>(formats::kCatBank));

    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        const char* reason;
    };
    // The offsets follow from the layout walked above: the first fix-up's target opens the table,
    // its first site is 6 bytes on, and the first group's list offset follows the 4-byte group
    // count.
    const Case cases[] = {
        {"fix-up target outside the kept part", formats::kCatHeaderSize, 0x7FFFFFFF, "targets origin offset"},
        {"fix-up site outside the kept part", formats::kCatHeaderSize + 6, 0x7FFFFFFF, "fix-up site"},
        {"huge group count", groupTable, 0x10000000, "group count"},
        {"group list outside the first part", groupTable + 4, h.firstPart, "condition list of group 0 outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        PutWord(bad, c.at, c.value);
        // The header read from the good image still fits, as the overwritten words all lie behind
        // the header.
        EXPECT_FALSE(formats::ReadCatTables(bad.data(), h, tables, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

}  // namespace

namespace {

// The node records of an image whose header and tables read.
bool ReadSmallTreeNodes(const std::vector<uint8_t>& image, std::vector<formats::CatNodeRecord>& nodes,
                        std::string& why) {
    formats::CatHeader h;
    formats::CatTables tables;
    // Each reader relies on what the one before it accepted, so the first refusal ends the chain
    // and its reason stays in why. When the header or the tables are refused, nodes is left
    // untouched.
    if (!formats::ReadCatHeader(image.data(), image.size(), h, why)) return false;
    if (!formats::ReadCatTables(image.data(), h, tables, why)) return false;
    return formats::ReadCatNodes(image.data(), h, tables.nodeStream, nodes, why);
}

}  // namespace

TEST(CatFile, NodeStreamReadsBackAsTheTree) {
    const std::vector<uint8_t> image = SmallTree();
    std::vector<formats::CatNodeRecord> nodes;
    std::string why;
    ASSERT_TRUE(ReadSmallTreeNodes(image, nodes, why)) << why;
    formats::CatHeader h;
    ASSERT_TRUE(formats::ReadCatHeader(image.data(), image.size(), h, why));
    const uint8_t* kept = image.data() + h.firstPart;
    // Turns a kept-part offset into a string by reading up to the terminating zero; the offset is
    // not checked against the image size.
    auto text = [&](uint32_t at) { return std::string(reinterpret_cast<const char*>(kept + at)); };
    // A node before its subtree: root, bank, its two plays, the include.
    const struct {
        char type;
        // Null for the include, whose name is not compared; its file name and folder are checked
        // after the loop instead.
        const char* name;
        // Counts direct children only, so the flat list can be turned back into a tree: the root's
        // 2 are wharf_moves and the include.
        uint16_t children;
        size_t conditions;
    } want[] = {{formats::kCatBank, "root", 2, 0},
                {formats::kCatBank, "wharf_moves", 2, 0},
                {formats::kCatPlayable, "crouch_low", 0, 1},
                {formats::kCatLeaf, "step_over", 0, 0},
                {formats::kCatInclude, nullptr, 0, 0}};
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(nodes.size(), std::size(want));
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].type, want[i].type) << i;
        EXPECT_EQ(nodes[i].children, want[i].children) << i;
        EXPECT_EQ(nodes[i].conditions.size(), want[i].conditions) << i;
        if (want[i].name) {
            EXPECT_FALSE(nodes[i].rawKey) << i;
            EXPECT_EQ(text(nodes[i].name), want[i].name) << i;
        }
    }
    EXPECT_EQ(text(nodes[4].fileName), "common.cat");
    EXPECT_EQ(text(nodes[4].folder), "Act");

    // A type byte the stream does not know, and a stream with more nodes of
    // a kind than the header counts, are refused with the reason.
    formats::CatTables tables;
    ASSERT_TRUE(formats::ReadCatTables(image.data(), h, tables, why));
    const struct {
        const char* what;
        // Byte offsets in the header: 28 is word 7, the leaf count, and 16 is word 4, the bank
        // count. A count of 0 still passes the header check, so the mismatch is found only when
        // the node stream is read.
        size_t at;
        uint32_t word;
        const char* reason;
    } cases[] = {
        {"leaves counted as none", 28, 0, "more nodes than the header counts"},
        {"banks counted as none", 16, 0, "more nodes than the header counts"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = image;
        PutWord(bad, c.at, c.word);
        std::vector<formats::CatNodeRecord> read;
        EXPECT_FALSE(ReadSmallTreeNodes(bad, read, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        // In the leaf case the root, the bank and crouch_low come before the refused node, yet
        // none of them may be left in the list.
        EXPECT_TRUE(read.empty()) << c.what;
    }
    // The root's first child's type byte (after the root's type byte, name
    // word, condition count and child count).
    std::vector<uint8_t> unknown = image;
    // The root has no conditions, so its record is 1 + 4 + 1 + 2 = 8 bytes and the next type byte
    // follows directly. 'z' is 0x7A, the value the message must show.
    unknown[tables.nodeStream + 1 + 4 + 1 + 2] = 'z';
    EXPECT_FALSE(ReadSmallTreeNodes(unknown, nodes, why));
    EXPECT_NE(why.find("unknown node type byte 0x7A"), std::string::npos) << why;
}

// A track record and its base read back entry by entry, the base last in
// the chain; a record running past the kept part, and a chain whose base
// lies past it, are refused.
TEST(CatFile, TrackRecordsReadBackWithTheirBases) {
    formats::CatWriter writer;
    formats::CatTrack base;
    base.m_ClassName = "SwayTrack";
    base.m_Values = {formats::F32(8, 0.25f), formats::CatScalar{12, 2, 0x1234}};
    // The base has to be added first, because the derived track refers to it by the index returned
    // here.
    const int baseIndex = writer.AddTrack(base);
    formats::CatTrack derived;
    derived.m_Base = baseIndex;
    // The derived track sets no class name, so its record holds just these two values. Sizes of 1
    // and 8 bytes, next to the base's 4 and 2, cover the different value widths.
    derived.m_Values = {formats::CatScalar{16, 1, 0x7F}, formats::CatScalar{20, 8, 0x0102030405060708ull}};
    const int derivedIndex = writer.AddTrack(derived);
    formats::CatNode root(formats::kCatBank, "root");
    root.Add(formats::CatNode(formats::kCatPlayable, "sway")).m_Tracks = {derivedIndex};
    const std::vector<uint8_t> image = writer.Write(root);

    std::vector<formats::CatNodeRecord> nodes;
    std::string why;
    ASSERT_TRUE(ReadSmallTreeNodes(image, nodes, why)) << why;
    ASSERT_EQ(nodes.size(), 2u);
    ASSERT_EQ(nodes[1].tracks.size(), 1u);
    formats::CatHeader h;
    ASSERT_TRUE(formats::ReadCatHeader(image.data(), image.size(), h, why));
    const uint8_t* kept = image.data() + h.firstPart;
    const uint32_t keptSize = h.total - h.firstPart;

    uint32_t chain[formats::kCatMaxBaseChain];
    uint32_t length = 0;
    uint64_t entries = 0;
    // The chain runs from the node's own track to its base and holds kept-part offsets. The array
    // has kCatMaxBaseChain places, and length tells how many of them are filled.
    ASSERT_TRUE(formats::ReadCatTrackChain(kept, keptSize, nodes[1].tracks[0], chain, length, &entries));
    ASSERT_EQ(length, 2u);
    EXPECT_EQ(chain[0], nodes[1].tracks[0]);
    EXPECT_EQ(entries, 5u);  // two values, then the base's class entry and two values

    // Expected entries in chain order, the derived track first. Its third row is only padding,
    // which the count of 2 below keeps out of the comparison.
    const struct {
        uint32_t field, size;
        uint64_t value;
    } want[2][3] = {{{16, 1, 0x7F}, {20, 8, 0x0102030405060708ull}, {0, 0, 0}},
                    {{0, 4, 0}, {8, 4, formats::FloatBits(0.25f)}, {12, 2, 0x1234}}};
    for (uint32_t k = 0; k < 2; ++k) {
        uint16_t stored = 0;
        std::vector<formats::CatTrackEntry> got;
        ASSERT_TRUE(formats::ReadCatTrackRecord(kept, keptSize, chain[k], stored,
                                                [&](const formats::CatTrackEntry& e) { got.push_back(e); }));
        // The stored base word is nonzero only in the derived record; 0 means that the chain ends
        // here.
        EXPECT_EQ(stored != 0, k == 0) << k;
        const size_t count = k == 0 ? 2 : 3;
        ASSERT_EQ(got.size(), count) << k;
        for (size_t e = 0; e < count; ++e) {
            EXPECT_EQ(got[e].field, want[k][e].field) << k << "/" << e;
            ASSERT_EQ(got[e].size, want[k][e].size) << k << "/" << e;
            // A field of 0 marks the class entry. Its size has been checked, but its value is a
            // key and not one of the numbers set above.
            if (want[k][e].field == 0) continue;  // the class key
            uint64_t value = 0;
            // Values are big-endian at their own width: the bytes 12 34 give 0x1234, and an 8-byte
            // value just fills the 64-bit result.
            for (uint32_t b = 0; b < got[e].size; ++b) value = value << 8 | kept[got[e].value + b];
            EXPECT_EQ(value, want[k][e].value) << k << "/" << e;
        }
    }

    // Cut short: the last entry's value runs past the kept part.
    uint16_t stored = 0;
    // The buffer stays whole and only the stated size shrinks, to six bytes from the record's
    // start, so the refusal has to come from the bounds check.
    EXPECT_FALSE(formats::ReadCatTrackRecord(kept, chain[0] + 6, chain[0], stored, [](const formats::CatTrackEntry&) {}));
    // A base past the kept part breaks the chain.
    std::vector<uint8_t> broken(kept, kept + keptSize);
    // The first two bytes of a record are its stored base. The copy begins at the kept part, so
    // the offsets in chain hold for it unchanged.
    broken[chain[0]] = 0xFF;
    broken[chain[0] + 1] = 0xFF;
    EXPECT_FALSE(formats::ReadCatTrackChain(broken.data(), keptSize, chain[0], chain, length));
}

namespace {

// Condition images: the writer places each class's values by its field
// list; read back field by field through the same list they come out as
// written, texts and groups as words the tables patch.
TEST(CatFile, ConditionImagesReadBackThroughTheirFieldLists) {
    using formats::CatFieldType;
    const auto& random = formats::kCatFields_ConditionWeightedRandom;
    const auto& print = formats::kCatFields_ConditionPrint;
    const auto& group = formats::kCatFields_ConditionGroupCondition;
    formats::CatWriter writer;
    const int playTime = writer.AddCondition(formats::PlayTimeCondition(0.5f, 2));
    formats::CatCondition dice;
    dice.m_ClassName = "WeightedRandom";
    // The size is derived from the field list: four 4-byte fields give 20 bytes, one word more
    // than the fields themselves take.
    dice.m_ImageSize = formats::CatImageSize(random);
    dice.m_Values = {formats::F32(random[0].offset, 0.25f), formats::F32(random[1].offset, 0.75f),
                     formats::S32(random[2].offset, 1), formats::S32(random[3].offset, -1)};
    const int diceAt = writer.AddCondition(dice);
    formats::CatCondition say;
    say.m_ClassName = "Print";
    say.m_ImageSize = formats::CatImageSize(print);
    say.m_Texts = {{print[0].offset, "ferry_bell"}};
    const int sayAt = writer.AddCondition(say);
    // This group must exist before the nested condition can name it. It becomes group 0 and the
    // four-condition group below becomes group 1.
    const int inner = writer.AddGroup({playTime});
    formats::CatCondition nested;
    nested.m_ClassName = "GroupCondition";
    nested.m_ImageSize = formats::CatImageSize(group);
    nested.m_Groups = {{group[0].offset, inner}};
    const int nestedAt = writer.AddCondition(nested);
    writer.AddGroup({playTime, diceAt, sayAt, nestedAt});
    formats::CatNode root(formats::kCatBank, "root");
    const std::vector<uint8_t> image = writer.Write(root);

    formats::CatHeader h;
    formats::CatTables tables;
    std::string why;
    ASSERT_TRUE(formats::ReadCatHeader(image.data(), image.size(), h, why)) << why;
    ASSERT_TRUE(formats::ReadCatTables(image.data(), h, tables, why)) << why;
    ASSERT_EQ(tables.groups.size(), 2u);
    // The tree is a bare root, so no node leads to the conditions. Their offsets come from the
    // second group's list, in the order in which AddGroup received them.
    const std::vector<uint32_t>& at = tables.groups[1].conditions;
    ASSERT_EQ(at.size(), 4u);
    const uint8_t* kept = image.data() + h.firstPart;
    const uint32_t keptSize = h.total - h.firstPart;

    struct Case {
        const char* what;
        uint32_t at;
        const char* className;
        std::vector<formats::CatImageField> fields;
        // Written as plain numbers instead of calling CatImageSize again, so that a wrong size in
        // the field lists would show up.
        uint32_t imageSize;
        // Expected raw words, one for each field: floats as their bit patterns, -1 as 0xFFFFFFFF.
        // It is empty for the text and group fields, whose words are checked through the tables
        // further down.
        std::vector<uint32_t> bits;
    };
    const auto& play = formats::kCatFields_ConditionActionNodePlayTime;
    const Case cases[] = {
        {"play time", at[0], "ActionNodePlayTime", {play[0], play[1]}, 12, {formats::FloatBits(0.5f), 2}},
        {"weighted random",
         at[1],
         "WeightedRandom",
         {random[0], random[1], random[2], random[3]},
         20,
         {formats::FloatBits(0.25f), formats::FloatBits(0.75f), 1, 0xFFFFFFFFu}},
        {"print", at[2], "Print", {print[0]}, 8, {}},
        {"group", at[3], "GroupCondition", {group[0]}, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t key = 0;
        ASSERT_TRUE(formats::ReadCatConditionKey(kept, keptSize, c.at, key));
        EXPECT_EQ(key, HashUCstring(c.className));
        uint32_t available = 0;
        ASSERT_TRUE(formats::CatConditionImageBytes(keptSize, c.at, c.imageSize, available));
        EXPECT_EQ(available, c.imageSize);
        // A condition's offset points at its class key, with the image directly behind it. Field
        // offsets count from the image, not from the key.
        const uint32_t imageAt = c.at + formats::kCatConditionKeySize;
        for (size_t f = 0; f < c.fields.size(); ++f) {
            formats::CatFieldValue v;
            ASSERT_TRUE(formats::ReadCatImageField(kept, keptSize, imageAt, available, c.fields[f], v));
            EXPECT_EQ(v.keptOffset, imageAt + c.fields[f].offset);
            if (f < c.bits.size()) {
                EXPECT_EQ(v.bits, c.bits[f]) << f;
            }
        }
    }
    // The text word is a fix-up site of its text, the group word a site of
    // the group.
    formats::CatFieldValue text, nestedGroup;
    // Here 4 is the size of the key before the image and 8 the image size of both classes.
    ASSERT_TRUE(formats::ReadCatImageField(kept, keptSize, at[2] + 4, 8, print[0], text));
    ASSERT_TRUE(formats::ReadCatImageField(kept, keptSize, at[3] + 4, 8, group[0], nestedGroup));
    bool textSite = false;
    for (const formats::CatFixup& f : tables.fixups) {
        // A text has one fix-up that lists the words referring to it, so the text is found by
        // looking for the field's own offset among the sites.
        if (std::find(f.sites.begin(), f.sites.end(), text.keptOffset) == f.sites.end()) continue;
        textSite = true;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept + f.keptTarget)), "ferry_bell");
    }
    EXPECT_TRUE(textSite);
    // The index AddGroup returned also selects the group in the tables read back, so the writer
    // must keep the groups in the order they were added.
    const std::vector<uint32_t>& groupSites = tables.groups[inner].sites;
    EXPECT_NE(std::find(groupSites.begin(), groupSites.end(), nestedGroup.keptOffset), groupSites.end());
}

// A condition whose key, image or field would be read past its bounds is
// refused; an open layout reads to the end of the kept part.
TEST(CatFile, ConditionImagesPastTheirBoundsAreRefused) {
    std::vector<uint8_t> kept(32, 0);
    // Asks for a block without spare capacity, so that a read past the 32 bytes leaves the
    // allocation, where a memory checker can notice it.
    kept.shrink_to_fit();
    const uint32_t size = static_cast<uint32_t>(kept.size());
    uint32_t key = 0, available = 0;
    // The key is 4 bytes long: from 28 it ends exactly at 32, from 29 it ends at 33. From
    // 0xFFFFFFFE a 32-bit sum would wrap to 2 and look valid.
    EXPECT_TRUE(formats::ReadCatConditionKey(kept.data(), size, 28, key));
    EXPECT_FALSE(formats::ReadCatConditionKey(kept.data(), size, 29, key));
    EXPECT_FALSE(formats::ReadCatConditionKey(kept.data(), size, 0xFFFFFFFEu, key));

    // Key and image must both fit: 16 + 4 + 12 = 32 does, 20 + 4 + 12 = 36 does not. From
    // 0xFFFFFFFC the 32-bit sum would wrap to 12.
    EXPECT_TRUE(formats::CatConditionImageBytes(size, 16, 12, available));
    EXPECT_EQ(available, 12u);
    EXPECT_FALSE(formats::CatConditionImageBytes(size, 20, 12, available));
    EXPECT_FALSE(formats::CatConditionImageBytes(size, 0xFFFFFFFCu, 12, available));
    EXPECT_TRUE(formats::CatConditionImageBytes(size, 20, 0, available));  // open: to the end
    // Of the 32 bytes, 20 lie before the condition and 4 are its key, which leaves 8. From 30 the
    // key alone would already end past the kept part.
    EXPECT_EQ(available, 8u);
    EXPECT_FALSE(formats::CatConditionImageBytes(size, 30, 0, available));

    using formats::CatFieldType;
    const struct {
        const char* what;
        // A field has to pass two bounds, the image's available bytes and the kept part. At offset
        // 10 of 12 a half word ends at 12 and fits, while a word ends at 14. An image at 24 that
        // claims 64 bytes passes the first bound, but its word at 8 ends at 36, past the 32 kept
        // bytes. For the huge offset a 32-bit sum would wrap to 2.
        uint32_t image, available;
        formats::CatImageField field;
        bool ok;
    } cases[] = {
        {"last word of the image", 4, 12, {8, CatFieldType::F32}, true},
        {"word past the image", 4, 12, {10, CatFieldType::S32}, false},
        {"half word at the image's end", 4, 12, {10, CatFieldType::U16}, true},
        {"byte past the image", 4, 12, {12, CatFieldType::U8}, false},
        {"image wider than the kept part", 24, 64, {8, CatFieldType::U32}, false},
        {"huge offset", 4, 0xFFFFFFFFu, {0xFFFFFFFEu, CatFieldType::U32}, false},
    };
    for (const auto& c : cases) {
        formats::CatFieldValue v;
        EXPECT_EQ(formats::ReadCatImageField(kept.data(), size, c.image, c.available, c.field, v), c.ok) << c.what;
    }
}

}  // namespace
