// A prop's sound bank follows the player's distance with a gap between
// loading and unloading; its loop plays while heard and stops when the prop
// breaks; a prop without a bank plays no loop; a streamed emitter offers
// itself every frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/GameAudio.h"
#include "game/core/Pools.h"
#include "game/core/SFXItem.h"
#include "game/physics/ObjectData.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropSounds.h"

namespace {

class BankEars : public NoGameAudio {
public:
    void LoadManualBank(int bank, bool, bool) override { events.push_back(bank); }
    void UnLoadManualBank(int bank, bool, bool) override { events.push_back(-bank); }
    bool IsBankLoaded(int) override { return true; }
    float VolumeTableReach(int) override { return 12.0f; }
    SFXItem* PlaySound(uint32_t sound, const CVector*, int table, bool) override {
        loops.push_back(sound);
        tables.push_back(table);
        return nullptr;  // nothing really plays, so the loop is asked again
    }
    void SetClosestStreamedEmitter(uint32_t stream, float d2, const CVector&, float share, int, bool, uint16_t,
                                   uint16_t, bool) override {
        offers.push_back({stream, d2, share});
    }
    struct Offer {
        uint32_t stream;
        float d2;
        float share;
    };
    std::vector<int> events;
    std::vector<uint32_t> loops;
    std::vector<int> tables;
    std::vector<Offer> offers;
};

class PropSoundsFrames : public testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
        SetGameAudio(&ears);
        prop = new CPropAnim;
        data.m_soundBank = 7;
        data.m_bankRadiusSquared = 100;
        data.m_loopSound = 0x1234;
        data.m_volumeTables = 0xE0;  // loop table -2
    }
    void TearDown() override {
        delete prop;
        SetGameAudio(nullptr);
    }
    void Frame(float d2) { PropSounds::Update(*prop, data, d2, loop); }
    BankEars ears;
    CPropAnim* prop = nullptr;
    CObjectData data;
    SFXItemPtr loop;
};

TEST_F(PropSoundsFrames, TheBankLoadsInsideItsRadiusAndUnloadsWellBeyond) {
    const float walk[] = {150, 99, 150, 224, 226, 150, 99};
    for (float d2 : walk) Frame(d2);
    // Loaded below 100, kept up to 225, unloaded above, loaded again below 100.
    EXPECT_EQ(ears.events, (std::vector<int>{7, -7, 7}));
    EXPECT_TRUE(prop->GetPropFlag(PropFlag::kSoundBank));
    EXPECT_EQ(ears.tables.front(), -2);

    // A wide radius keeps a wider gap.
    ears.events.clear();
    data.m_bankRadiusSquared = 400;
    Frame(899);
    EXPECT_TRUE(ears.events.empty());
    Frame(901);
    EXPECT_EQ(ears.events, (std::vector<int>{-7}));
}

TEST_F(PropSoundsFrames, ABrokenPropKeepsItsBankButNeverLoadsItAgain) {
    Frame(50);
    EXPECT_FALSE(ears.loops.empty());
    prop->SetPropFlag(PropFlag::kBroken, true);
    ears.loops.clear();
    Frame(50);
    EXPECT_TRUE(ears.loops.empty());
    EXPECT_TRUE(prop->GetPropFlag(PropFlag::kSoundBank));
    Frame(300);
    Frame(50);
    EXPECT_EQ(ears.events, (std::vector<int>{7, -7}));
}

TEST_F(PropSoundsFrames, WithoutABankNoLoopPlaysAndAStreamIsOffered) {
    data.m_soundBank = -1;
    Frame(10);
    EXPECT_TRUE(ears.loops.empty());
    EXPECT_TRUE(ears.events.empty());

    data.m_streamFlags = 0x80 | 40;
    Frame(10);
    ASSERT_EQ(ears.offers.size(), 1u);
    EXPECT_EQ(ears.offers[0].stream, 0x1234u);
    EXPECT_FLOAT_EQ(ears.offers[0].share, 0.4f);
    prop->SetPropFlag(PropFlag::kBroken, true);
    Frame(10);
    EXPECT_EQ(ears.offers.size(), 1u);
}

}  // namespace
