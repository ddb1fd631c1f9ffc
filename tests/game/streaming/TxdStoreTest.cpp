/*
 * Checks the life of a texture dictionary slot: splitting its name into season byte and hash,
 * finding it among season variants, counting references, and loading from streams. The fixture
 * initialises the store, Add notes each slot it hands out, and TearDown removes those slots and
 * resets the shared chapter, records and current dictionary. Lookup tests run once with the name
 * index and once after dropping it, and must give the same answers both ways. Tests written with
 * TEST_F must not call GetParam, since they have no parameter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/BufferedStream.h"
#include "base/Hash.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/progress/SeasonManager.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/TxdStore.h"
#include "formats/TexDictionary.h"
#include "support/StandIns.h"

namespace {

// The store frees a dictionary through the streaming system, which gives
// back only what it has on record as loaded.
void MarkStreamedIn(int slot) {
    CStreaming::ResetIndex();
    // The block holds exactly one record, at the stream index of this slot. It has to exist before
    // its status can be set.
    CStreaming::NewStreamingInfoBlock(static_cast<unsigned short>(StreamIndex::kFirstTxd + slot), 1);
    CStreaming::GetStreamingInfo(StreamIndex::kFirstTxd + slot)->m_status = STREAMSTATE_LOADED;
}

// Builds a dictionary file in memory with one 4 by 4 texture of a single colour. The linked byte
// tells the loader whether a second part follows: 1 announces one, 0 does not.
std::vector<uint8_t> Image(const char* texture, uint8_t linked = 0) {
    formats::TplPicture p;
    p.width = p.height = 4;
    p.rgba.assign(16, 0x336699FFu);
    return formats::WriteTexDictionary({{texture, formats::WriteTplImage(p)}}, linked);
}

// Every test starts with a fresh index and gives its slots back, so the
// scans after DropIndex see only its own.
class TxdStoreTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        CTxdStore::Initialise();
        standins::SetChapter(0);
    }
    void TearDown() override {
        for (int slot : m_slots) CTxdStore::RemoveTxdSlot(slot);
        CTxdStore::DropIndex();
        CStreaming::ResetIndex();
        standins::SetChapter(0);
        CTexDictionary::SetCurrent(nullptr);
    }
    // Slots made here are removed by TearDown; one made directly through AddTxdSlot must be
    // removed by the test itself.
    int Add(const char* name) {
        const int slot = CTxdStore::AddTxdSlot(name);
        EXPECT_GE(slot, 0) << name;
        m_slots.push_back(slot);
        return slot;
    }
    std::vector<int> m_slots;
};

// A final capital X, F, W or S gives season byte 1 to 4 and is cut off before hashing, so quarryW
// yields 3 and the hash of quarry. A small letter stays part of the name. SGTargS keeps its S and
// gets 0, but this holds for that exact name: SGTargW and xSGTargS are split as usual.
TEST(TxdStoreNames, SeasonLettersAndTheNamesThatKeepThem) {
    struct Case {
        const char* name;
        int season;
        const char* hashedAs;
    } cases[] = {
        {"quarryX", 1, "quarry"},   {"quarryF", 2, "quarry"},   {"quarryW", 3, "quarry"},
        {"quarryS", 4, "quarry"},   {"quarryw", 0, "quarryw"},  {"quarry", 0, "quarry"},
        {"SGTargS", 0, "SGTargS"},  {"sgtargf", 0, "sgtargf"},  {"SGTargW", 3, "SGTarg"},
        {"SGTarkS", 4, "SGTark"},   {"xSGTargS", 4, "xSGTarg"}, {"S", 4, ""},
    };
    for (const Case& c : cases) {
        // 99 is outside the expected range of 0 to 4, so a season left unwritten fails the check.
        unsigned char season = 99;
        unsigned int hash = 0;
        CTxdStore::CreateSeasonAndHashName(c.name, season, hash);
        EXPECT_EQ(season, c.season) << c.name;
        EXPECT_EQ(hash, HashUCstring(c.hashedAs)) << c.name;
    }
}

// The same lookups with the name index and, after DropIndex, by scans.
TEST_P(TxdStoreTest, LookupsPreferTheCurrentSeason) {
    const int plain = Add("gravelpit");
    const int winter = Add("gravelpitW");
    const int fall = Add("gravelpitF");
    Add("gravelpix");
    // The index is dropped only after the slots are added, so both runs search the same set of
    // names.
    if (!GetParam()) CTxdStore::DropIndex();
    ASSERT_EQ(CTxdStore::HasIndex(), GetParam());
    EXPECT_EQ(CTxdStore::GetHashName(plain), CTxdStore::GetHashName(winter));
    EXPECT_EQ(CTxdStore::GetSeason(winter), 3);

    standins::SetChapter(2);  // season 2: byte 3
    ASSERT_EQ(CTxdStore::CurrentSeasonByte(), 3);
    // With true, the current season's variant comes first whatever letter the name carries: byte 3
    // leads gravelpit, gravelpitF and gravelpitS alike to the W slot. With false, only the exact
    // season of the name matches, and there is no fallback.
    EXPECT_EQ(CTxdStore::FindTxdSlot("gravelpit", true), winter);
    EXPECT_EQ(CTxdStore::FindTxdSlot("gravelpitF", true), winter);
    EXPECT_EQ(CTxdStore::FindTxdSlot("gravelpitF", false), fall);
    EXPECT_EQ(CTxdStore::FindTxdSlot("gravelpit", false), plain);
    EXPECT_EQ(CTxdStore::FindTxdSlot("gravelpitS", false), -1) << "no spring variant, though the plain one exists";
    EXPECT_EQ(CTxdStore::FindTxdSlot("gravelpitS", true), winter);

    standins::SetChapter(6);  // season 0: byte 1, no such variant
    // No X variant exists for byte 1, so the plain slot is taken, even though the W slot named in
    // the request exists.
    EXPECT_EQ(CTxdStore::FindTxdSlot("gravelpitW", true), plain);
    EXPECT_EQ(CTxdStore::FindTxdSlot("gravelpitW", false), winter);

    const unsigned hash = CTxdStore::GetHashName(plain);
    EXPECT_EQ(CTxdStore::FindTxdSlot(hash, -1), plain);
    // Given a hash, the plain slot is preferred to the season passed in: byte 3 has a W slot here,
    // yet the plain one is returned.
    EXPECT_EQ(CTxdStore::FindTxdSlot(hash, 3), plain);
    EXPECT_EQ(CTxdStore::FindTxdSlot(HashUCstring("nothere"), 0), -1);
}

TEST_P(TxdStoreTest, LookupsWithoutThePlainDictionary) {
    const int winter = Add("culvertW");
    const int spring = Add("culvertS");
    if (!GetParam()) CTxdStore::DropIndex();
    standins::SetChapter(0);  // season 1: byte 2
    EXPECT_EQ(CTxdStore::FindTxdSlot("culvert", true), -1);
    // The last resort with true is the season in the name itself. Neither an F variant for byte 2
    // nor a plain slot exists, so culvertW is found as written, while culvert above has nothing
    // left to try.
    EXPECT_EQ(CTxdStore::FindTxdSlot("culvertW", true), winter);
    const unsigned hash = CTxdStore::GetHashName(winter);
    EXPECT_EQ(CTxdStore::FindTxdSlot(hash, -1), winter) << "the lowest season byte";
    EXPECT_EQ(CTxdStore::FindTxdSlot(hash, 4), spring);
    // A definite season byte without a slot fails when there is no plain one either; only -1
    // accepts whichever season exists.
    EXPECT_EQ(CTxdStore::FindTxdSlot(hash, 1), -1);
}

// This also covers the TEST_P that follows, because instances are expanded when the test program
// starts. That test does not read the parameter and keeps its index in both runs.
INSTANTIATE_TEST_SUITE_P(IndexOrScan, TxdStoreTest, ::testing::Bool());

TEST_P(TxdStoreTest, RemovedSlotLeavesTheIndexAndIsReused) {
    const int first = Add("ditch");
    // The hash ignores case, so both names share one key. The twin bypasses Add and is removed by
    // hand below.
    const int twin = CTxdStore::AddTxdSlot("DITCH");  // same key: the index keeps the first
    ASSERT_GE(twin, 0);
    EXPECT_EQ(CTxdStore::FindTxdSlot("ditch", false), first);
    CTxdStore::RemoveTxdSlot(twin);
    EXPECT_EQ(CTxdStore::FindTxdSlot("ditch", false), first) << "removing the twin keeps the first indexed";
    CTxdStore::RemoveTxdSlot(first);
    // The first slot is already removed and is about to be listed again under hedge; without the
    // clear, TearDown would remove it twice.
    m_slots.clear();
    EXPECT_EQ(CTxdStore::FindTxdSlot("ditch", false), -1);
    EXPECT_EQ(CTxdStore::GetNumRefs(first), 0);
    CTxdStore::AddRef(first);  // a free slot: nothing happens
    EXPECT_EQ(CTxdStore::GetNumRefs(first), 0);
    // Both removed slots are free at this point, and the new name takes the first, not the twin's.
    EXPECT_EQ(Add("hedge"), first);
}

TEST_F(TxdStoreTest, LastReferenceFreesTheDictionaryButNotTheSlot) {
    const int slot = Add("barnyard");
    CTxdStore::Create(slot);
    ASSERT_NE(CTxdStore::GetDictionary(slot), nullptr);
    MarkStreamedIn(slot);
    CTxdStore::RemoveRef(slot);  // count 0: left alone
    EXPECT_EQ(CTxdStore::GetNumRefs(slot), 0);
    EXPECT_NE(CTxdStore::GetDictionary(slot), nullptr);

    // Two references are taken, so the first RemoveRef leaves one and the dictionary stays; the
    // second reaches 0 and frees it.
    CTxdStore::AddRef(slot);
    CTxdStore::AddRef(slot);
    CTxdStore::SetCurrentTxd(slot);
    CTxdStore::RemoveRef(slot);
    EXPECT_NE(CTxdStore::GetDictionary(slot), nullptr);
    CTxdStore::RemoveRef(slot);
    EXPECT_EQ(CTxdStore::GetNumRefs(slot), 0);
    EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr);
    EXPECT_EQ(CTexDictionary::m_current, nullptr) << "a freed dictionary is not left current";
    // The name still resolves to its slot, ready for the dictionary to be loaded again.
    EXPECT_EQ(CTxdStore::FindTxdSlot("barnyard", false), slot);
}

// There is a single saved entry, not a stack. The first push saves a, the second overwrites it
// with b, and the first pop brings back b and empties the entry. The second pop finds nothing
// saved and leaves no dictionary current.
TEST_F(TxdStoreTest, PushAndPopKeepOneLevel) {
    const int a = Add("orchard");
    const int b = Add("meadow");
    CTxdStore::Create(a);
    CTxdStore::Create(b);
    CTexDictionary* da = CTxdStore::GetDictionary(a);
    CTexDictionary* db = CTxdStore::GetDictionary(b);
    CTxdStore::SetCurrentTxd(a);
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(b);
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(a);
    CTxdStore::PopCurrentTxd();
    EXPECT_EQ(CTexDictionary::m_current, db);
    EXPECT_EQ(CTxdStore::ms_pStoredTxd, nullptr);
    CTxdStore::PopCurrentTxd();
    EXPECT_EQ(CTexDictionary::m_current, nullptr);
    (void)da;
}

TEST_F(TxdStoreTest, StreamLoadsAndTheTwoStageLoad) {
    const int slot = Add("silo");
    // The file is two complete dictionaries back to back, the first with its linked byte set to 1.
    std::vector<uint8_t> file = Image("silo_wall", 1);
    const std::vector<uint8_t> second = Image("silo_roof");
    file.insert(file.end(), second.begin(), second.end());
    {
        MemoryBufferedStream stream(file.data(), static_cast<int32_t>(file.size()));
        bool more = false;
        ASSERT_TRUE(CTxdStore::StartLoadTxd(slot, &stream, &more));
        EXPECT_TRUE(more);
        // Finishing reads on from where the first stage stopped in the same stream and adds to the
        // same dictionary: one texture from each part makes two.
        ASSERT_TRUE(CTxdStore::FinishLoadTxd(slot, &stream));
        EXPECT_EQ(CTxdStore::GetDictionary(slot)->GetNumTextures(), 2);
        EXPECT_NE(CTxdStore::GetDictionary(slot)->FindNamedTexture("silo_roof"), nullptr);
    }
    {
        // Already loaded: only a reference more.
        MemoryBufferedStream stream(second.data(), static_cast<int32_t>(second.size()));
        EXPECT_TRUE(CTxdStore::LoadTxd(slot, &stream));
        // A count of 1 also shows that the two-stage load took no reference of its own.
        EXPECT_EQ(CTxdStore::GetNumRefs(slot), 1);
        EXPECT_EQ(stream.GetPos(), 0u);
    }
    // RemoveTxd drops the dictionary although one reference is still counted, unlike RemoveRef,
    // which waits for the last.
    CTxdStore::RemoveTxd(slot);
    EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr);

    // A second part announced but missing or cut short fails the load.
    std::vector<uint8_t> cut = Image("silo_wall", 1);
    // Only 40 bytes of the second part are present. The first part is whole, so the start succeeds
    // and the failure shows up in the finish.
    cut.insert(cut.end(), second.begin(), second.begin() + 40);
    MemoryBufferedStream cutStream(cut.data(), static_cast<int32_t>(cut.size()));
    bool more = false;
    ASSERT_TRUE(CTxdStore::StartLoadTxd(slot, &cutStream, &more));
    EXPECT_FALSE(CTxdStore::FinishLoadTxd(slot, &cutStream));

    // A linked flag other than 0 or 1 reads as a single part.
    const std::vector<uint8_t> odd = Image("silo_door", 0xCD);
    MemoryBufferedStream oddStream(odd.data(), static_cast<int32_t>(odd.size()));
    more = false;
    ASSERT_TRUE(CTxdStore::StartLoadTxd(slot, &oddStream, &more));
    EXPECT_FALSE(more);
    // With no second part announced, finishing succeeds with nothing left in the stream.
    EXPECT_TRUE(CTxdStore::FinishLoadTxd(slot, &oddStream));
    EXPECT_NE(CTxdStore::GetDictionary(slot)->FindNamedTexture("silo_door"), nullptr);
}

TEST_F(TxdStoreTest, FailedLoadsAreReportedAndLeaveNoDictionary) {
    const int slot = Add("windmill");
    EXPECT_FALSE(CTxdStore::LoadTxd(slot, "TXD/NOWINDMILL.TXD"));
    EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr);
    const std::vector<uint8_t> file = Image("sail");
    // The length passed is 20 bytes, whatever the vector holds, so reading ends inside the header.
    MemoryBufferedStream stream(file.data(), 20);  // short header
    EXPECT_FALSE(CTxdStore::LoadTxd(slot, &stream));
    EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr);
    EXPECT_FALSE(CTxdStore::StartLoadTxd(slot, &stream, nullptr));
    // No first stage has succeeded for this slot, so there is no dictionary to finish.
    EXPECT_FALSE(CTxdStore::FinishLoadTxd(slot, &stream));
}

}  // namespace
