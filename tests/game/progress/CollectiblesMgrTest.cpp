// The collectibles: the table, collecting with the scripts' callback and
// the rubber-band flag, positions by number, map blips and the save record
// with its corrupt forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "base/Hash.h"
#include "formats/ProgressTables.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/core/ScriptEvents.h"
#include "game/hud/HUDWeapons.h"
#include "game/progress/CollectiblesMgr.h"
#include "game/progress/UnlockManager.h"
#include "host/Disc.h"
#include "support/TempDir.h"
#include "writers/formats/ProgressTablesWriter.h"

namespace {

using NSaveDataStructures::SCollectiblesSaveData;

struct BlipCall {
    int pickup;
    unsigned int key;
    int colour, style, icon;
};

// What the manager asked of the radar and the small text.
struct ColHudLog {
    std::vector<BlipCall> made;
    std::vector<std::pair<int, float>> scaled;
    std::vector<int> cleared;
    std::vector<std::string> messages;
    // Blip handles start at 40 so that none can be mistaken for 0, which GetBlip returns when
    // there is no blip.
    int next = 40;
};
// The HUD hooks are plain function pointers and can't carry the fixture, so they find its log
// here. It is set only between SetUp and TearDown.
ColHudLog* g_colHud = nullptr;

int ColSetBlip(int pickup, unsigned int key, int colour, int style, int icon) {
    g_colHud->made.push_back({pickup, key, colour, style, icon});
    return g_colHud->next++;
}
void ColScale(int blip, int scale) { g_colHud->scaled.emplace_back(blip, scale); }
void ColClear(int blip) { g_colHud->cleared.push_back(blip); }
void ColMessage(int collected, int total, const char* key) {
    g_colHud->messages.push_back(std::to_string(collected) + "/" + std::to_string(total) + " " + key);
}

class CollectiblesMgrTest : public ::testing::Test {
protected:
    // The log pointer, the hooks and the script recorder are in place before the manager is made,
    // so nothing it calls finds them unset.
    void SetUp() override {
        g_colHud = &m_log;
        m_savedHud = CCollectiblesMgr::ms_Hud;
        CCollectiblesMgr::ms_Hud = {&ColSetBlip, &ColScale, &ColClear, &ColMessage};
        SetScriptEvents(&m_scripts);
        HUDWeapons::ms_bAllRubberBandsCollected = false;
        m_mgr = std::make_unique<CCollectiblesMgr>();
    }
    void TearDown() override {
        // The manager is destroyed first, while the script recorder and the hooks are still
        // installed for anything its end may call.
        m_mgr.reset();
        SetScriptEvents(nullptr);
        CCollectiblesMgr::ms_Hud = m_savedHud;
        HUDWeapons::ms_bAllRubberBandsCollected = false;
        g_colHud = nullptr;
    }
    // What the parser writes to stderr is captured and dropped; only the file tests look at it.
    void Load(const std::string& text) {
        testing::internal::CaptureStderr();
        m_mgr->InitialiseFromText(text.data(), text.size(), "col.dat");
        testing::internal::GetCapturedStderr();
    }
    // Two gnomes, three rubber bands (one of them number 1) and a pumpkin.
    void LoadTown() {
        // Indexes follow the order of the text across the types: the gnomes are 0 and 1, the
        // rubber bands 2 to 4 and the pumpkin 5. The tests rely on these numbers.
        Load("Gnome\nGnome01\nGnome02\nend\nRubberBand\nRbrBand01\nRbrBand07\nRbrBand00\nend\nPumpkin\nGourdHill\nend\n");
    }
    CCollectiblesMgr& Mgr() { return *m_mgr; }

    std::unique_ptr<CCollectiblesMgr> m_mgr;
    ColHudLog m_log;
    CollectibleHud m_savedHud{};
    objective_test::RecordingScripts m_scripts;
};

TEST_F(CollectiblesMgrTest, TheTableGivesCountsKeysAndPositions) {
    LoadTown();
    EXPECT_EQ(Mgr().GetCount(), 6);
    EXPECT_EQ(Mgr().GetMaxCollectable(CollectibleTypeEnum::Gnome), 2);
    EXPECT_EQ(Mgr().GetMaxCollectable(CollectibleTypeEnum::RubberBand), 3);
    EXPECT_EQ(Mgr().GetMaxCollectable(CollectibleTypeEnum::Radio), 0);
    EXPECT_EQ(Mgr().GetMaxCollectable(7), 0);
    EXPECT_EQ(Mgr().GetCollectibleIndex(HashUCstring("rbrband07")), 3) << "keys ignore letter case";
    EXPECT_EQ(Mgr().GetCollectibleIndex(HashUCstring("Gnome03")), -1);
    // Index 2 is RbrBand01, and its position comes from the number in its name, as the text
    // carries no coordinates. Bands 07 and 00 and the pumpkin have none and give the zero vector.
    const CVector one = Mgr().GetCollectiblePosition(2);
    EXPECT_FLOAT_EQ(one.x, 533.039f);
    EXPECT_FLOAT_EQ(one.y, 512.56f);
    EXPECT_FLOAT_EQ(one.z, 19.617f);
    for (short zero : {short(3), short(4), short(5)}) {
        const CVector p = Mgr().GetCollectiblePosition(zero);
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_TRUE(Mgr().IsGardenGnome(0));
    EXPECT_TRUE(Mgr().IsPumpkin(5));
    EXPECT_FALSE(Mgr().IsTombstone(5));
    // Every new collectible is available, none collected, none a pickup.
    for (short i = 0; i < 6; ++i) {
        EXPECT_TRUE(Mgr().IsAvailable(i));
        EXPECT_FALSE(Mgr().IsCollected(i));
        EXPECT_EQ(Mgr().GetPickupID(i), -1);
    }
    // Indexes from outside are checked.
    for (short bad : {short(-1), short(6), short(200), short(32767)}) {
        // Writes to a bad index must be dropped without harm. 6 is just past the loaded count but
        // still inside the 200 entries a save record holds, and 200 is the first beyond those.
        Mgr().SetCollected(bad, true);
        Mgr().SetPickupID(bad, 9);
        EXPECT_FALSE(Mgr().IsCollected(bad));
        EXPECT_FALSE(Mgr().IsAvailable(bad));
        EXPECT_EQ(Mgr().GetPickupID(bad), -1);
        EXPECT_EQ(Mgr().GetType(bad), -1);
    }
    // Index 1 is the last gnome and 2 the first rubber band, so this shows the change stops at the
    // end of its type.
    Mgr().SetAllTypeAvailable(CollectibleTypeEnum::Gnome, false);
    EXPECT_FALSE(Mgr().IsAvailable(1));
    EXPECT_TRUE(Mgr().IsAvailable(2));
    EXPECT_EQ(CCollectiblesMgr::GetTextureModelIndex(6), -1);
}

TEST_F(CollectiblesMgrTest, CollectingCallsTheScriptsOncePerCollectible) {
    LoadTown();
    // Only the second gnome is given a pickup, so the two calls show both a real pickup id and the
    // -1 of a collectible without one.
    Mgr().SetPickupID(1, 0x20005);
    Mgr().SetCollectedCallback(m_scripts.Make());
    Mgr().SetAllTypeCollected(CollectibleTypeEnum::Gnome, true);
    ASSERT_EQ(m_scripts.calls_.size(), 2u);
    // After the leading 0 come the number collected so far, the number there are, the hash of the
    // name, the pickup id and the index. The number collected already includes the current one: 1
    // in the first call and 2 in the second.
    const std::vector<int> first = {0, 1, 2, static_cast<int>(HashUCstring("Gnome01")), -1, 0};
    const std::vector<int> second = {0, 2, 2, static_cast<int>(HashUCstring("Gnome02")), 0x20005, 1};
    EXPECT_EQ(m_scripts.calls_[0].args, first);
    EXPECT_EQ(m_scripts.calls_[1].args, second);
    EXPECT_TRUE(m_scripts.calls_[0].asItsScript);
    // Clearing calls nothing; the message counts the type.
    Mgr().SetCollected(0, false);
    EXPECT_EQ(m_scripts.calls_.size(), 2u);
    // Gnome 0 has just been cleared, which leaves one of the two collected.
    Mgr().ShowCollectedMessage(1);
    ASSERT_EQ(m_log.messages.size(), 1u);
    EXPECT_EQ(m_log.messages[0], "1/2 COL_GNOMES");
    // A re-initialisation releases the callback.
    const int freed = objective_test::RecordingScripts::freed_;
    LoadTown();
    EXPECT_EQ(objective_test::RecordingScripts::freed_, freed + 1);
    // The reload cleared the flags, so this is a new collection, yet with the callback released
    // the number of calls stays at 2.
    Mgr().SetCollected(0, true);
    EXPECT_EQ(m_scripts.calls_.size(), 2u);
}

TEST_F(CollectiblesMgrTest, OnlyTheLastRubberBandSetsTheWeaponsFlag) {
    LoadTown();
    Mgr().SetCollected(2, true);
    Mgr().SetCollected(3, true);
    // With this gnome three things are collected, as many as there are rubber bands. A count that
    // ignored the type would set the flag here.
    Mgr().SetCollected(0, true);
    EXPECT_FALSE(HUDWeapons::ms_bAllRubberBandsCollected);
    Mgr().SetCollected(4, true);
    EXPECT_TRUE(HUDWeapons::ms_bAllRubberBandsCollected);
}

TEST_F(CollectiblesMgrTest, OnlyCollectiblesStillToFindGetBlips) {
    LoadTown();
    Mgr().SetPickupID(3, 77);
    // Band 2 is collected already, which leaves bands 3 and 4 to get blips 40 and 41.
    Mgr().SetCollected(2, true);
    Mgr().CollectibleOnMapEnable(CollectibleTypeEnum::RubberBand, true);
    ASSERT_EQ(m_log.made.size(), 2u);
    EXPECT_EQ(m_log.made[0].pickup, 77);
    EXPECT_EQ(m_log.made[0].key, HashUCstring("RbrBand07"));
    EXPECT_EQ(m_log.made[0].colour, 0);
    EXPECT_EQ(m_log.made[0].style, 1);
    EXPECT_EQ(m_log.made[0].icon, 36);
    EXPECT_EQ(Mgr().GetBlip(2), 0);
    EXPECT_EQ(Mgr().GetBlip(3), 40);
    ASSERT_EQ(m_log.scaled.size(), 2u);
    EXPECT_FLOAT_EQ(m_log.scaled[1].second, 5.0f);
    Mgr().CollectibleOnMapEnable(CollectibleTypeEnum::RubberBand, true);
    EXPECT_EQ(m_log.made.size(), 2u) << "shown already";
    Mgr().CollectibleOnMapEnable(CollectibleTypeEnum::RubberBand, false);
    // Only the two blips that were made are cleared; the collected band had none to give back.
    EXPECT_EQ(m_log.cleared, (std::vector<int>{40, 41}));
    EXPECT_EQ(Mgr().GetBlip(3), 0);
    Mgr().CollectibleOnMapEnable(CollectibleTypeEnum::Pumpkin, true);
    EXPECT_EQ(m_log.made.back().icon, 38);
    Mgr().CollectibleOnMapEnable(-1, true);
    // Two bands and the pumpkin make three; the type -1 added nothing.
    EXPECT_EQ(m_log.made.size(), 3u);
}

TEST_F(CollectiblesMgrTest, TheSaveRecordKeepsTheFlagsAndRefusesDamage) {
    LoadTown();
    Mgr().SetCollected(1, true);
    Mgr().SetAllTypeAvailable(CollectibleTypeEnum::Pumpkin, false);
    SCollectiblesSaveData data;
    // The padding runs from byte 412 to 539, so this byte lies within it and must be zero after
    // the save.
    data.bytes[500] = 0x7F;  // stale padding is written over
    Mgr().SaveToMemoryCard(data);
    EXPECT_EQ(ByteReader::BE32(data.bytes), 1u);
    // 540 bytes are a 12-byte header, 200 entries of 2 bytes and 128 bytes of padding.
    EXPECT_EQ(ByteReader::BE32(data.bytes + 4), 540u);
    EXPECT_EQ(ByteReader::BE32(data.bytes + 8), 200u);
    // Entry i starts at 12 + 2i with its collected byte, followed by its available byte.
    // Collectible 1 is therefore at 12 + 2 and 12 + 3, and the pumpkin, index 5, has its available
    // byte at 12 + 11.
    EXPECT_EQ(data.bytes[12 + 2], 1) << "collected";
    EXPECT_EQ(data.bytes[12 + 3], 1) << "available";
    EXPECT_EQ(data.bytes[12 + 11], 0) << "the pumpkin unavailable";
    EXPECT_EQ(data.bytes[12 + 13], 0) << "past the count: as initialised";
    for (size_t i = 412; i < 540; ++i) EXPECT_EQ(data.bytes[i], 0) << i;

    // Loading the table anew resets the flags, so what is seen afterwards can only have come from
    // the record.
    LoadTown();
    Mgr().LoadFromMemoryCard(data);
    EXPECT_TRUE(Mgr().IsCollected(1));
    EXPECT_FALSE(Mgr().IsAvailable(5));

    struct Fault {
        const char* name;
        size_t at;
        uint32_t word;
    };
    // Each fault overwrites one big-endian word of an otherwise good record, so a refusal can be
    // put down to that word alone.
    std::vector<Fault> faults = {{"version", 0, 2}, {"size", 4, 539}, {"size 324", 4, 324}, {"entries", 8, 199},
                                 {"entries 0", 8, 0}};
    for (size_t word = 0; word < SCollectiblesSaveData::kPaddingWords; ++word) {
        // The single bit moves through positions 8 to 31 and starts over after 24 words. The
        // lowest byte stays zero, so a check that looked only at that byte would miss them all.
        faults.push_back({"padding", SCollectiblesSaveData::kPadding + word * 4, 0x100u << (word % 24)});
    }
    for (const Fault& fault : faults) {
        SCOPED_TRACE(std::string(fault.name) + " at " + std::to_string(fault.at));
        LoadTown();
        SCollectiblesSaveData bad = data;
        ByteReader::PutBE32(bad.bytes + fault.at, fault.word);
        Mgr().LoadFromMemoryCard(bad);
        // The record holds the opposite of both flags checked here, so even a partly applied load
        // would show.
        EXPECT_FALSE(Mgr().IsCollected(1)) << "the flags stay as they were";
        EXPECT_TRUE(Mgr().IsAvailable(5));
    }
    SCollectiblesSaveData taken;
    std::vector<uint8_t> longer(data.bytes, data.bytes + SCollectiblesSaveData::kSize);
    longer.push_back(0);
    // Only the exact size is taken; one byte too few and one too many are both refused.
    EXPECT_FALSE(taken.Assign(data.bytes, SCollectiblesSaveData::kSize - 1));
    EXPECT_FALSE(taken.Assign(longer.data(), longer.size()));
    EXPECT_TRUE(taken.Assign(data.bytes, SCollectiblesSaveData::kSize));
}

TEST_F(CollectiblesMgrTest, TheFileIsReadFromTheDiscAndBadLinesAreNamed) {
    // The mounted disc is global, so the earlier root is kept and mounted again at the end.
    const std::string root = platform::DiscRoot();
    TempDir disc;
    ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
    testing::internal::CaptureStderr();
    // The disc is still empty: the missing file is named on stderr and leaves an empty table, not
    // a failure.
    Mgr().Initialise();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(formats::kCollectiblesFile), std::string::npos) << said;
    EXPECT_EQ(Mgr().GetCount(), 0);

    std::string text = formats::WriteCollectibles({{CollectibleTypeEnum::Radio, {"Radio01", "Radio09"}},
                                                   {CollectibleTypeEnum::Tombstone, {"MossStone"}}});
    text += "Statue\nStatue01\nend\n";
    disc.Write(formats::kCollectiblesFile, text);
    testing::internal::CaptureStderr();
    Mgr().Initialise();
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Mgr().GetCount(), 2);
    EXPECT_NE(said.find(std::string(formats::kCollectiblesFile) + " line 4"), std::string::npos) << said;
    EXPECT_NE(said.find(std::string(formats::kCollectiblesFile) + " line 9"), std::string::npos) << said;
    platform::DiscMount(root);
}

TEST_F(CollectiblesMgrTest, TheSampleDiscCarriesBothTables) {
    const std::string root = platform::DiscRoot();
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    testing::internal::CaptureStderr();
    Mgr().Initialise();
    // An instance left by an earlier test is dropped first, so the unlock table is read anew while
    // stderr is being captured.
    UnlockManager::Destroy();
    UnlockManager::Initialise();
    const std::string said = testing::internal::GetCapturedStderr();
    // Silence means that both tables were read without a complaint. The counts below are only
    // required to be above zero, so the sample data can grow without breaking the test.
    EXPECT_TRUE(said.empty()) << said;
    EXPECT_GT(Mgr().GetMaxCollectable(CollectibleTypeEnum::Gnome), 0);
    EXPECT_GT(Mgr().GetMaxCollectable(CollectibleTypeEnum::Tombstone), 0);
    ASSERT_NE(UnlockManager::GetInstance(), nullptr);
    EXPECT_GT(UnlockManager::GetInstance()->GetNumEntries(), 0);
    UnlockManager::Destroy();
    platform::DiscMount(root);
}

}  // namespace
