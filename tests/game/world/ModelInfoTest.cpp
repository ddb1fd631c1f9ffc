/*
 * Builds binary model-description members in memory, passes them to
 * CFileLoader::LoadBinObjectTypes and checks what arrives in the model registry, the texture
 * dictionary slots, the streaming blocks and the MI_ index variables. Records are put together
 * from ready-made entries, or word by word through Fields where a test needs a layout the entry
 * helpers would not write. All of those results live in global state, so every test has to begin
 * from an initialised registry: the fixture sees to that, and the tests without it call
 * CModelInfo::Initialise themselves. A few tests skip the loader and call the flag, range and
 * registry functions directly.
 */
#include <gtest/gtest.h>

#include "support/CacheDisc.h"
#include "base/Hash.h"
#include "formats/ModelInfoFile.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/collision/ColModel.h"
#include "game/world/FileLoader.h"
#include "game/core/ModelIndices.h"
#include "game/world/TempColModels.h"

namespace {

using formats::Fields;
using formats::ModelInfoMember;

// Runs each test between two resets, so neither the models nor the MI_ indices of one test can
// satisfy or spoil the checks of another.
class ModelInfoRecords : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Loading writes to all four of these stores, so they are reset together. Clearing only the
    // models would leave dictionary slots, named indices and streaming blocks of the last test
    // behind.
    static void Reset() {
        CModelInfo::Initialise();
        CTxdStore::Initialise();
        InitModelIndices();
        CStreaming::ResetIndex();
    }
    // The built image begins with four bytes that the loader does not take: its data starts at the
    // first record's tag. Both the pointer and the size therefore move by 4. The result is the
    // loader's own verdict on the whole member.
    static bool Load(const ModelInfoMember& m) {
        std::vector<uint8_t> member = m.Build();
        return CFileLoader::LoadBinObjectTypes(member.data() + 4, static_cast<uint32_t>(member.size() - 4),
                                               "test.IMG");
    }
};

constexpr int32_t kUv[3] = {1, -2, 3};
constexpr int32_t kNoUv[3] = {0, 0, 0};

int TxdSlotOf(const char* name) { return CTxdStore::FindTxdSlot(name, false); }

// Covers the step from table row to simple or time model: dictionary, distance, chapter mask,
// flags and uv steps. The rows of variant 1 and 5 are given zero uv values on purpose, so any
// steps found on model 640 must come from the row before it.
TEST_F(ModelInfoRecords, ObjectsTakeTheirSettingsAndOddVariantsInheritUv) {
    ModelInfoMember m;
    m.Path(-1, -1);
    m.Record(formats::modelinfo::kObjects,
             {formats::ObjectEntry(0, 700, "dart", "weapons", 150.0f, 0x1 | 0x8 | 0x100 | 0x40000, 0x1F05, kUv),
              formats::ObjectEntry(1, 640, "nogo_Wall", "walls", 80.0f, 0, 255, kNoUv),
              formats::ObjectEntry(5, 641, "NoGo_Wall", "walls", 80.0f, 0, 255, kNoUv),
              formats::ObjectEntry(4, 1744, "WALKABLE_x", "w", 1.0f, 0, 255, kNoUv)},
             100, 103);
    // This row has an odd variant but is the first of its record, so there is nothing to inherit.
    // The kUv passed here must not show up in the model either.
    m.Record(formats::modelinfo::kTimeObjects, {formats::TimeObjectEntry(3, 1745, "Lamp", "lamps", 60.0f, 0x2, 255, kUv, 20, 6)});
    ASSERT_TRUE(Load(m));

    CSimpleModelInfo* dart = CModelInfo::GetSimpleModelInfo(700);
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->m_type, MODELINFO_SIMPLE);
    EXPECT_NE(dart->m_txdSlot, -1);
    EXPECT_EQ(dart->m_txdSlot, TxdSlotOf("weapons"));
    EXPECT_EQ(dart->m_lodDistance, 150.0f);
    // Only the low byte of the table value is kept: 0x1F05 becomes 0x05.
    EXPECT_EQ(dart->m_chapterMask, 0x05);
    // Table flag 0x1 gives 0x4, 0x8 gives 0x40 and 0x80, 0x100 gives 0x1000 and 0x40000 gives
    // 0x4000000. The remaining 0x100 comes from the index, not from the table.
    EXPECT_EQ(dart->m_flags, 0x4u | 0x40u | 0x80u | 0x1000u | 0x4000000u | 0x100u);  // 700 is unique
    EXPECT_EQ(MI_DART, 700);                     // the first "dart" row only
    // A row in an object record does not fill the weapon index, even when the name would fit.
    EXPECT_EQ(MI_WEAPON_DART, -1);

    CSimpleModelInfo* nogo = CModelInfo::GetSimpleModelInfo(640);
    EXPECT_EQ(nogo->m_flags, 0x1000000u);  // nogo, and 640 is not unique
    EXPECT_EQ(nogo->m_uvStep[0], 1);       // from the variant-0 entry before it
    EXPECT_EQ(nogo->m_uvStep[1], -2);
    CSimpleModelInfo* mixed = CModelInfo::GetSimpleModelInfo(641);
    EXPECT_EQ(mixed->m_flags, 0x100u);  // mixed-case prefix: no nogo bit; 641 is unique
    // The WALKABLE_ prefix sets the same 0x1000000 bit as nogo, and 0x100 is added because 1744 is
    // a unique index.
    EXPECT_EQ(CModelInfo::GetSimpleModelInfo(1744)->m_flags, 0x1000100u);

    // Must hold before the cast below, which does no check of its own.
    ASSERT_EQ(CModelInfo::GetModelInfo(1745)->m_type, MODELINFO_TIME);
    auto* lamp = static_cast<CTimeModelInfo*>(CModelInfo::GetModelInfo(1745));
    EXPECT_EQ(lamp->m_timeOn, 20);
    EXPECT_EQ(lamp->m_timeOff, 6);
    EXPECT_EQ(lamp->m_otherTimeModel, -1);
    EXPECT_EQ(lamp->m_uvPeriod, 0);  // uv values do not carry over between records
    // Table flag 0x2 gives 0x20. Index 1745 is not unique, so 0x100 stays off.
    EXPECT_EQ(lamp->m_flags, 0x20u);
    // Only the object record was given a block range. Both ends count, so 100 to 103 makes four
    // blocks, and the time record adds no entry.
    ASSERT_EQ(CStreaming::ms_StreamingInfoBlocksCount, 1u);
    EXPECT_EQ(CStreaming::ms_StreamingInfoBlocks[0].first, 100);
    EXPECT_EQ(CStreaming::ms_StreamingInfoBlocks[0].count, 4);
}

TEST(ModelInfoFlags, EachTableFlagSetsItsModelFlag) {
    // Pairs of table flag and expected model bits. One flag may set two bits, as 0x8 does, and a 0
    // marks flags that must have no effect; the last row tests the top 13 bits at once.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x1, 0x4},          {0x2, 0x20},         {0x4, 0x40},         {0x8, 0x40 | 0x80}, {0x10, 0x40000},
        {0x20, 0},           {0x40, 0x400},       {0x80, 0x800},       {0x100, 0x1000},    {0x200, 0x2000},
        {0x400, 0x4000},     {0x800, 0},          {0x1000, 0x10000},   {0x2000, 0x20000},  {0x4000, 0x80000},
        {0x8000, 0},         {0x10000, 0x200000}, {0x20000, 0x2000000}, {0x40000, 0x4000000},
        {0xFFF80000u, 0},
    };
    CModelInfo::Initialise();
    CSimpleModelInfo* mi = CModelInfo::AddSimpleModel(1, "flagpole");
    ASSERT_NE(mi, nullptr);
    for (auto [flags, model] : cases) {
        // Set again for every case, because the call clears 0x100. Without this, only the first
        // case would show the clearing.
        mi->m_flags = 0x100u | 0x400000u;
        SetModelInfoFlags(mi, flags);
        // The unique bit is cleared; bits no table flag sets stay.
        EXPECT_EQ(mi->m_flags, model | 0x400000u) << std::hex << flags;
    }
    // A flag turned off by the table clears the bit it set before.
    SetModelInfoFlags(mi, 0x40000);
    SetModelInfoFlags(mi, 0);
    EXPECT_EQ(mi->m_flags & 0x4000000u, 0u);
}

// Most cases sit in pairs on either side of a range edge, such as 640 and 641 or 11999 and 12000,
// so a bound that is off by one fails here. No model is loaded: the answer depends on the index
// alone.
TEST_F(ModelInfoRecords, UniqueRanges) {
    const std::pair<int, bool> cases[] = {{640, false}, {641, true},    {1744, true},  {1745, false},
                                          {1776, true}, {1815, true},   {1816, false}, {3564, false},
                                          {3565, true}, {9139, true},   {9140, false}, {9200, false},
                                          {9201, true}, {9600, true},   {10295, false}, {10296, true},
                                          {10449, true}, {10450, false}, {10621, true}, {10840, true},
                                          {10900, false}, {10901, true}, {11999, true}, {12000, false}};
    for (auto [index, unique] : cases) EXPECT_EQ(IsModelUnique(index), unique) << index;
}

// Loads one record of each of several kinds and checks the first and last indices they leave
// behind, which the IsBikeModel, IsVehicleModel and IsPedModel answers should agree with.
TEST_F(ModelInfoRecords, KindsAndTheirRanges) {
    ModelInfoMember m;
    m.Record(formats::modelinfo::kWeapons, {formats::WeaponEntry(300, "slingshot", "w", 12.5f, -3, 200)});
    m.Record(formats::modelinfo::kItems, {formats::NamedEntry(400, "ticket", "items"), formats::NamedEntry(401, "x", "items")});
    m.Record(formats::modelinfo::kVehicles, {formats::VehicleEntry(500, "bmxrace", "bike", 7, 0.5f),
                      formats::VehicleEntry(501, "taxicab", "car", 0x12345, 0.75f),
                      formats::VehicleEntry(502, "boat", "boat", 1, 1.0f)});
    m.Record(formats::modelinfo::kPeds, {formats::PedEntry(600, "Student"), formats::PedEntry(601, "spfirst"),
                      formats::PedEntry(602, "Boss")});
    m.Record(formats::modelinfo::kClothes, {formats::NamedEntry(800, "shirt", "c"), formats::NamedEntry(790, "hat", "c")});
    // A tag that belongs to none of the records above. The load must still succeed with it at the
    // end of the member.
    m.Bare(formats::FourCC("zzzz"));
    ASSERT_TRUE(Load(m));
    EXPECT_EQ(MI_WEAPON_SLINGSHOT, 300);
    EXPECT_EQ(MI_FIRSTWEAPON, 300);
    CWeaponModelInfo* sling = CModelInfo::GetWeaponModelInfo(300);
    ASSERT_NE(sling, nullptr);
    EXPECT_EQ(sling->m_min, -3);
    // The value is held in a signed byte, so 200 reads back as 200 - 256 = -56.
    EXPECT_EQ(sling->m_max, static_cast<int8_t>(200));
    EXPECT_EQ(sling->m_weaponValue, 12.5f);
    // The lookup goes by a hash that ignores case, so "SlingShot" finds the row written as
    // "slingshot".
    EXPECT_EQ(CModelInfo::FindWeapon(HashUCstring("SlingShot")), 300);
    EXPECT_EQ(MI_ITEM_TICKET, 400);
    EXPECT_EQ(MI_FIRSTOBJECT, 400);
    EXPECT_EQ(MI_LASTOBJECT, 401);
    EXPECT_EQ(CModelInfo::GetSimpleModelInfo(400)->m_flags, 0x400000u);
    EXPECT_EQ(MI_FIRSTBIKE, 500);
    EXPECT_EQ(MI_LASTBIKE, 500);
    // The car range takes in every vehicle row, the bike at 500 and the boat at 502 included,
    // while the bike range holds only 500. An index inside the car range is thus not proof of a
    // car.
    EXPECT_EQ(MI_FIRSTCAR, 500);
    EXPECT_EQ(MI_LASTCAR, 502);
    // The wheel model keeps the low 16 bits: 0x12345 becomes 0x2345.
    EXPECT_EQ(CModelInfo::GetVehicleModelInfo(501)->m_wheelModel, 0x2345);
    EXPECT_EQ(CModelInfo::GetVehicleModelInfo(501)->m_wheelScale, 0.75f);
    EXPECT_EQ(CModelInfo::GetVehicleModelInfo(500)->m_vehicleClass, 1);
    // The same table field is used by vehicle type. The bike's 7 is stored as this float, the
    // car's value becomes the wheel model, and the boat's 1 reaches no wheel model at all, which
    // stays -1.
    EXPECT_EQ(CModelInfo::GetVehicleModelInfo(500)->m_bikeValue, 7.0f);
    EXPECT_EQ(CModelInfo::GetVehicleModelInfo(500)->m_wheelModel, -1);
    EXPECT_EQ(CModelInfo::GetVehicleModelInfo(502)->m_wheelModel, -1);
    EXPECT_EQ(CModelInfo::GetVehicleModelInfo(502)->m_vehicleClass, -1);
    EXPECT_TRUE(CModelInfo::IsBikeModel(500));
    EXPECT_FALSE(CModelInfo::IsBikeModel(501));
    EXPECT_TRUE(CModelInfo::IsVehicleModel(502));
    EXPECT_FALSE(CModelInfo::IsVehicleModel(600));
    EXPECT_EQ(MI_TAXICAB, 501);
    // The row named "spfirst" starts the special characters. It and the rows after it are marked
    // special and do not move MI_LASTPED, which stays at 600.
    EXPECT_EQ(MI_FIRSTSPECIALCHAR, 601);
    EXPECT_EQ(MI_FIRSTPED, 600);
    EXPECT_EQ(MI_LASTPED, 600);
    EXPECT_FALSE(CModelInfo::GetPedModelInfo(600)->m_bSpecial);
    EXPECT_TRUE(CModelInfo::GetPedModelInfo(601)->m_bSpecial);
    EXPECT_TRUE(CModelInfo::GetPedModelInfo(602)->m_bSpecial);
    // A ped row carries no dictionary name here; the slot is found under the ped's own name.
    EXPECT_EQ(CModelInfo::GetModelInfo(602)->m_txdSlot, TxdSlotOf("Boss"));
    EXPECT_EQ(CModelInfo::GetPedModelInfo(602)->m_uniqueness, 2);
    EXPECT_EQ(CModelInfo::GetPedModelInfo(602)->m_uniquenessLoaded, 2);
    EXPECT_TRUE(CModelInfo::IsPedModel(600));
    EXPECT_FALSE(CModelInfo::IsPedModel(601));  // past the last ordinary ped
    // Every ped description shares the standing ped body, not owned.
    EXPECT_EQ(CModelInfo::GetModelInfo(600)->GetColModel(), &CTempColModels::ms_colModelPed1);
    EXPECT_FALSE(CModelInfo::GetModelInfo(600)->m_bOwnsColModel);
    // The first index is the one loaded first, not the smallest: 790 comes later and leaves it at
    // 800.
    EXPECT_EQ(MI_FIRSTCLOTHING, 800);
    EXPECT_EQ(MI_LASTCLOTHING, 800);  // only a greater index moves the last
}

TEST_F(ModelInfoRecords, EffectsAttachToTheirModel) {
    ModelInfoMember m;
    m.Record(formats::modelinfo::kObjects, {formats::ObjectEntry(0, 50, "street_lamp", "t", 1.0f, 0, 255, kNoUv)});
    Fields fx;
    // Fields must be written in exactly this order: model index, position, colour and so on, with
    // skip() for words the test sets no value for. The object record stands before this one, so
    // model 50 exists when the effect refers to it.
    fx.s32(50).f32(1).f32(2).f32(3).u32(255).u32(128).u32(0).u32(7).skip().str("corona").str("shad");
    fx.f32(1).f32(2).f32(3).f32(4).u32(11).u32(12).f32(5).f32(6).f32(7).skip().u32(13).u32(0x6).u32(9);
    m.Record(formats::modelinfo::kEffects, {fx});
    ASSERT_TRUE(Load(m));
    CBaseModelInfo* lamp = CModelInfo::GetModelInfo(50);
    ASSERT_NE(lamp->GetFirst2dEffect(), nullptr);
    const C2dEffect& e = *lamp->GetFirst2dEffect();
    EXPECT_EQ(e.Next(), nullptr);
    EXPECT_EQ(e.m_pos.z, 3.0f);
    EXPECT_EQ(e.m_colour[1], 128);
    EXPECT_EQ(e.m_pTexture1, nullptr);  // no "particle" dictionary here
    // The seventh float of the row lands at index 6, although integer words stand between the
    // fourth and the fifth.
    EXPECT_EQ(e.m_lightValues[6], 7.0f);
    // The bytes are not in row order: 11, 12 and 13 end up at places 3, 1 and 2. The 0x6 of the
    // row is stored as 0x4.
    const uint8_t bytes[5] = {1, 12, 13, 11, 0x4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(e.m_lightBytes[i], bytes[i]) << i;
    EXPECT_EQ(MI_STREETLAMP1, 50);
    EXPECT_TRUE(IsMILight(50));
}

TEST_F(ModelInfoRecords, FourCharacterStringTakesTwoWords) {
    ModelInfoMember m;
    Fields f;
    f.s32(10).str("abcd").str("txd1");
    // Four letters fill a word and leave no room for the NUL, so another word follows. Each string
    // takes 8 bytes, after 4 for the index.
    EXPECT_EQ(f.bytes().size(), 4u + 8u + 8u);
    m.Record(formats::modelinfo::kSecondary, {f});
    ASSERT_TRUE(Load(m));
    EXPECT_TRUE(CModelInfo::GetModelInfo(10)->IsModelName("abcd"));
}

// String fields: text to the first NUL, field to the first word whose
// fourth byte is NUL, text length limited (names 79, texture names 67).
TEST_F(ModelInfoRecords, StringFieldsEndAtTheirWordAndKeepTheirLimits) {
    // The NUL-padded words of a text.
    auto words = [](const std::string& text) {
        // Adds one to four NULs, so the last word always ends in one, and packs the bytes with the
        // first letter highest. "abc" becomes 0x61626300, while a text of four letters gets a
        // whole word of zeros after it.
        std::vector<uint32_t> w;
        std::string padded = text + std::string(4 - text.size() % 4, '\0');
        for (size_t i = 0; i < padded.size(); i += 4) {
            w.push_back((uint32_t(uint8_t(padded[i])) << 24) | (uint32_t(uint8_t(padded[i + 1])) << 16) |
                        (uint32_t(uint8_t(padded[i + 2])) << 8) | uint32_t(uint8_t(padded[i + 3])));
        }
        return w;
    };
    auto join = [](std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::vector<uint32_t> name, txd;
        bool loads;
        std::string nameText, txdText;
    };
    // In "NUL before the last byte", 0x61620063 reads a, b, NUL, c: the text is "ab", but the
    // fourth byte is not NUL, so the field goes on through 0x64656600. In "NUL only after the
    // limit", twenty full words give 80 letters before any NUL, one more than a name may have.
    const Case cases[] = {
        {"one word", words("abc"), words("t"), true, "abc", "t"},
        {"ends in the second word", words("abcdefg"), words("tx"), true, "abcdefg", "tx"},
        {"ends in the third word", words("Prop1234"), words("campus"), true, "Prop1234", "campus"},
        {"longer names", words(std::string(30, 'q')), words(std::string(21, 'r')), true, std::string(30, 'q'),
         std::string(21, 'r')},
        {"name at its limit", words(std::string(79, 'n')), words("t"), true, std::string(79, 'n'), "t"},
        {"name over its limit", words(std::string(80, 'n')), words("t"), false, "", ""},
        {"texture name at its limit", words("a"), words(std::string(67, 't')), true, "a", std::string(67, 't')},
        {"texture name over its limit", words("a"), words(std::string(68, 't')), false, "", ""},
        // A NUL inside a word ends the text but not the field.
        {"NUL before the last byte", {0x61620063, 0x64656600}, words("t"), true, "ab", "t"},
        {"a 1 after the NUL", {0x61000001, 0x78797A00}, words("t"), true, "a", "t"},
        {"a long field after a short text",
         join(join({0x61620063}, std::vector<uint32_t>(30, 0x78787878)), {0x78787800}), words("t"), true,
         "ab", "t"},
        {"NUL only after the limit", join(std::vector<uint32_t>(20, 0x6E6E6E6E), {0x6E006E00}), words("t"),
         false, "", ""},
    };
    // Object texts are measured by the quick scan where it settles them,
    // other entries' word by word.
    for (const bool object : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (object ? " (object)" : " (plain)");
            // Empties the registry for each case, since indices 10 and 11 are used every time and
            // a refused case must find no model 10 left from the one before.
            CModelInfo::Initialise();
            Fields f;
            if (object) f.u32(1);  // variant 1: no extra distances, no uv settings
            f.s32(10);
            // The words go in raw, since some cases hold bytes after the NUL that an ordinary text
            // would not produce.
            for (uint32_t w : c.name) f.u32(w);
            for (uint32_t w : c.txd) f.u32(w);
            ModelInfoMember m;
            if (object) {
                // The 50 stands right behind the strings and one further word. Reading it back as
                // the distance shows that both fields ended at the right word.
                f.u32(0).f32(50.0f).u32(0).u32(0).u32(0).u32(0).u32(255);
                m.Record(formats::modelinfo::kObjects, {f, formats::ObjectEntry(1, 11, "after", "t", 1, 0, 255, kNoUv)});
            } else {
                m.Record(formats::modelinfo::kSecondary, {f, formats::NamedEntry(11, "after", "t")});
            }
            EXPECT_EQ(Load(m), c.loads) << what;
            CBaseModelInfo* mi = CModelInfo::GetModelInfo(10);
            if (!c.loads) {
                EXPECT_EQ(mi, nullptr) << what;
                // A refused member leaves no model to look at, so the checks below would have
                // nothing to read.
                continue;
            }
            ASSERT_NE(mi, nullptr) << what;
            EXPECT_EQ(mi->m_txdSlot, TxdSlotOf(c.txdText.c_str())) << what;
            EXPECT_EQ(mi->m_nameHash, HashUCstring(c.nameText.c_str())) << what;
            if (object) {
                EXPECT_EQ(static_cast<CSimpleModelInfo*>(mi)->m_lodDistance, 50.0f) << what;
            }
            ASSERT_NE(CModelInfo::GetModelInfo(11), nullptr) << what;  // the next entry lines up
            EXPECT_TRUE(CModelInfo::GetModelInfo(11)->IsModelName("after")) << what;
        }
    }
}

// Every member here opens with a valid row for model 20 and has its fault later on. The registry
// is not reset inside the loop, so a single row applied from any of them would show.
TEST_F(ModelInfoRecords, MalformedMembersAreRefusedWhole) {
    auto objs = [](uint32_t variant, int32_t index, const std::string& name) {
        ModelInfoMember m;
        m.Record(formats::modelinfo::kObjects, {formats::ObjectEntry(0, 20, "first", "t", 1, 0, 255, kNoUv),
                          formats::ObjectEntry(variant, index, name, "t", 1, 0, 255, kNoUv)});
        return m.Build();
    };
    std::vector<std::vector<uint8_t>> members = {
        objs(6, 21, "ok"),                      // variant outside 0-5
        objs(0, 12200, "ok"),                   // model index out of range
        objs(0, -5, "ok"),
        objs(0, 21, std::string(80, 'n')),      // name longer than its field
    };
    std::vector<uint8_t> good = objs(0, 21, "ok");
    // Leaves one byte of the last word, so the end falls inside a field and not between two.
    members.emplace_back(good.begin(), good.end() - 3);  // cut inside the last record
    std::vector<uint8_t> count = good;
    // Bytes 0 to 3 are the part the loader is not given, 4 to 7 the tag and 8 to 11 the count,
    // highest byte first. Changing the lowest byte turns 2 entries into 127.
    count[11] = 0x7F;  // entry count far beyond the member
    members.push_back(count);
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& mem = members[i];
        EXPECT_FALSE(CFileLoader::LoadBinObjectTypes(mem.data() + 4, static_cast<uint32_t>(mem.size() - 4),
                                                     "bad.IMG"))
            << i;
        EXPECT_EQ(CModelInfo::GetModelInfo(20), nullptr) << i;  // nothing of it applied
    }
    // A string that never ends runs into the end of the member.
    Fields f;
    f.s32(10);
    std::vector<uint8_t> noEnd = f.bytes();
    for (int i = 0; i < 8; ++i) noEnd.push_back('x');
    // Built by hand without the four leading bytes, so it is passed whole below: the tag, a count
    // of 1, the index and two words of x with no NUL to stop at.
    std::vector<uint8_t> scnd = {'s', 'c', 'n', 'd', 0, 0, 0, 1};
    scnd.insert(scnd.end(), noEnd.begin(), noEnd.end());
    EXPECT_FALSE(CFileLoader::LoadBinObjectTypes(scnd.data(), static_cast<uint32_t>(scnd.size()), "bad.IMG"));
}

// Index 30 is already a simple model when the ped row for it arrives. The row is passed over
// without failing the load, and reading carries on with 31.
TEST_F(ModelInfoRecords, PedOverAnotherKindIsSkipped) {
    ModelInfoMember m;
    m.Record(formats::modelinfo::kObjects, {formats::ObjectEntry(0, 30, "crate", "t", 1, 0, 255, kNoUv)});
    m.Record(formats::modelinfo::kPeds, {formats::PedEntry(30, "Student"), formats::PedEntry(31, "Other")});
    ASSERT_TRUE(Load(m));
    EXPECT_EQ(CModelInfo::GetModelInfo(30)->m_type, MODELINFO_SIMPLE);
    EXPECT_EQ(CModelInfo::GetModelInfo(31)->m_type, MODELINFO_PED);
}

// A level loaded again starts from empty stores and pools; nothing of the
// previous level's descriptions shows through.
TEST(ModelInfoRegistry, DescriptionsComeBackNew) {
    CModelInfo::Initialise();
    // The second round shows that Initialise gives back the whole pool: if any of the 291 entries
    // stayed taken, the adds would run out early.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 291; ++i) {
            CPedModelInfo* mi = CModelInfo::AddPedModel(1000 + i, round == 0 ? "Old" : "fresh", false);
            ASSERT_NE(mi, nullptr) << i;
            // These values differ from those of a new description, so that leftovers would be
            // noticed in the checks on the ped added after the loop.
            mi->m_chapterMask = 1;
            mi->SetTexDictionary("oldtxd", false);
            mi->LoadActionTree("/Global/Old", "Old.act");
        }
        // The pool holds 291 ped descriptions. One more gives null and is not counted, even though
        // index 2000 is free.
        EXPECT_EQ(CModelInfo::AddPedModel(2000, "onetoomany", false), nullptr);
        EXPECT_EQ(CModelInfo::CountModels(), 291);
        CModelInfo::Initialise();
        EXPECT_EQ(CModelInfo::CountModels(), 0);
        EXPECT_EQ(CModelInfo::GetModelInfo(1000), nullptr);
    }
    CPedModelInfo* ped = CModelInfo::AddPedModel(8, "Fresh", false);
    ASSERT_NE(ped, nullptr);
    EXPECT_EQ(ped->m_chapterMask, 255);
    EXPECT_EQ(ped->m_txdSlot, -1);
    EXPECT_EQ(ped->GetActionTreePath(), nullptr);
    EXPECT_EQ(ped->GetFirst2dEffect(), nullptr);
    EXPECT_EQ(ped->GetColModel(), nullptr);
    EXPECT_TRUE(ped->IsModelName("FRESH"));
    // kNumModelInfos is the first index past the end, so it and -1 test both bounds.
    EXPECT_EQ(CModelInfo::AddSimpleModel(kNumModelInfos, "out"), nullptr);
    EXPECT_EQ(CModelInfo::AddSimpleModel(-1, "out"), nullptr);
    // There is no fixture to clean up here; this keeps ped 8 out of later tests.
    CModelInfo::Initialise();
}

}  // namespace
