// Effect start-up on good and bad data: ids by name, definitions skipped
// and named when their pools, the store or the table cannot hold them,
// missing files, the global ids, the surfaces' step effects and the
// effect texture table.
#include <gtest/gtest.h>

#include "formats/SurfaceTables.h"
#include "formats/TexDictionary.h"
#include "game/effects/EffectTextureManager.h"
#include "game/effects/GameEffectMatchManager.h"
#include "game/streaming/TxdStore.h"
#include "support/CacheDisc.h"
#include "support/TestEffects.h"
#include "writers/formats/EffectsWriter.h"

namespace {

TEST(EffectStartup, EffectsAreFoundByNameWhateverTheCase) {
    formats::FxEffect odd = TestEffect("Odd");
    // Comes back as 1 from the loaded definition: the value in the file is not taken over as it
    // stands.
    odd.importance = 9;
    // An effect without definitions still takes an id, and its total duration is 0.
    formats::FxEffect empty;
    empty.name = "Empty";
    // Ids follow the order of this list: PropEffect 0, Odd 1, Empty 2.
    TestEffects effects(std::vector<formats::FxEffect>{TestEffect("PropEffect"), odd, empty});
    EXPECT_EQ(EffectDefinitionManager::GetNumEffects(), 3);
    EXPECT_EQ(EffectDefinitionManager::GetEffectIdentifierFromCharString("propeffect"), 0);
    EXPECT_EQ(EffectDefinitionManager::GetEffectIdentifierFromCharString("ODD"), 1);
    // 0xFFFF is the answer for a name the table does not hold.
    EXPECT_EQ(EffectDefinitionManager::GetEffectIdentifierFromCharString("Missing"), 0xFFFF);
    EXPECT_EQ(EffectDefinitionManager::GetEffectDefinition(1)->GetImportance(), 1);
    EXPECT_EQ(EffectDefinitionManager::GetEffectDefinition(2)->GetTotalDuration(), 0.0f);
    // One past the last of three ids gives null, not a neighbouring entry.
    EXPECT_EQ(EffectDefinitionManager::GetEffectDefinition(3), nullptr);
    // The global ids were resolved by name.
    EXPECT_EQ(GlobalEffects::PropEffect, 0);
    // No effect of this name was loaded, so its global id stays at the not-found value.
    EXPECT_EQ(GlobalEffects::LightShatter, 0xFFFF);
}

TEST(EffectStartup, DefinitionsThatDoNotFitAreSkipped) {
    struct Case {
        const char* what;
        int effects;         // how many "Spray" effects the file holds
        int systemsRoom;     // particle-system pool (-1: as counted)
        int storeValues;     // values kept in the store (-1: all)
        int expectEffects;   // effects in the table
        int expectSystems;   // of them with their particle system
    };
    // An effect whose particle system finds no room keeps its own entry in the table, so the two
    // expected numbers can differ: three effects with a pool of two give 3 and 2.
    const Case cases[] = {
        {"all fit", 3, -1, -1, 3, 3},
        {"the particle-system pool holds two", 3, 2, -1, 3, 2},
        {"the store lost its values", 2, -1, 0, 2, 0},
        {"more effects than the table", 402, -1, -1, 400, 400},
    };
    for (const Case& c : cases) {
        // The copies share one name and still count as separate effects.
        std::vector<formats::FxEffect> file(static_cast<size_t>(c.effects), TestEffect("Spray"));
        // Starts each case afresh, so the pools and table filled by the case before take no room
        // from this one.
        EffectSystem::Startup();
        formats::FxCounts counts;
        formats::FxStore store;
        // Works out the counts and the store that fit the file exactly; the two lines after it
        // then make one of them too small for the case.
        formats::LayOutEffectStore(file, counts, store);
        if (c.systemsRoom >= 0) counts.pools[formats::kFxParticleSystem] = c.systemsRoom;
        // Shortens the values alone. The times stay, so the curves lose their values but not their
        // keys.
        if (c.storeValues >= 0) store.values.resize(static_cast<size_t>(c.storeValues));
        // Counts and store go in before the effects, since loading takes its records from the
        // pools and its curves from the store.
        DefinitionManager::SetCounts(counts);
        InterpolatorElementStore::SetStore(store.times, store.values);
        EffectDefinitionManager::LoadEffects(file, "skips.bft");
        EXPECT_EQ(EffectDefinitionManager::GetNumEffects(), c.expectEffects) << c.what;
        int withSystem = 0;
        // Each Spray brings one primitive or none, so the sum is the number of effects that kept
        // their particle system.
        for (int i = 0; i < EffectDefinitionManager::GetNumEffects(); ++i)
            withSystem += EffectDefinitionManager::GetEffectDefinition(static_cast<uint16_t>(i))->GetPrimitivesCount();
        EXPECT_EQ(withSystem, c.expectSystems) << c.what;
    }
    // Clears the last case's effects so the next test does not start with them.
    EffectSystem::Startup();
}

TEST(EffectStartup, MissingFilesLeaveTheGameWithoutEffects) {
    // The disc holds one unrelated file, so none of the names asked for below is found.
    CacheDisc disc({{"other.txt", Bytes("nothing\n")}});
    EffectSystem::Startup();
    DefinitionManager::LoadDefinitionCountFile("Config/FxDefCnt.ct");
    InterpolatorElementStore::LoadStore("Config/FxStore.st");
    EffectDefinitionManager::FileLoadUniqueEffects("Config/Effects.bft");
    GlobalEffectsInit();
    GameEffectMatchManager::LoadCollisionMaterialStepEffectFile("Config/Dat/ColStpEf.dat");
    // Without files each reader leaves its empty state: no effects, no pool room, ids not found
    // and no step effects.
    EXPECT_EQ(EffectDefinitionManager::GetNumEffects(), 0);
    EXPECT_EQ(DefinitionManager::GetCapacity(formats::kFxParticleSystem), 0);
    EXPECT_EQ(GlobalEffects::PropEffect, 0xFFFF);
    EXPECT_FALSE(GameEffectMatchManager::SurfaceTypeHasStepEffect(formats::kSurface_GRASS));
}

TEST(EffectStartup, TheWrittenFilesLoadThroughTheGameReaders) {
    // Dust gets id 0 and LawnGrass id 1; the checks on the surfaces below count on this order.
    const formats::EffectArchives files = formats::WriteEffectArchives({TestEffect("Dust"), TestEffect("LawnGrass")});
    // After the surface name come three effect names and the slow-speed multiplier. For GRASS the
    // first is the step effect and the third the one for leaving a footprint. The last block names
    // an unknown surface, which must not spoil the blocks before it.
    const std::string steps = formats::WriteStepEffects({{"GRASS", "LawnGrass", "", "Dust", 0.4f},
                                                         {"TARMAC", "", "", "Dust", 0.5f},
                                                         {"NO_SUCH_SURFACE", "Dust", "", "", 0.1f}});
    CacheDisc disc({{"fx.ct", Bytes(files.counts)},
                    {"fx.st", Bytes(files.store)},
                    {"fx.bft", Bytes(files.effects)},
                    {"step.dat", Bytes(steps)}});
    EffectSystem::Startup();
    DefinitionManager::LoadDefinitionCountFile("fx.ct");
    InterpolatorElementStore::LoadStore("fx.st");
    EffectDefinitionManager::FileLoadUniqueEffects("fx.bft");
    // Read after the effects, since the table refers to them by name and the checks expect their
    // ids.
    GameEffectMatchManager::LoadCollisionMaterialStepEffectFile("step.dat");
    EXPECT_EQ(EffectDefinitionManager::GetNumEffects(), 2);
    EXPECT_EQ(EffectDefinitionManager::GetEffectDefinition(1)->GetPrimitivesCount(), 1);
    // The effects file takes one record more than it holds.
    EXPECT_EQ(DefinitionManager::GetCapacity(formats::kFxEffect), 3);

    using M = GameEffectMatchManager;
    EXPECT_EQ(M::GetSurfaceTypeStepEffect(formats::kSurface_GRASS), 1);
    EXPECT_EQ(M::GetSurfaceTypeLeavingFootPrintEffect(formats::kSurface_GRASS), 0);
    EXPECT_FLOAT_EQ(M::GetSurfaceTypeStepEffectSlowSpeedMultiply(formats::kSurface_GRASS), 0.4f);
    // An empty name leaves its entry unset while the block sets the others.
    EXPECT_FALSE(M::SurfaceTypeHasStepEffect(formats::kSurface_TARMAC));
    EXPECT_TRUE(M::SurfaceTypeHasLeavingFootPrintEffect(formats::kSurface_TARMAC));
    // A surface without a block has nothing and a multiplier of 1.
    EXPECT_FALSE(M::SurfaceTypeHasStepEffect(formats::kSurface_SAND));
    EXPECT_FALSE(M::SurfaceTypeHasSnowFootPrintEffect(formats::kSurface_SAND));
    EXPECT_FLOAT_EQ(M::GetSurfaceTypeStepEffectSlowSpeedMultiply(formats::kSurface_SAND), 1.0f);
    // A surface number out of range gives an entry with nothing set instead of reading outside the
    // table.
    EXPECT_EQ(M::GetStepEffects(-1).step, -1);
    EffectSystem::Startup();
}

TEST(EffectStartup, DamagedStepTablesKeepOnlyTheWholeBlocksBeforeTheDamage) {
    // Dust is 0 and LawnGrass is 1, so an intact table gives GRASS step effect 1 and TARMAC 0.
    TestEffects effects(std::vector<std::string>{"Dust", "LawnGrass"});
    const std::string good = formats::WriteStepEffects({{"GRASS", "LawnGrass", "", "", 0.4f},
                                                        {"TARMAC", "Dust", "", "", 0.5f}});
    const size_t second = good.find("TARMAC");
    // Needed before the cut below: with npos, second + 7 would wrap round to 6 and cut the text in
    // the wrong place.
    ASSERT_NE(second, std::string::npos);
    struct Case {
        const char* what;
        std::string text;
        bool grass, tarmac;
    };
    // The second case ends one character after the word TARMAC. The third searches from position 1
    // to pass over the header that opens the text, so the stray line lands just before the second
    // block. GRASS must survive both, and TARMAC neither.
    const Case cases[] = {
        {"whole", good, true, true},
        {"cut inside the second block", good.substr(0, second + 7), true, false},
        {"a stray line after the first block", good.substr(0, good.find("SurfaceStepEffect", 1)) + "Gravel 7\n" +
                                                   good.substr(good.find("SurfaceStepEffect", 1)),
         true, false},
        {"noise", std::string(300, '\xA5'), false, false},
        {"empty", "", false, false},
    };
    using M = GameEffectMatchManager;
    for (const Case& c : cases) {
        CacheDisc disc({{"step.dat", Bytes(c.text)}});
        // The cases load over one another without a restart. TARMAC is set by the first and must
        // be unset after the second, so a load must also clear what an earlier one left.
        M::LoadCollisionMaterialStepEffectFile("step.dat");
        EXPECT_EQ(M::GetStepEffects(formats::kSurface_GRASS).step, c.grass ? 1 : -1) << c.what;
        EXPECT_EQ(M::GetStepEffects(formats::kSurface_TARMAC).step, c.tarmac ? 0 : -1) << c.what;
        // A block that is lost takes its multiplier with it, back to 1.
        EXPECT_FLOAT_EQ(M::GetSurfaceTypeStepEffectSlowSpeedMultiply(formats::kSurface_TARMAC), c.tarmac ? 0.5f : 1.0f)
            << c.what;
    }
}

TEST(EffectTextures, NamesAreRegisteredOnceAndDamagedDictionariesDrawUntextured) {
    struct Disc {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    std::vector<uint8_t> good = formats::SampleEffectTextures();
    // The first half of a good dictionary: its beginning is right but its data runs out.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> noise(300, 0xA5);
    const Disc discs[] = {{"good", good, true}, {"cut short", cut, false}, {"noise", noise, false}, {"empty", {}, false}};
    for (const Disc& d : discs) {
        CTxdStore::Initialise();
        CacheDisc disc({{"TXD/Effects.TXD", d.bytes}});
        EffectSystem::Startup();
        EffectTextureManager::LoadTXD("TXD/Effects.TXD");
        // The answer is 0 whether or not the dictionary loaded, so the count on the next line is
        // what tells the two apart.
        EXPECT_EQ(EffectTextureManager::RegisterTexture("glow"), 0) << d.what;
        EXPECT_EQ(EffectTextureManager::GetNumTextures(), d.loads ? 1 : 0) << d.what;
        if (d.loads) {
            EXPECT_EQ(EffectTextureManager::RegisterTexture("nothing"), 0);  // not held: the first
            EXPECT_EQ(EffectTextureManager::RegisterTexture("dust"), 1);     // takes the entry left
            // The case of the letters does not matter, and a name already registered gives its old
            // index without a new entry.
            EXPECT_EQ(EffectTextureManager::RegisterTexture("GLOW"), 0);
            EXPECT_EQ(EffectTextureManager::GetNumTextures(), 2);
            EXPECT_NE(EffectTextureManager::GetTexture(1), nullptr);
        }
        const int slot = CTxdStore::FindTxdSlot(EffectTextureManager::kSlotName, false);
        // A negative slot means there is none to remove. Removing it keeps one case's dictionary
        // out of the next.
        if (slot >= 0) CTxdStore::RemoveTxdSlot(slot);
        CTxdStore::DropIndex();
    }
    EffectSystem::Startup();
}

}  // namespace
