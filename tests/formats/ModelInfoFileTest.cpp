// Model-information members: the length word the writer puts before the
// records frames them when read back, and a word that does not fit the
// member's sectors is refused; every kind of record reads back as written,
// and a damaged member is refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/ModelInfoFile.h"
#include "support/JoinText.h"

using namespace formats;

TEST(ModelInfoMemberFormat, LengthWordFramesTheRecords) {
    // One record with an entry and the range 40 to 40, then one of an unknown kind without
    // entries, so the framing is tried over more than one record.
    ModelInfoMember m;
    m.Record(modelinfo::kObjects, {ObjectEntry(0, 40, "fence_post", "fences", 120.0f, 0, 255, {0, 0, 0})}, 40, 40)
        .Bare(FourCC("zzzz"));
    const std::vector<uint8_t> built = m.Build();
    std::vector<uint8_t> sectors = built;
    sectors.resize(2048, 0);  // a member fills its sectors
    ModelInfoRecords read;
    ASSERT_TRUE(ReadModelInfoMember(sectors.data(), sectors.size(), read));
    // The length counts the records alone, without its own four bytes or the zeros that fill the
    // sector.
    ASSERT_EQ(read.length, built.size() - 4);
    // The result points into the caller's buffer and copies nothing, so the buffer must outlive
    // it.
    EXPECT_EQ(read.data, sectors.data() + 4);
    EXPECT_EQ(std::vector<uint8_t>(read.data, read.data + read.length),
              std::vector<uint8_t>(built.begin() + 4, built.end()));

    // The word is stored high byte first. Six bytes leave room for two after the word, so 2 fits
    // and 3 doesn't. A refused length is still reported, but stays 0 when there are too few bytes
    // for the word. The top bit would turn negative in a signed comparison and seem to fit.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        uint32_t length;
    } cases[] = {
        {"no bytes", {}, false, 0},
        {"a word cut short", {0, 0, 0}, false, 0},
        {"no records", {0, 0, 0, 0}, true, 0},
        {"records filling the member", {0, 0, 0, 2, 7, 7}, true, 2},
        {"a word past the member", {0, 0, 0, 3, 7, 7}, false, 3},
        {"a word of the top bit", {0x80, 0, 0, 0, 7, 7}, false, 0x80000000u},
    };
    for (const auto& c : cases) {
        // Copied into a buffer of exactly its size, so a read past it shows.
        std::vector<uint8_t> exact(c.bytes);
        exact.shrink_to_fit();
        ModelInfoRecords r;
        EXPECT_EQ(ReadModelInfoMember(exact.data(), exact.size(), r), c.ok) << c.what;
        EXPECT_EQ(r.length, c.length) << c.what;
    }
}

namespace {

// Every entry handed on, as a line of its fields.
class EntryLog final : public ModelInfoSink {
public:
    // In the order the walk hands things on, so a comparison also checks the sequence.
    std::vector<std::string> lines;

    // One call serves plain and timed objects; the hours are printed only for the timed ones.
    void Object(const ModelInfoObject& e) override {
        Add((e.timed ? "tobj " : "objs ") + std::to_string(e.variant) + " " + std::to_string(e.index) + " " +
            e.name + " " + e.txd + " " + Num(e.draw) + " " + std::to_string(e.flags) + " " +
            std::to_string(e.chapter) + " uv " + std::to_string(e.uv[0]) + "," + std::to_string(e.uv[1]) + "," +
            std::to_string(e.uv[2]) + (e.timed ? " hours " + std::to_string(e.timeOn) + "-" + std::to_string(e.timeOff) : ""));
    }
    // Several kinds share this call, so the tag is printed to tell them apart.
    void Named(uint32_t tag, const ModelInfoNamed& e) override {
        Add(Tag(tag) + " " + std::to_string(e.index) + " " + e.name + " " + e.txd);
    }
    void Weapon(const ModelInfoWeapon& e) override {
        Add("weap " + std::to_string(e.index) + " " + e.name + " " + e.txd + " " + e.anim + " " + e.anim2 + " " +
            Num(e.value) + " " + std::to_string(e.minimum) + " " + std::to_string(e.maximum));
    }
    void Vehicle(const ModelInfoVehicle& e) override {
        Add("cars " + std::to_string(e.index) + " " + e.name + " " + e.txd + " " + e.kind + " " + e.handling + " " +
            e.display + " " + e.anim + " " + e.anim2 + " " + e.list + " " + std::to_string(e.listValue) + " " +
            std::to_string(e.extraParts) + " " + std::to_string(e.wheel) + " " + Num(e.wheelScale));
    }
    void Ped(const ModelInfoPed& e) override {
        std::string l = "peds " + std::to_string(e.index) + " " + e.name + " " + e.season + " " +
                        std::to_string(e.areaFlag) + " " + e.size + " " + e.type + " " + e.stats;
        for (const char* a : e.anim) l += std::string(" ") + a;
        Add(l + " " + std::to_string(e.uniqueness) + " " + e.tree + " " + e.tree2 + " " + e.task + " " + e.task2 +
            " " + e.pedName);
    }
    // Floats and words are printed in two groups, though the record mixes them: the stored 1 2 3
    // 4, 11 12, 5 6 7, 13 6 9 comes out as 1 to 7 and then 11 12 13 6 9.
    void Effect(const ModelInfoEffect& e) override {
        std::string l = "2dfx " + std::to_string(e.index);
        for (float v : e.pos) l += JoinText(" ", Num(v));
        for (uint32_t c : e.colour) l += JoinText(" ", std::to_string(c));
        l += std::string(" ") + e.texture1 + " " + e.texture2;
        for (float v : e.values) l += JoinText(" ", Num(v));
        for (uint32_t w : e.words) l += JoinText(" ", std::to_string(w));
        Add(l);
    }
    void PAnim(const ModelInfoPAnim& e) override {
        Add("panm " + std::to_string(e.index) + " " + e.name + " " + e.txd + " " + e.animDirectory + " " +
            e.pedAnim + " " + std::to_string(e.firstProp) + " " + std::to_string(e.secondary) + " " +
            std::to_string(e.targetable));
    }
    // Called once for each record, after its entries, and also for records that have none.
    void Range(int32_t first, int32_t last) override {
        Add("range " + std::to_string(first) + " " + std::to_string(last));
    }

private:
    void Add(const std::string& l) { lines.push_back(l); }
    static std::string Num(float v) {
        char b[32];
        // %g drops trailing zeros, so 150.0f is logged as 150 and 12.5f as 12.5.
        std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
        return b;
    }
    static std::string Tag(uint32_t tag) {
        // The first letter sits in the highest byte, which is the order FourCC and the file use.
        return {char(tag >> 24), char(tag >> 16 & 0xFF), char(tag >> 8 & 0xFF), char(tag & 0xFF)};
    }
};

// The number of models the walk is told of, so the good indexes are 0 to 12199.
constexpr int32_t kMiModels = 12200;

// The records of a member as built, without the length word, in a buffer
// of exactly their size so that a read past them shows.
std::vector<uint8_t> RecordsOf(const ModelInfoMember& m) {
    const std::vector<uint8_t> built = m.Build();
    // With the length word gone, fault offsets count from the first record's tag.
    std::vector<uint8_t> records(built.begin() + 4, built.end());
    records.shrink_to_fit();
    return records;
}

bool WalkInto(const std::vector<uint8_t>& records, EntryLog& log, ModelInfoFault& fault) {
    // The log doubles as the sink, so whatever the walk hands on before a refusal would show up in
    // it.
    return WalkModelInfoRecords(records.data(), static_cast<uint32_t>(records.size()), kMiModels, log, fault);
}

// The fields go in stored order. Those written by skip() are passed over by the reader and don't
// show in the log.
Fields EffectFields(int32_t index) {
    Fields fx;
    fx.s32(index).f32(1).f32(2).f32(3).u32(255).u32(128).u32(0).u32(7).skip().str("glow").str("shadow_disc");
    fx.f32(1).f32(2).f32(3).f32(4).u32(11).u32(12).f32(5).f32(6).f32(7).skip().u32(13).u32(6).u32(9);
    return fx;
}

// One record of each kind, in the order a sample image would hold them;
// the first `records` of them.
constexpr size_t kEveryKindRecords = 14;
ModelInfoMember EveryKind(size_t records = kEveryKindRecords) {
    const int32_t uv[3] = {1, -2, 3};
    ModelInfoMember m;
    // The counter lives in the lambda, so each call takes the next number and writes only while it
    // is below the limit. A new kind needs kEveryKindRecords raised too, or the default member
    // leaves it out.
    auto add = [&, n = size_t{0}](auto&& write) mutable {
        if (n++ < records) write();
    };
    // This record hands on no entry, only a range of -1 -1.
    add([&] { m.Path(); });
    add([&] {
        // The log gives numbers in decimal: flags 0x41 appear as 65 and 0x1F05 as 7941. The 9,9,9
        // given to variant 1 never comes back, as the expected lines below show.
        m.Record(modelinfo::kObjects,
                 {ObjectEntry(0, 700, "gatepost", "yard", 150.0f, 0x41, 0x1F05, uv),
                  ObjectEntry(1, 701, "gatepost_lod", "yard", 80.0f, 0, 255, {9, 9, 9}),
                  ObjectEntry(4, 702, "hedge_long_row", "hedges", 2.5f, 0x100, 3, {4, 5, 6}),
                  ObjectEntry(5, 703, "hedge_lod", "hedges", 1.0f, 0, 255, {0, 0, 0})},
                 700, 703);
    });
    add([&] {
        // Variant 3 is odd and first in its record, so its uv reads back as zeros. The hours may
        // run over midnight; 20 to 6 is kept as it is.
        m.Record(modelinfo::kTimeObjects, {TimeObjectEntry(3, 704, "porchlamp", "lamps", 60.0f, 2, 255, uv, 20, 6)});
    });
    // The minimum is signed and must come back as -3.
    add([&] { m.Record(modelinfo::kWeapons, {WeaponEntry(300, "peashooter", "arms", 12.5f, -3, 200)}); });
    add([&] { m.Record(modelinfo::kCash, {NamedEntry(310, "coinpile", "loot")}); });
    add([&] { m.Record(modelinfo::kSecondary, {NamedEntry(311, "brokenvase", "loot")}); });
    add([&] {
        // Texts end in a zero byte and fill whole four-byte words, so abcd needs 5 bytes and takes
        // 8.
        m.Record(modelinfo::kItems, {NamedEntry(400, "ticketstub", "items"), NamedEntry(401, "abcd", "txd1")});
    });
    add([&] { m.Record(modelinfo::kAccessories, {NamedEntry(410, "wool_cap", "hats")}); });
    add([&] { m.Record(modelinfo::kClothes, {NamedEntry(800, "plaid_shirt", "tops")}); });
    add([&] { m.Record(modelinfo::kVehicles, {VehicleEntry(500, "pedalbike", "bike", 7, 0.5f)}); });
    add([&] { m.Record(modelinfo::kPeds, {PedEntry(600, "Gardener")}); });
    add([&] { m.Record(modelinfo::kEffects, {EffectFields(700)}); });
    add([&] {
        m.Record(modelinfo::kPropAnims, {PAnimEntry(900, "swingdoor", "doors", "Door/Swing", "null", 1, 4, 0)}, 900,
                 900);
    });
    // A tag the walk has no entry layout for. It is accepted, and only its range is handed on.
    add([&] { m.Bare(FourCC("zzzz"), 5, 6); });
    return m;
}

}  // namespace

TEST(ModelInfoMemberFormat, EveryKindReadsBackAsWritten) {
    EntryLog log;
    ModelInfoFault fault;
    ASSERT_TRUE(WalkInto(RecordsOf(EveryKind()), log, fault)) << fault.what << " at " << fault.at;
    const std::vector<std::string> expected = {
        "range -1 -1",
        "objs 0 700 gatepost yard 150 65 7941 uv 1,-2,3",
        // An odd variant has no uv words: it takes the last even entry's.
        "objs 1 701 gatepost_lod yard 80 0 255 uv 1,-2,3",
        "objs 4 702 hedge_long_row hedges 2.5 256 3 uv 4,5,6",
        "objs 5 703 hedge_lod hedges 1 0 255 uv 4,5,6",
        "range 700 703",
        // ... and not across records.
        "tobj 3 704 porchlamp lamps 60 2 255 uv 0,0,0 hours 20-6",
        "range -1 -1",
        "weap 300 peashooter arms anim anim2 12.5 -3 200",
        "range -1 -1",
        "cash 310 coinpile loot",
        "range -1 -1",
        "scnd 311 brokenvase loot",
        "range -1 -1",
        "item 400 ticketstub items",
        "item 401 abcd txd1",  // four characters take two words
        "range -1 -1",
        "accs 410 wool_cap hats",
        "range -1 -1",
        "clth 800 plaid_shirt tops",
        "range -1 -1",
        "cars 500 pedalbike pedalbike bike handling Display Name anim anim2 list 3 43981 7 0.5",
        "range -1 -1",
        "peds 600 Gardener Gardener_s 1 MEDIUM STUDENT STAT_A Anim1 Anim2 Anim3 Anim4 65538 Tree Tree2 Task "
        "Task2 Ped Gardener",
        "range -1 -1",
        "2dfx 700 1 2 3 255 128 0 7 glow shadow_disc 1 2 3 4 5 6 7 11 12 13 6 9",
        "range -1 -1",
        "panm 900 swingdoor doors Door/Swing null 1 4 0",
        "range 900 900",
        "range 5 6",  // a kind with no entries
    };
    // Compares the whole log, so a missing, extra or misplaced line fails as well as a wrong
    // field.
    EXPECT_EQ(log.lines, expected);
}

// Whatever is wrong with a member, nothing of it is handed on, and the
// fault names what and where.
TEST(ModelInfoMemberFormat, DamagedMembersAreRefusedWhole) {
    // Every cut of the member: accepted only where a record ends.
    const std::vector<uint8_t> good = RecordsOf(EveryKind());
    std::vector<size_t> ends;
    // Building the member with 0 to 14 records gives the size at each record's end. The first is
    // 0, because a member without records is valid.
    for (size_t k = 0; k <= kEveryKindRecords; ++k) ends.push_back(RecordsOf(EveryKind(k)).size());
    // Guards the table: if it stopped short of the full member, the cuts below would be judged by
    // the wrong ends.
    ASSERT_EQ(ends.back(), good.size());
    for (size_t cut = 0; cut < good.size(); ++cut) {
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
        part.shrink_to_fit();
        EntryLog log;
        ModelInfoFault fault;
        const bool read = WalkInto(part, log, fault);
        // A cut exactly between two records leaves a shorter but whole member, which can't be told
        // from a complete one and must be accepted.
        const bool atEnd = std::find(ends.begin(), ends.end(), cut) != ends.end();
        EXPECT_EQ(read, atEnd) << "cut at " << cut;
        if (!read) {
            // Even a cut in the last record must leave the log empty, so the walk has to check
            // everything before it hands on the first entry.
            EXPECT_TRUE(log.lines.empty()) << "cut at " << cut;
            EXPECT_NE(fault.what, nullptr) << "cut at " << cut;
            // The offset may equal the cut, where the next byte would have been, but never lies
            // beyond it.
            EXPECT_LE(fault.at, cut) << "cut at " << cut;
        }
    }

    // Puts a good item record in front, so each case also shows that a sound record isn't handed
    // on when a later one fails.
    auto record = [](uint32_t tag, const std::vector<Fields>& entries) {
        ModelInfoMember m;
        m.Record(modelinfo::kItems, {NamedEntry(1, "first", "t")});  // a good record before
        m.Record(tag, entries);
        return RecordsOf(m);
    };
    // Writes raw words as an entry, for contents the entry helpers can't make.
    auto words = [](std::initializer_list<uint32_t> ws) {
        Fields f;
        for (uint32_t w : ws) f.u32(w);
        return f;
    };
    const int32_t noUv[3] = {0, 0, 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> records;
        std::string fault;
    };
    // Each length case is one character over its limit. In the endless text neither the letters
    // nor the range after them, -1 -1 and so all 0xFF, holds a zero byte. A ped read as an object
    // gives 2 as its variant, which passes, and the letters Gard as its index, which is far too
    // big. A weapon needs more bytes than a named entry leaves, so there even a count of 1 is too
    // large.
    std::vector<Case> cases = {
        {"object variant 6", record(modelinfo::kObjects, {ObjectEntry(6, 2, "post", "t", 1, 0, 255, noUv)}),
         "object variant outside 0-5"},
        {"model index at the count", record(modelinfo::kObjects, {ObjectEntry(0, kMiModels, "post", "t", 1, 0, 255, noUv)}),
         "model index out of range"},
        {"negative model index", record(modelinfo::kWeapons, {WeaponEntry(-1, "sling", "t", 1, 0, 1)}),
         "model index out of range"},
        {"object name over 79", record(modelinfo::kObjects, {ObjectEntry(0, 2, std::string(80, 'n'), "t", 1, 0, 255, noUv)}),
         "string too long"},
        {"dictionary over 67", record(modelinfo::kSecondary, {NamedEntry(2, "vase", std::string(68, 't'))}),
         "string too long"},
        {"vehicle kind over 11", record(modelinfo::kVehicles, {VehicleEntry(2, "cart", "pushcart_big", 0, 1)}),
         "string too long"},
        {"ped name over 27", record(modelinfo::kPeds, {PedEntry(2, std::string(28, 'p'))}), "string too long"},
        {"a text that never ends", record(modelinfo::kSecondary, {words({2, 0x61626364, 0x65666768})}),
         "string runs past the end"},
        // A record of one kind stored under another's tag.
        {"a ped under the object tag", record(modelinfo::kObjects, {PedEntry(2, "Gardener")}),
         "model index out of range"},
        {"an object under the ped tag", record(modelinfo::kPeds, {ObjectEntry(0, 2, "post", "t", 1, 0, 255, noUv)}),
         "string runs past the end"},
        {"a named entry under the weapon tag", record(modelinfo::kWeapons, {NamedEntry(2, "vase", "t")}),
         "entry count too large"},
    };
    // A count no member could hold, for each kind with entries.
    for (uint32_t tag : {modelinfo::kObjects, modelinfo::kTimeObjects, modelinfo::kWeapons, modelinfo::kCash,
                         modelinfo::kSecondary, modelinfo::kItems, modelinfo::kAccessories, modelinfo::kClothes,
                         modelinfo::kVehicles, modelinfo::kPeds, modelinfo::kEffects, modelinfo::kPropAnims}) {
        // Without entries the record ends in its count and the two range words, so the count is
        // the four bytes that start 12 from the end.
        std::vector<uint8_t> huge = record(tag, {});
        // Makes the count 0xFFFFFFFF. Multiplied by an entry size in 32 bits it would wrap, so it
        // has to be weighed against the bytes left without overflowing.
        for (size_t i = huge.size() - 12; i < huge.size() - 8; ++i) huge[i] = 0xFF;
        cases.push_back({"a huge count", huge, "entry count too large"});
    }
    {
        std::vector<uint8_t> tail = record(modelinfo::kItems, {});
        // Two bytes of a four-byte tag: too few to start a record, yet not to be ignored as
        // padding.
        tail.push_back('o');
        tail.push_back('b');
        cases.push_back({"half a tag after the records", tail, "record tag cut short"});
        std::vector<uint8_t> range = record(modelinfo::kItems, {});
        // Takes half of the last range word, leaving the tag and count whole.
        range.resize(range.size() - 2);
        cases.push_back({"a range cut short", range, "record cut short"});
    }
    for (Case& c : cases) {
        // Drops spare capacity, so a memory checker can see a read past the end. This is why the
        // loop takes its cases by non-const reference.
        c.records.shrink_to_fit();
        EntryLog log;
        ModelInfoFault fault;
        EXPECT_FALSE(WalkInto(c.records, log, fault)) << c.what;
        EXPECT_TRUE(log.lines.empty()) << c.what;
        // The null test comes first because a std::string can't be built from a null pointer; a
        // missing fault then compares as empty text and fails.
        EXPECT_EQ(fault.what != nullptr ? std::string(fault.what) : "", c.fault) << c.what;
        EXPECT_GT(fault.at, 24u) << c.what;  // past the good record before it
        // The end itself is allowed, since a record cut short can be noticed exactly there.
        EXPECT_LE(fault.at, c.records.size()) << c.what;
    }
}
