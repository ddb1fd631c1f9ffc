// Accessories: the ped-accessory table and its faults, dressing new peds by
// chance and season, knocking accessories off, and what happens to them on
// the ground until they are cleaned up.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/flow/Game.h"
#include "game/progress/SeasonManager.h"
#include "game/streaming/StreamingInfo.h"
#include "game/peds/Accessory.h"
#include "game/peds/AccessoryContainer.h"
#include "game/peds/AccessoryManager.h"
#include "game/core/ModelIndices.h"
#include "game/world/PhysicalFixture.h"
#include "game/core/VisibleArea.h"
#include "support/CacheDisc.h"
#include "support/DamagedText.h"
#include "support/JoinText.h"
#include "support/StageHooks.h"
#include "support/StreamingRecords.h"
#include "formats/AccessoryTable.h"
#include "support/StandIns.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleKinds.h"

namespace {

using formats::AccessoryPairRecord;
using physical_fixture::ModelIndexOverride;
using query_fixture::BoxModel;
using query_fixture::SphereModel;

// The request test looks for 610 in a trace line, so kCap and that text must change together.
constexpr int kPed = 600, kOtherPed = 601, kCap = 610, kScarf = 611, kHelmet = 612, kBag = 613;
constexpr const char* kTable = "Config/Dat/accssory.dat";

// The generator's state whose next number is exactly 0.
uint32_t StateBeforeZero() {
    // The inverse of the odd multiplier modulo 2^32 (Newton's iteration).
    const uint32_t a = 1664525u;
    // An odd number is its own inverse modulo 8, so the first guess is right in 3 bits. Each round
    // doubles that: 6, 12, 24, 48, which passes 32 after four rounds, and the fifth changes
    // nothing.
    uint32_t inverse = a;
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    // Solves a * s + 1013904223 = 0 modulo 2^32 for s, so that one step from s lands on 0.
    return (0u - 1013904223u) * inverse;
}

// By default a pair that any ped of the model gets in any season. "Head" must match the socket the
// fixture puts on its bodies; a different name would leave the accessory unattached to it. An
// empty ped name is used on purpose to build a faulty block.
AccessoryPairRecord Pair(const char* ped, const char* accessory, int probability = 100, bool winterOnly = false,
                         bool allSeasons = true) {
    AccessoryPairRecord p;
    p.ped = ped;
    p.accessory = accessory;
    p.socketOnPed = "Head";
    p.socketOnAccessory = "Brim";
    p.probability = probability;
    p.winterOnly = winterOnly;
    p.allSeasons = allSeasons;
    return p;
}

// Gives each test a ped-accessory world: two ped models, four loaded accessory models, flat ground
// at z = 0 and bodies with one socket. Tests load a table first, then make peds, since dressing
// happens when a ped is made. The accessory manager, the pool, the area, the chapter and the
// camera are globals, so SetUp and TearDown put them into a known state.
class Accessories : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        StartStreamingRecords();
        g_AccessoryManager.Reset();
        AddTestModel(kPed, "janitor", MODELINFO_PED);
        AddTestModel(kOtherPed, "cook", MODELINFO_PED);
        const std::pair<int, const char*> accessories[] = {
            {kCap, "cap"}, {kScarf, "scarf"}, {kHelmet, "lid"}, {kBag, "bag"}};
        for (auto [index, name] : accessories) {
            // Each accessory gets a collision sphere of radius 0.25, which later decides how high
            // it rests on the ground, and a clump with a frame. The model info is given a
            // reference to the collision model, so models_ keeps that alive.
            CBaseModelInfo* mi = AddTestModel(index, name, MODELINFO_ACCESSORY);
            models_.push_back(SphereModel({0, 0, 0}, 0.25f));
            mi->SetColModel(*models_.back(), false);
            auto* clump = new CClump;
            clump->SetFrame(new CFrame);
            static_cast<CAccessoryModelInfo*>(mi)->SetClump(clump, true);
            // Dressing a ped requests a model that is not loaded instead of hanging it, so without
            // this no ped would wear anything.
            Loaded(index);
        }
        // The ground: a building whose top is z = 0.
        models_.push_back(BoxModel({-60, -60, -1}, {60, 60, 0}));
        AddTestModel(kGround, "ground", MODELINFO_SIMPLE)->SetColModel(*models_.back(), false);
        Place<CBuilding>(kGround, {0, 0, 0});

        // Found by the hash of its name, the same "Head" that Pair writes. The offset puts a worn
        // accessory 1.5 above its wearer, the height many checks expect.
        socket_.m_hash = HashUCstring("Head");
        socket_.m_offset = CVector(0.0f, 0.0f, 1.5f);

        // Tests change the area and the chapter freely; TearDown puts these values back.
        savedArea_ = CGame::currArea;
        savedChapter_ = standins::Chapter();
        // A fixed seed makes the chance draws and the knock speeds the same on every run.
        g_EffectRandomNumberGenerator.Seed(7);
        g_CameraManager.m_vecPosition = CVector(0.0f, 0.0f, 0.0f);
        stage_hooks::Install();  // the effects' random numbers, as the stages hook them
    }
    // Order matters here. Dropped accessories go first, then the peds with what they wear, and
    // then the bodies; after that nothing may be left in the list or the pool. The counts are
    // checked before Reset, so they show what the ordinary clean-up achieved.
    void TearDown() override {
        g_AccessoryManager.ClearDropped();
        stage_hooks::Remove();
        for (CPed* p : peds_) {
            // The body belongs to its Wearer, which is destroyed after this loop, so the ped lets
            // go of it before it is deleted.
            p->m_pAnimInstance = nullptr;
            delete p;
        }
        peds_.clear();
        wearers_.clear();
        EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 0);
        EXPECT_EQ(CPools::ms_pAccessoryPool->GetNoOfUsedSpaces(), 0) << "every accessory's slot went back";
        g_AccessoryManager.Reset();
        CGame::currArea = savedArea_;
        standins::SetChapter(savedChapter_);
        g_CameraManager.m_vecPosition = CVector(0.0f, 0.0f, 0.0f);
        disc_.clear();
        CStreaming::ResetIndex();
        PhysicalWorld::TearDown();
    }

    // Changes the status alone; no data is read, since SetUp has already supplied the clump.
    static void Loaded(int index) { CStreaming::GetStreamingInfo(index)->m_status = STREAMSTATE_LOADED; }

    // Serves the table's text as the game's file and loads it; returns what
    // the load reported.
    std::string Load(const std::string& text, bool modelNumbers = false, const char* path = kTable) {
        // The earlier disc goes before the new one is made, so that one disc at a time serves
        // files.
        disc_.clear();
        disc_.emplace_back(std::vector<formats::CachedFile>{{path, Bytes(text)}});
        testing::internal::CaptureStderr();
        g_AccessoryManager.LoadAccessoryFile(path, modelNumbers);
        // Initialize turns accessory names into model numbers and also clears the helmet switch,
        // so a test must set that switch after loading. It runs inside the capture, so its
        // messages are returned too.
        g_AccessoryManager.Initialize();
        return testing::internal::GetCapturedStderr();
    }
    void LoadPairs(const std::vector<AccessoryPairRecord>& pairs) {
        // Any message fails the test, so tables with a deliberate fault go through Load instead.
        EXPECT_EQ(Load(formats::BuildAccessoryTable(pairs)), "");
    }
    // A ped of the model with a body holding the "Head" socket (a model
    // instance whose root frame stands where the ped stands), dressed by
    // the table.
    CPed* NewPed(int model = kPed) {
        // A ped made with a model would be dressed at once, before it had a body to hang things
        // on. Made without one, it can get its body first, then its model, and is then dressed by
        // hand.
        CPed* ped = new CPed;  // no model yet: undressed
        EXPECT_EQ(Worn(ped), 0);
        auto wearer = std::make_unique<Wearer>();
        wearer->clump = new CClump;
        wearer->clump->SetFrame(new CFrame);
        wearer->model.m_pSockets = &socket_;
        wearer->model.m_numSockets = 1;
        wearer->model.m_nFlags = AM_Model::kClumpLoaded | AM_Model::kOutsideClump;
        wearer->model.m_pClump = wearer->clump;
        // Returns 0 on success.
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.CreateModelInstance(&wearer->object, -1, &wearer->model,
                                                                             true, false),
                  0);
        // Must come before the dressing call, because an accessory added to a ped without a body
        // stays unattached.
        ped->m_pAnimInstance = &wearer->object;
        wearers_.push_back(std::move(wearer));
        ped->SetModelIndexNoCreate(static_cast<unsigned int>(model));
        g_AccessoryManager.AddAccessoriesToEntity(ped);
        // TearDown deletes what is in peds_, so a test that deletes a ped itself has to take it
        // out of the list.
        peds_.push_back(ped);
        return ped;
    }
    static int Worn(const CPed* ped) { return ped->m_pAccessoryContainer->GetNumberOfAccessories(); }
    // The ped and its body move; the animation manager's attachment pass
    // places what hangs on it.
    static void Move(CPed* ped, const CVector& at) {
        // The ped and its body hold separate positions, so both are set. The frame is updated
        // before the attachment pass, which places accessories from it.
        ped->SetPosition(at);
        AM_RenObj* body = ped->m_pAnimInstance;
        body->m_pRootFrame->GetLocal().pos = at;
        body->m_pRootFrame->UpdateElements();
        body->UpdateAttachmentPositions(0.0f, 1);
    }
    // A worn accessory knocked off its wearer.
    CAccessory* Dropped(const CVector& wearerAt = {0, 0, 0}) {
        // Needs a loaded table that surely gives this model something in slot 0. A knock of 1
        // takes off anything not winter-only. The ped stays in peds_ without the accessory, which
        // from then on belongs to the manager's list and can be deleted by Update or ClearDropped.
        CPed* ped = NewPed();
        Move(ped, wearerAt);
        CAccessory* a = ped->m_pAccessoryContainer->GetAccessory(0);
        EXPECT_NE(a, nullptr);
        ped->m_pAccessoryContainer->KnockAccessories(1.0f);
        return a;
    }

    static constexpr int kGround = 620;
    std::vector<CacheDisc> disc_;
    std::vector<CPed*> peds_;
    // The body of one ped. It is held through a unique_ptr because the ped and the model instance
    // point into it, so its address must not change when wearers_ grows.
    struct Wearer {
        CClump* clump = nullptr;
        AM_Model model;
        AM_RenObj object;
        // The instance goes first, since it was made from the model that refers to this clump.
        ~Wearer() {
            RV_AnimationManager::gAnimationManager.DestroyModelInstance(&object, true);
            CClump::Destroy(clump);
        }
    };
    // Shared by pointer with every wearer's model, so it has to outlive them; being declared
    // before wearers_, it is destroyed after them.
    AM_SocketOffSet socket_;
    std::vector<std::unique_ptr<Wearer>> wearers_;
    int32_t savedArea_ = 0;
    int savedChapter_ = 0;
};

TEST_F(Accessories, TheTableReadsEveryLabelInOrder) {
    AccessoryPairRecord scarf = Pair("janitor", "scarf", 35, true, false);
    scarf.socketOnPed = "Neck";
    scarf.socketOnAccessory = "Brim";
    LoadPairs({Pair("janitor", "cap", 60), scarf});
    ASSERT_EQ(g_AccessoryManager.GetNumPairs(), 2);
    const AccessoryPedPair& cap = *g_AccessoryManager.GetPair(0);
    EXPECT_EQ(cap.m_nPedNameHash, HashUCstring("janitor"));
    EXPECT_EQ(cap.m_nAccessoryNameHash, HashUCstring("cap"));
    // The accessory's model is looked up once for the table, while the ped's waits for the first
    // dressing, as the next check shows.
    EXPECT_EQ(cap.m_nAccessoryModel, kCap) << "resolved by Initialize";
    EXPECT_EQ(cap.m_nPedModel, -1) << "resolved only when a ped is dressed";
    EXPECT_EQ(cap.m_nProbability, 60);
    EXPECT_EQ(cap.m_nSeasonFlags, AccessoryPedPair::kAllSeasons);
    const AccessoryPedPair& second = *g_AccessoryManager.GetPair(1);
    EXPECT_EQ(second.m_nSeasonFlags, AccessoryPedPair::kWinterOnly);
    EXPECT_EQ(second.m_nProbability, 35);
    // The socket names are stored once each: "Head", "Brim", "Neck".
    EXPECT_STREQ(g_AccessoryStringDictionary.GetEntry(cap.m_nSocketOnPed), "Head");
    EXPECT_EQ(second.m_nSocketOnAccessory, cap.m_nSocketOnAccessory);
    EXPECT_STREQ(g_AccessoryStringDictionary.GetEntry(second.m_nSocketOnPed), "Neck");
    // The two pairs name four sockets, but "Brim" occurs twice, so three entries remain.
    EXPECT_EQ(g_AccessoryStringDictionary.GetCount(), 3);

    // A second load replaces the table rather than adding to it.
    LoadPairs({Pair("cook", "bag")});
    EXPECT_EQ(g_AccessoryManager.GetNumPairs(), 1);

    // The table by model numbers.
    AccessoryPairRecord numbered = Pair("janitor", "");
    // The name is left empty and the number is used instead. The table has to be built and loaded
    // with the same choice, here true in both calls.
    numbered.accessoryModel = kBag;
    EXPECT_EQ(Load(formats::BuildAccessoryTable({numbered}, true), true), "");
    ASSERT_EQ(g_AccessoryManager.GetNumPairs(), 1);
    EXPECT_EQ(g_AccessoryManager.GetPair(0)->m_nAccessoryModel, kBag);
}

TEST_F(Accessories, TheStringDictionaryKeepsOneCopyOfEachName) {
    StringDictionary d;
    EXPECT_EQ(d.AddEntry("Head"), 0);
    EXPECT_EQ(d.AddEntry("head"), 1) << "case counts";
    EXPECT_EQ(d.AddEntry("Head"), 0);
    EXPECT_EQ(d.AddEntry("a_name_longer_than_seventeen"), 2);
    // Names are cut to 17 characters, and the comparison uses the cut form, so two long names that
    // differ later share an entry.
    EXPECT_STREQ(d.GetEntry(2), "a_name_longer_tha");
    EXPECT_EQ(d.AddEntry("a_name_longer_than_anything"), 2) << "equal in the 17 characters kept";
    // Fills the free entries with the distinct names "3", "4" and so on, each of which must get
    // the next index.
    for (int i = d.GetCount(); i < StringDictionary::kNumEntries; ++i) {
        EXPECT_EQ(d.AddEntry(std::to_string(i).c_str()), i);
    }
    EXPECT_EQ(d.AddEntry("one_too_many"), -1);
    // The search for an existing name comes before the check for room, so a full dictionary still
    // answers for names it holds.
    EXPECT_EQ(d.AddEntry("Head"), 0) << "a name it has is still found";
    EXPECT_EQ(d.GetEntry(-1), nullptr);
    EXPECT_EQ(d.GetEntry(StringDictionary::kNumEntries), nullptr);
    EXPECT_EQ(d.AddEntry(nullptr), -1);
}

// What a damaged or hostile table does: never more than the tables hold,
// always a message naming the file.
TEST_F(Accessories, AFaultyTableIsReportedAndKeepsWhatIsSound) {
    const std::string good = formats::BuildAccessoryTable({Pair("janitor", "cap")});
    // Three pairs over the limit; the first kMaxPairs are kept.
    std::vector<AccessoryPairRecord> many(AccessoryManager::kMaxPairs + 3, Pair("janitor", "cap"));
    std::vector<AccessoryPairRecord> sockets;
    // Thirty pairs with two new names each ask for 60 entries, more than the 50 the message speaks
    // of. All 30 pairs are kept even so; those whose names found no room carry -1.
    for (int i = 0; i < 30; ++i) {
        AccessoryPairRecord p = Pair("janitor", "cap");
        p.socketOnPed = JoinText("P", std::to_string(i));
        p.socketOnAccessory = JoinText("A", std::to_string(i));
        sockets.push_back(p);
    }
    AccessoryPairRecord noPed = Pair("", "cap");
    AccessoryPairRecord tooLikely = Pair("janitor", "cap", 250);
    AccessoryPairRecord negative = Pair("janitor", "cap", -4);
    AccessoryPairRecord numbered = Pair("janitor", "");
    numbered.accessoryModel = 99999;
    // Swaps the seven letters of "janitor" for 400, far longer than a name may be, without
    // disturbing the rest of the block.
    std::string longName = good;
    longName.replace(longName.find("janitor"), 7, std::string(400, 'x'));

    struct Case {
        const char* name;
        std::string text;
        bool numbers;
        int pairs;
        const char* message;  // part of what is reported; "" for nothing
        bool oneLine = true;  // the file's fault is said in one line
    };
    // A fault costs the faulty part alone: half a block after a good one leaves the good pair, and
    // a block without its ped is dropped while the next is read. The text with the zero byte is
    // given its length of 11, since it would otherwise end at that byte.
    const Case cases[] = {
        {"sound", good, false, 1, ""},
        {"cut in the middle of a block", good + good.substr(0, good.size() / 2), false, 1, "cut short; the pairs read"},
        {"without its ped", formats::BuildAccessoryTable({noPed}) + good, false, 1, "pair 1 is truncated"},
        {"too many pairs", formats::BuildAccessoryTable(many), false, AccessoryManager::kMaxPairs,
         "more than 100 accessory pairs"},
        {"too many socket names", formats::BuildAccessoryTable(sockets), false, 30, "more than 50 socket names", false},
        {"a chance over 100", formats::BuildAccessoryTable({tooLikely}), false, 1, "limited to it"},
        {"a negative chance", formats::BuildAccessoryTable({negative}), false, 1, "limited to it"},
        {"a model number out of range", formats::BuildAccessoryTable({numbered}, true), true, 0, "outside 0 to"},
        {"an overlong line", longName, false, 1, ""},
        {"no blocks at all", std::string("\x01\x02garbage\0\xff", 11), false, 0,
         "not a table of accessory pairs; no ped wears accessories"},
        {"a line that is no pair after one", good + "pear\n", false, 1,
         "a line that is not accessory pairs after the 1 read"},
        {"blank lines only", "\n  \n\n", false, 0, "empty; no ped wears"},
        {"empty", "", false, 0, "empty; no ped wears"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = Load(c.text, c.numbers);
        EXPECT_EQ(g_AccessoryManager.GetNumPairs(), c.pairs);
        if (c.message[0] == '\0') {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(kTable), std::string::npos) << said;
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
            if (c.oneLine) {
                EXPECT_EQ(LinesNaming(said, kTable), 1) << said;
            }
        }
        // Whatever the text held, a kept pair has a chance of at most 100 and a ped socket index
        // that is either -1, for a name not stored, or within the dictionary. Code that uses pairs
        // can rely on this.
        for (int i = 0; i < g_AccessoryManager.GetNumPairs(); ++i) {
            const AccessoryPedPair& p = *g_AccessoryManager.GetPair(i);
            EXPECT_LE(p.m_nProbability, 100);
            EXPECT_GE(p.m_nSocketOnPed, -1);
            EXPECT_LT(p.m_nSocketOnPed, StringDictionary::kNumEntries);
        }
    }
    // The overlong ped name is cut to the 32 characters a name may have.
    Load(longName);
    EXPECT_EQ(g_AccessoryManager.GetPair(0)->m_nPedNameHash, HashUCstring(std::string(32, 'x').c_str()));

    // No file: the documented fallback is a table without pairs.
    testing::internal::CaptureStderr();
    // Called directly, because Load would serve a file under whatever path it was given.
    g_AccessoryManager.LoadAccessoryFile("Config/Dat/nothere.dat", false);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_AccessoryManager.GetNumPairs(), 0);
    EXPECT_NE(said.find("Config/Dat/nothere.dat: "), std::string::npos) << said;
    // A missing file must be reported as missing and not as one with unreadable contents.
    EXPECT_EQ(said.find("not a text archive"), std::string::npos) << said;
    NewPed();  // dressing by an empty table wears nothing
    EXPECT_EQ(Worn(peds_.back()), 0);
}

TEST_F(Accessories, ANewPedWearsWhatItsModelPairsGiveIt) {
    // The third pair names a ped that no model has, to check that it matches nobody.
    LoadPairs({Pair("janitor", "cap"), Pair("cook", "bag"), Pair("nobody", "scarf")});
    CPed* janitor = NewPed();
    ASSERT_EQ(Worn(janitor), 1);
    CAccessory* cap = janitor->m_pAccessoryContainer->GetAccessory(0);
    EXPECT_EQ(cap->m_nModelIndex, kCap);
    EXPECT_EQ(cap->GetWearer(), janitor);
    // An accessory points at its pair in the manager's table, so a table should not be replaced
    // while accessories made from it are in use.
    EXPECT_EQ(cap->GetAccessoryPedPair(), g_AccessoryManager.GetPair(0));
    EXPECT_TRUE(g_AccessoryManager.IsAccessoryPointerValid(cap));
    EXPECT_FALSE(g_AccessoryManager.IsAccessoryPointerValid(nullptr));
    // Hung on the wearer's "Head" socket, 1.5 above the wearer; it follows.
    EXPECT_TRUE(cap->IsAttached());
    CVector at;
    ASSERT_TRUE(cap->GetAccessoryPositionWorkAroundAM(&at));
    EXPECT_FLOAT_EQ(at.z, 1.5f);
    Move(janitor, CVector(3.0f, 4.0f, 0.0f));
    ASSERT_TRUE(cap->GetAccessoryPositionWorkAroundAM(&at));
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.z, 1.5f);

    EXPECT_EQ(Worn(NewPed(kOtherPed)), 1);
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 2);

    // A pair whose ped name no model has dresses no ped, not even one
    // without a model.
    EXPECT_EQ(g_AccessoryManager.GetPair(2)->m_nPedModel, -1);
    CPed* modelless = NewPed(-1);
    EXPECT_EQ(Worn(modelless), 0);

    // Made from its model, a ped is dressed at once (without a skeleton the
    // cap hangs on nothing).
    CPed* direct = new CPed(kPed);
    // Added by hand, since it did not come from NewPed, so that TearDown deletes it.
    peds_.push_back(direct);
    ASSERT_EQ(Worn(direct), 1);
    EXPECT_FALSE(direct->m_pAccessoryContainer->GetAccessory(0)->IsAttached());
    // One each on the janitor, the cook and the ped made directly; the modelless one adds none.
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 3);

    // Other entities are never dressed.
    CObject* object = Place<CObject>(kPed, {0, 0, 0});
    g_AccessoryManager.AddAccessoriesToEntity(object);
    g_AccessoryManager.AddAccessoriesToEntity(nullptr);
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 3);

    // The wearer's end deletes what it wears.
    peds_.erase(peds_.begin());
    delete janitor;
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 2);
    EXPECT_EQ(CPools::ms_pAccessoryPool->GetNoOfUsedSpaces(), 2);
}

TEST_F(Accessories, ChanceDecidesAndAZeroChanceNeedsAZeroDraw) {
    LoadPairs({Pair("janitor", "cap", 0)});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Worn(NewPed()), 0);
    // Set right before the ped is made, so that the pair's draw is the next one and comes out as
    // 0. The test is draw <= chance, which lets 0 pass even at 0 %.
    g_EffectRandomNumberGenerator.m_state = StateBeforeZero();
    EXPECT_EQ(Worn(NewPed()), 1) << "a draw of exactly 0 is at most 0 %";
    g_AccessoryManager.ClearDropped();
    // These peds go before the next table is loaded, because what they wear still points at the
    // old pairs.
    for (CPed* p : peds_) delete p;
    peds_.clear();

    LoadPairs({Pair("janitor", "cap", 100)});
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Worn(NewPed()), 1);
    for (CPed* p : peds_) delete p;
    peds_.clear();

    LoadPairs({Pair("janitor", "cap", 50)});
    // About 10 of 20 should wear the cap at 50 %. The limits accept 4 to 16, wide enough for an
    // uneven run but not for a chance that is ignored.
    int worn = 0;
    for (int i = 0; i < 20; ++i) {
        CPed* p = NewPed();
        worn += Worn(p);
        peds_.pop_back();
        delete p;
    }
    EXPECT_GT(worn, 3);
    EXPECT_LT(worn, 17);
}

TEST_F(Accessories, WinterOnlyPairsNeedWinterOutdoors) {
    // The first area of each kind is looked up, so the test does not depend on how areas are
    // numbered.
    int outside = -1, inside = -1;
    for (int a = 0; a < VisibleAreaEnum::kNumAreas; ++a) {
        if (CGame::IsOutSide(a) && outside < 0) outside = a;
        if (!CGame::IsOutSide(a) && inside < 0) inside = a;
    }
    ASSERT_GE(outside, 0);
    ASSERT_GE(inside, 0);
    constexpr int kWinterChapter = 2, kFallChapter = 0;
    // The chapters are chosen for their seasons, so the test stops here if the season table no
    // longer fits them.
    ASSERT_EQ(SeasonManager::m_chapterSeasonTable[kWinterChapter], SeasonManager::WINTER);
    ASSERT_NE(SeasonManager::m_chapterSeasonTable[kFallChapter], SeasonManager::WINTER);

    struct Case {
        int area, chapter;
        bool winterOnly, allSeasons;
        int worn;
    };
    // Three rules decide. All-seasons pairs are worn anywhere, even when also marked winter-only.
    // Winter-only pairs need both winter and an outdoor area. A pair with neither mark is worn
    // except outdoors in winter, so it is worn indoors even in the winter chapter.
    const Case cases[] = {
        {outside, kWinterChapter, true, false, 1}, {inside, kWinterChapter, true, false, 0},
        {outside, kFallChapter, true, false, 0},   {outside, kWinterChapter, false, false, 0},
        {inside, kWinterChapter, false, false, 1}, {outside, kFallChapter, false, false, 1},
        {inside, kFallChapter, false, true, 1},    {outside, kWinterChapter, false, true, 1},
        {outside, kWinterChapter, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " " << c.chapter << " " << c.winterOnly << c.allSeasons);
        LoadPairs({Pair("janitor", "scarf", 100, c.winterOnly, c.allSeasons)});
        // Area and chapter are read when the ped is dressed, so both have to be set before NewPed.
        CGame::currArea = c.area;
        standins::SetChapter(c.chapter);
        CPed* p = NewPed();
        EXPECT_EQ(Worn(p), c.worn);
        peds_.pop_back();
        delete p;
    }
}

TEST_F(Accessories, TheHelmetOnlyWhileTheSwitchIsOnAndTwoSlotsAtMost) {
    // Makes the cap-like test model 612 count as the helmet for the length of this test.
    ModelIndexOverride helmet(MI_HELMET, kHelmet);
    // Pairs are tried in table order. With the switch off the lid is passed over, the cap and the
    // scarf take both slots, and the bag finds no room.
    LoadPairs({Pair("janitor", "lid"), Pair("janitor", "cap"), Pair("janitor", "scarf"), Pair("janitor", "bag")});
    CPed* walker = NewPed();
    ASSERT_EQ(Worn(walker), 2) << "the container is full after two";
    EXPECT_EQ(walker->m_pAccessoryContainer->GetAccessory(0)->m_nModelIndex, kCap);
    EXPECT_EQ(walker->m_pAccessoryContainer->GetAccessory(1)->m_nModelIndex, kScarf);

    // Set after LoadPairs, since loading runs Initialize, which would clear it again. The lid now
    // comes first and takes slot 0.
    g_AccessoryManager.m_bHelmetSwitch = 1;
    CPed* rider = NewPed();
    EXPECT_EQ(rider->m_pAccessoryContainer->GetAccessory(0)->m_nModelIndex, kHelmet);
    g_AccessoryManager.Initialize();
    EXPECT_EQ(g_AccessoryManager.m_bHelmetSwitch, 0) << "Initialize clears it";
}

TEST_F(Accessories, AnAccessoryModelNotLoadedIsRequestedAndTheRiderKeepsHisHelmet) {
    ModelIndexOverride helmet(MI_HELMET, kHelmet);
    // SetUp marked the cap as loaded; this takes that back so that dressing has to ask for it.
    CStreaming::GetStreamingInfo(kCap)->m_status = STREAMSTATE_NOTLOADED;
    LoadPairs({Pair("janitor", "cap"), Pair("janitor", "lid")});
    g_AccessoryManager.m_bHelmetSwitch = 1;
    // Tracing is cleared and then switched on around the one call of interest, so requests made
    // during set-up cannot satisfy the check.
    trace::Clear();
    trace::Enable(true);
    CPed* rider = NewPed();
    trace::Enable(false);
    const std::vector<std::string> seen = trace::Take();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "CStreaming::RequestModel(610, 5)"), seen.end());
    ASSERT_EQ(Worn(rider), 1) << "the cap is not there yet; the helmet is";
    // The missing cap reserves no slot, so the helmet sits in slot 0 although its pair comes
    // second.
    EXPECT_EQ(rider->m_pAccessoryContainer->GetAccessory(0)->m_nModelIndex, kHelmet);
}

TEST_F(Accessories, KnockingAtZeroAndAboveOne) {
    // The scarf is marked both winter-only and all-seasons: the second mark gets it worn in any
    // chapter, the first keeps it on when knocked.
    LoadPairs({Pair("janitor", "cap"), Pair("janitor", "scarf", 100, true, true)});
    CPed* ped = NewPed();
    ASSERT_EQ(Worn(ped), 2);
    // The argument is the chance of losing an accessory, so 0 and anything below it leave both in
    // place, and 2 acts like certainty.
    ped->m_pAccessoryContainer->KnockAccessories(0.0f);
    ped->m_pAccessoryContainer->KnockAccessories(-3.0f);
    EXPECT_EQ(Worn(ped), 2);
    ped->m_pAccessoryContainer->KnockAccessories(2.0f);
    ASSERT_EQ(Worn(ped), 1) << "the winter-only scarf stays on";
    // The slots do not close up: slot 0 is empty and the scarf stays in slot 1. Code that walks
    // the slots has to expect a null before a worn one.
    EXPECT_EQ(ped->m_pAccessoryContainer->GetAccessory(0), nullptr);
    EXPECT_EQ(ped->m_pAccessoryContainer->GetAccessory(1)->m_nModelIndex, kScarf);
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 2) << "a dropped one stays on the list";
    EXPECT_TRUE(ped->m_pAccessoryContainer->HasRoomForOneMore());
    // Index 2 is past the two slots and gives null.
    EXPECT_EQ(ped->m_pAccessoryContainer->GetAccessory(2), nullptr);
}

TEST_F(Accessories, ADroppedAccessoryFallsWithASmallPushAndLands) {
    LoadPairs({Pair("janitor", "cap")});
    // Each round draws new speeds, so the limits are checked over 20 different pushes.
    for (int i = 0; i < 20; ++i) {
        CAccessory* a = Dropped({0, 0, 0});
        EXPECT_EQ(a->GetWearer(), nullptr);
        EXPECT_FALSE(a->IsAttached());
        EXPECT_LE(std::fabs(a->m_vecMoveSpeed.x), 0.07f);
        EXPECT_LE(std::fabs(a->m_vecMoveSpeed.y), 0.07f);
        EXPECT_GE(a->m_vecMoveSpeed.z, 0.0f);
        EXPECT_LE(a->m_vecMoveSpeed.z, 0.07f);
        // 0.0016 is 0.04 squared, the least sideways speed; the small allowance covers rounding.
        EXPECT_GE(a->m_vecMoveSpeed.x * a->m_vecMoveSpeed.x + a->m_vecMoveSpeed.y * a->m_vecMoveSpeed.y,
                  0.0016f - 1e-6f);
        EXPECT_FLOAT_EQ(a->m_vecTurnSpeed.y, 0.13f);
        EXPECT_NE(a->m_pMovingListNode, nullptr) << "it moves under physics";
        EXPECT_FLOAT_EQ(a->GetPosition().z, 1.5f) << "from where it hung";
    }
    // A draw that pushes less than 0.04 sideways becomes exactly 0.04 on
    // both axes.
    for (uint32_t seed = 1;; ++seed) {
        // A second generator with the same seed replays the knock's draws in their order: the
        // chance, then x, then y. If the knock drew in another order, the prediction would no
        // longer hold.
        EffectRandomNumberGenerator probe;
        probe.Seed(static_cast<int>(seed));
        probe.GenerateFloat();  // the knock's own draw
        const float x = -0.07f + 0.14f * probe.GenerateFloat();
        const float y = -0.07f + 0.14f * probe.GenerateFloat();
        // Looks for a push that falls short, such as x = 0.01 and y = -0.02, whose squares add up
        // to 0.0005. Such pushes fill pi * 0.0016 / 0.0196 of the range, about a quarter, so a
        // seed turns up soon.
        if (x * x + y * y >= 0.0016f) continue;
        g_EffectRandomNumberGenerator.Seed(static_cast<int>(seed));
        CPed* ped = NewPed();
        CAccessory* a = ped->m_pAccessoryContainer->GetAccessory(0);
        // Seeded again because dressing the ped has already used up draws; the knock must start
        // from the same state as the probe.
        g_EffectRandomNumberGenerator.Seed(static_cast<int>(seed));
        ped->m_pAccessoryContainer->KnockAccessories(1.0f);
        EXPECT_EQ(a->m_vecMoveSpeed.x, 0.04f);
        EXPECT_EQ(a->m_vecMoveSpeed.y, 0.04f);
        break;
    }

    // On the ground it is lifted to rest on it and stops.
    CAccessory* a = Dropped({5, 5, 0});
    // At 0.1 above the ground the sphere of radius 0.25 reaches below z = 0, so Update has to lift
    // it to 0.25.
    a->SetPosition(CVector(5.0f, 5.0f, 0.1f));
    g_AccessoryManager.Update();
    EXPECT_FLOAT_EQ(a->GetPosition().z, a->GetBoundRadius()) << "its bound sphere rests on z = 0";
    EXPECT_EQ(a->m_vecMoveSpeed.MagnitudeSqr(), 0.0f);
    EXPECT_EQ(a->m_vecTurnSpeed.MagnitudeSqr(), 0.0f);
    // Once it lies there, gravity is off and impulses are ignored, so it stays where it was put;
    // the lying flag records that state.
    EXPECT_EQ(a->m_nPhysicsFlagsA & CPhysical::kPfaGravity, 0);
    EXPECT_NE(a->m_nPhysicsFlagsA & CPhysical::kPfaIgnoresImpulses, 0);
    EXPECT_NE(a->m_nPhysicsFlagsA & CAccessory::kPfaLying, 0);
    // Still in the air, it keeps falling.
    CAccessory* high = Dropped({-5, 5, 0});
    // Falling, but with its sphere still well clear of the ground. Update leaves its height at
    // 1.5, since it looks for the ground and does not itself move what is in the air.
    high->m_vecMoveSpeed = CVector(0.0f, 0.0f, -0.1f);
    g_AccessoryManager.Update();
    EXPECT_FLOAT_EQ(high->GetPosition().z, 1.5f);
    EXPECT_NE(high->m_nPhysicsFlagsA & CPhysical::kPfaGravity, 0);
}

TEST_F(Accessories, OldDroppedOnesAwayFromTheCameraGoOneAFrame) {
    LoadPairs({Pair("janitor", "cap")});
    CTimer::m_snTimeInMilliseconds = 1000;
    // One lies 1 from the camera at the origin and two lie 20 away on either side; all were
    // dropped at time 1000. The worn cap of the next ped makes the fourth.
    CAccessory* near = Dropped({1, 0, 0});
    CAccessory* far1 = Dropped({20, 0, 0});
    CAccessory* far2 = Dropped({-20, 0, 0});
    CPed* wearer = NewPed();
    ASSERT_EQ(g_AccessoryManager.GetNumAccessories(), 4);

    // 11000 - 1000 is 10000 milliseconds, and the age has to be more than 10 seconds.
    CTimer::m_snTimeInMilliseconds = 11000;  // exactly 10 seconds: not yet
    g_AccessoryManager.Update();
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 4);
    EXPECT_FLOAT_EQ(far1->GetTimeSinceDropped(), 10.0f);

    CTimer::m_snTimeInMilliseconds = 11100;
    g_AccessoryManager.Update();
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 3) << "one a frame";
    // Both far ones are due, and far2, dropped later and so further down the list, is the one
    // taken. The other waits for the next Update.
    EXPECT_FALSE(g_AccessoryManager.IsAccessoryPointerValid(far2)) << "the last one found goes first";
    g_AccessoryManager.Update();
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 2);
    EXPECT_FALSE(g_AccessoryManager.IsAccessoryPointerValid(far1));
    g_AccessoryManager.Update();
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 2) << "near the camera and worn ones stay";
    EXPECT_TRUE(g_AccessoryManager.IsAccessoryPointerValid(near));
    EXPECT_EQ(Worn(wearer), 1);
    // The near one and the worn one; the slots of the other two are free again.
    EXPECT_EQ(CPools::ms_pAccessoryPool->GetNoOfUsedSpaces(), 2);

    // The near one is old enough already, and distance alone kept it; moving the camera about 70
    // away makes it due.
    g_CameraManager.m_vecPosition = CVector(50.0f, 50.0f, 0.0f);
    g_AccessoryManager.Update();
    EXPECT_FALSE(g_AccessoryManager.IsAccessoryPointerValid(near));
}

TEST_F(Accessories, OneNeverHungOnASkeletonGoesAtOnce) {
    LoadPairs({Pair("janitor", "cap")});
    CPed* ped = NewPed();
    ped->m_pAnimInstance = nullptr;  // the next one gets no skeleton
    // Dressing again adds a second cap from the same pair, because wearing one does not rule out
    // another. This one goes to slot 1 and hangs on nothing.
    g_AccessoryManager.AddAccessoriesToEntity(ped);
    ASSERT_EQ(Worn(ped), 2);
    CAccessory* loose = ped->m_pAccessoryContainer->GetAccessory(1);
    EXPECT_FALSE(loose->IsAttached());
    EXPECT_FALSE(loose->HasAnimMatrices());
    ped->m_pAccessoryContainer->KnockAccessories(1.0f);
    ASSERT_EQ(g_AccessoryManager.GetNumAccessories(), 2);
    // No time has passed, so age plays no part. The loose one has no matrices and goes at once,
    // while the one that hung on the body stays on the ground.
    g_AccessoryManager.Update();
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 1);
    EXPECT_FALSE(g_AccessoryManager.IsAccessoryPointerValid(loose));
}

// A body holding the model but no model instance places nothing: the cap
// hangs there unplaced, has no matrices and, knocked off, goes at once.
TEST_F(Accessories, ABodyWithoutAModelInstancePlacesNothing) {
    LoadPairs({Pair("janitor", "cap")});
    CPed* ped = NewPed();
    Move(ped, CVector(2.0f, 0.0f, 0.0f));
    // Has the socket but no clump and no instance. The cap can therefore find where to hang, but
    // nothing works out a position for it.
    AM_Model bare;
    bare.m_pSockets = &socket_;
    bare.m_numSockets = 1;
    AM_RenObj body;
    body.m_pModel = &bare;
    ped->m_pAnimInstance = &body;
    g_AccessoryManager.AddAccessoriesToEntity(ped);
    ASSERT_EQ(Worn(ped), 2);
    CAccessory* unplaced = ped->m_pAccessoryContainer->GetAccessory(1);
    // Being attached does not mean having a position, so code that needs one has to check the
    // result of the position call.
    EXPECT_TRUE(unplaced->IsAttached());
    CVector at;
    EXPECT_FALSE(unplaced->GetAccessoryPositionWorkAroundAM(&at));
    EXPECT_FALSE(unplaced->HasAnimMatrices());
    ped->m_pAccessoryContainer->KnockAccessories(1.0f);
    g_AccessoryManager.Update();
    EXPECT_FALSE(g_AccessoryManager.IsAccessoryPointerValid(unplaced));
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 1);
    // The bare model and body are locals, so the ped gets its own body back before they disappear.
    ped->m_pAnimInstance = &wearers_.back()->object;
}

TEST_F(Accessories, ClearingTheDroppedKeepsTheWornInOrderAndFreesTheSlots) {
    LoadPairs({Pair("janitor", "cap")});
    // Worn and dropped ones alternate in the list, so removing the dropped ones has to close gaps
    // in the middle as well as at the end.
    CPed* first = NewPed();
    CAccessory* d1 = Dropped();
    CPed* second = NewPed();
    CAccessory* d2 = Dropped();
    (void)d1;
    (void)d2;
    ASSERT_EQ(g_AccessoryManager.GetNumAccessories(), 4);
    g_AccessoryManager.ClearDropped();
    ASSERT_EQ(g_AccessoryManager.GetNumAccessories(), 2);
    EXPECT_EQ(g_AccessoryManager.GetAccessory(0), first->m_pAccessoryContainer->GetAccessory(0));
    EXPECT_EQ(g_AccessoryManager.GetAccessory(1), second->m_pAccessoryContainer->GetAccessory(0));
    EXPECT_EQ(CPools::ms_pAccessoryPool->GetNoOfUsedSpaces(), 2);
    // A dropped accessory is on the world's moving list, so clearing must take it off there too,
    // or the list would point at a freed slot.
    EXPECT_TRUE(CWorld::ms_listMovingEntityPtrs.IsEmpty());
}

TEST_F(Accessories, AnAccessoryDeletedByAPoolClearLeavesTheList) {
    LoadPairs({Pair("janitor", "cap")});
    Dropped();
    NewPed();
    ASSERT_EQ(g_AccessoryManager.GetNumAccessories(), 2);
    // The pool deletes its accessories without asking the manager, so each must take itself off
    // the manager's list as it goes.
    CPools::Clear(CPools::ms_pAccessoryPool, 0);
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 0);
    // The containers still hold the old pointers, which would be used again when the peds are
    // deleted.
    for (CPed* p : peds_) p->m_pAccessoryContainer->m_apAccessories[0] = nullptr;  // gone with the pool
    g_AccessoryManager.Update();  // nothing freed is touched
}

TEST_F(Accessories, TheSampleDiscTableDressesThePrefectWithTheBackpack) {
    // Reads the table from the source tree, in binary so that line ends arrive unchanged. A file
    // that could not be opened gives empty text, which the check below catches.
    std::ifstream file(std::string(MARROWFEN_SOURCE_DIR) + "/data/disc/" + kTable, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_FALSE(text.str().empty());
    // The names must be registered before Load, as Initialize looks up the accessory's model by
    // name.
    AddTestModel(formats::kSamplePrefectIndex, formats::kSamplePrefect, MODELINFO_PED);
    AddTestModel(formats::kSampleBackpackIndex, formats::kSampleBackpack, MODELINFO_ACCESSORY);
    EXPECT_EQ(Load(text.str()), "");
    ASSERT_EQ(g_AccessoryManager.GetNumPairs(), 1);
    EXPECT_EQ(g_AccessoryManager.GetPair(0)->m_nAccessoryModel, formats::kSampleBackpackIndex);
    EXPECT_EQ(g_AccessoryManager.GetPair(0)->m_nProbability, 100);
}

}  // namespace
