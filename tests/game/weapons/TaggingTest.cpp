// Spray tags and the TV programme: the faction a location receives, the
// finished tags the scripts read, the tag locations kept across a mission,
// which props are collected and drawn (a tag by its progress and mode, the
// glow on a free location, the 17th picture waiting, a picture the disc
// does not hold), and the TV's frames, their timing and the hiss.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/AnimModelRegistry.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/TagServices.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/core/ZipHashFile.h"
#include "game/tuning/ObjectButes.h"
#include "game/visuals/Beams.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Tagging.h"
#include "game/world/World.h"
#include "game/world/WorldQueryFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"

// The tests hand PedTypeEnum values to GetTagType and compare its answers with them, so both enums
// must agree number for number; a drift stops the build here instead of confusing the faction
// tests.
static_assert(int(Tagging::kTagNerd) == int(PedTypeEnum::NERD) && int(Tagging::kTagJock) == int(PedTypeEnum::JOCK) &&
              int(Tagging::kTagGreaser) == int(PedTypeEnum::GREASER) &&
              int(Tagging::kTagPreppy) == int(PedTypeEnum::PREPPY) &&
              int(Tagging::kTagDefault) == int(PedTypeEnum::DEFAULT));

namespace {

constexpr int kTagModel = 9741;
constexpr int kTvModel = 9742;
constexpr int kSignModel = 9743;
// No MI_ global is set to this index in SetUp, so its props count as tag locations through their
// prop record's class name alone.
constexpr int kBareModel = 9744;  // a tag location whose model has no "TagLocation" socket

// The missions, zones and triggers the tagging asks about.
class World : public ITagServices {
public:
    // One name resolves, to 7, and the two mission queries answer true for 7 alone. Code that
    // looks up another name gets -1 and sees a mission neither running nor passed.
    int FindMission(const char* name) const override { return std::string(name) == "3_S10" ? 7 : -1; }
    bool MissionRunningInPrimary(int mission) const override { return mission == 7 && running; }
    bool MissionPassed(int mission) const override { return mission == 7 && passed; }
    // Presence of the key decides, not the bool stored with it: an entry set to false would still
    // hold the point.
    bool ZoneContains(const char* name, const CVector&) const override { return zones.count(name) != 0; }
    int TriggerKind(const Trigger* trigger) const override { return trigger == kMissionTrigger ? 2 : 1; }
    // The pointer's own number is the index, so kMissionTrigger gives 42, the key under which its
    // kept tag is looked up later; null gives -1, a prop placed by no trigger.
    int TriggerIndex(const Trigger* trigger) const override {
        return trigger != nullptr ? static_cast<int>(reinterpret_cast<intptr_t>(trigger)) : -1;
    }
    bool WideScreen() const override { return wide; }

    // An address used as an identity and a number. World compares and converts it without reading
    // through it, and a test that made code read the trigger's fields would fault.
    static inline Trigger* const kMissionTrigger = reinterpret_cast<Trigger*>(intptr_t{42});
    std::map<std::string, bool> zones;
    bool running = false, passed = false, wide = false;
};

// Every socket of the tag models' animation model sits 1 m above the prop.
class Sockets : public IAnimModelRegistry {
protected:
    // The model pointer is ignored, which is what lets the fixture pass the address of a plain int
    // as an animation model. For another hash the outputs stay untouched and the answer is false.
    bool SocketPose(const AM_Model*, uint32_t hash, int* joint, CQuaternion* rotation,
                    CVector* translation) override {
        if (hash != GlobalName::TagLocation.GetValue()) return false;
        *joint = 0;
        *rotation = CQuaternion();
        *translation = CVector(0.0f, 0.0f, 1.0f);
        return true;
    }
};

// The tagged track a prop plays, as the action trees' track would answer.
class TagTrack : public ITagTrack {
public:
    int8_t GetTag() const override { return tag; }
    void SetTag(int8_t entry) override { tag = entry; }
    uint32_t GetActualTXDName() const override { return txd; }
    void SetActualTXDName(uint32_t hash) override { txd = hash; }
    CRGBA GetColor() const override { return colour; }
    int GetDrawStyle() const override { return style; }
    int8_t tag = -1;
    uint32_t txd = 0;
    CRGBA colour{200, 100, 50, 255};
    int style = 1;
};

// Keyed by the prop's address. Map nodes do not move, so a track pointer handed out by FindTrack
// stays good while other props are added. Dropping a prop leaves its entry behind; SetUp clears
// them all.
std::map<CPropAnim*, TagTrack>& Tracks() {
    static std::map<CPropAnim*, TagTrack> tracks;
    return tracks;
}

// A prop gets a track when a test writes Tracks()[prop]; one without an entry yields null, as for
// the free spots and the TVs.
ITagTrack* FindTrack(CPropAnim* prop) {
    auto it = Tracks().find(prop);
    return it != Tracks().end() ? &it->second : nullptr;
}

// The first leaf is what a new prop plays; the others are played by name.
const char* const kTree = R"(
track hold Print s32 8 1 text 28 "tag"
bank TagSpot {
  leaf Idle play hold
  leaf Tagged play hold
  leaf NotUseable play hold
  leaf PlayShow play hold
}
)";

// The fixture builds a small world of four prop models and one action tree, and points the global
// registries at its own members. Tests make props with NewProp, give sprayed ones a track and a
// dictionary, then step the global g_Tagging with Frame.
class TaggingTest : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        rendertest::ResetRenderWorld();
        EnsureRegistries();
        GlobalNameInit();
        CTxdStore::Initialise();
        std::string error;
        tree_ = test_trees::CompileTreeText(kTree, "TagSpot", &error);
        ASSERT_TRUE(tree_) << error;
        // The bank must hang under the root before any prop is made, because NewProp finds it as
        // /Global/TagSpot/. The next call sets the link back up to the root.
        root_.root()->AddChildActionNode(tree_.get());
        tree_->SetParent(root_.root());

        // TearDown restores these by position, so the order here must match the indices 0, 1 and 2
        // there.
        saved_ = {MI_TAGTV, MI_2DSIGN, MI_TAGSML};
        MI_TAGTV = kTvModel;
        MI_2DSIGN = kSignModel;
        MI_TAGSML = kTagModel;
        SetTagServices(&world);
        SetAnimModelRegistry(&sockets_);
        Tagging::SetTagTrackFinder(&FindTrack);
        Tracks().clear();
        CGameState::currArea = 0;
        // One step is 0.02 s, so 50 frames make a second; the frame counts in the finished tag and
        // TV tests rest on this.
        CTimer::ms_fTimeStep = 1.0f;

        Model(kTagModel, GlobalName::TagLocation, true);
        Model(kTvModel, GlobalName::TVScreen, true);
        Model(kSignModel, GlobalName::Sign2D, true);
        Model(kBareModel, GlobalName::TagLocation, false);
        g_Tagging.Init();
    }
    // The props go first, while the services, the track finder and the models are still in place,
    // because destroying a prop reaches into the tagging: it can store a kept tag or end the TV
    // show.
    void TearDown() override {
        for (CPropAnim*& p : props_) Drop(p);
        // g_Tagging outlives the fixture, so it is reset again to keep this test's switches, lists
        // and kept tags out of the next one.
        g_Tagging.Init();
        Tagging::SetTagTrackFinder(nullptr);
        Beams::beamCount = 0;
        SetAnimModelRegistry(nullptr);
        SetTagServices(nullptr);
        MI_TAGTV = saved_[0];
        MI_2DSIGN = saved_[1];
        MI_TAGSML = saved_[2];
        // Names are used again from test to test, such as TestC0 in each TvShow test, so every
        // slot made by Dictionary is given back.
        for (int slot : slots_) CTxdStore::RemoveTxdSlot(slot);
        CTxdStore::DropIndex();
        tree_.reset();
        QueryWorld::TearDown();
    }
    void Model(int index, const ActionTreeName& type, bool socket) {
        AddModel(index, MODELINFO_PANIM, query_fixture::BoxModel({-0.5f, -0.1f, 0}, {0.5f, 0.1f, 2}));
        CPAnimModelInfo* mi = CModelInfo::GetPAnimModelInfo(index);
        // The model info holds a raw pointer to this record. Each record has its own allocation,
        // so the vector may grow without moving the ones already handed out.
        butes_.push_back(std::make_unique<PropButes>());
        butes_.back()->m_nClassName = type;
        mi->m_pPropButes = butes_.back().get();
        mi->m_bProxy = 1;
        // Any non-null address will do, since Sockets does not look at it. Null is what makes
        // kBareModel a model without a socket.
        mi->m_pAnimModel = socket ? reinterpret_cast<AM_Model*>(&animModel_) : nullptr;
    }
    // A prop at a point of the camera's ground, playing its tree's node.
    CPropAnim* NewProp(int model, const char* node = "Idle", float x = 2.0f) {
        // Built without a trigger; a test that needs one sets m_pTrigger afterwards. With the
        // default x the prop stands about 5.4 m from the camera, well within collecting range.
        auto* prop = new CPropAnim(model, nullptr);
        prop->SetModelIndexNoCreate(model);
        prop->SetPosition(CameraService().Position() + CVector(x, 5.0f, 0.0f));
        prop->SetActionTree(ActionNode::Find("/Global/TagSpot/", nullptr), -1);
        // Comes after SetActionTree, which starts the first leaf, Idle; the named leaf then takes
        // over.
        prop->PlayNode((std::string("/Global/TagSpot/") + node).c_str());
        props_.push_back(prop);
        return prop;
    }
    // Takes the pointer by reference so that the entry in props_ becomes null and TearDown passes
    // over it. Other copies of the pointer, such as a test's local variable, dangle afterwards.
    void Drop(CPropAnim*& prop) {
        if (prop == nullptr) return;
        delete prop;
        prop = nullptr;
    }
    // A loaded dictionary of that name holding textures of those names.
    int Dictionary(const std::string& name, const std::vector<std::string>& textures) {
        const int slot = CTxdStore::AddTxdSlot(name.c_str());
        slots_.push_back(slot);
        CTexDictionary* dict = CTexDictionary::Create();
        for (const std::string& t : textures) {
            auto* texture = new CTexture();
            texture->SetName(t.c_str());
            dict->AddTexture(texture);
        }
        CTxdStore::SetDictionary(slot, dict);
        return slot;
    }
    // One frame of the tagging: collection, the main drawing, the update.
    uint32_t Frame(const std::vector<CPropAnim*>& props) {
        // Collection has to precede the drawing, since Render(false) empties the list. Update runs
        // last, so whatever it changes can show in the drawing from the next Frame on.
        for (CPropAnim* p : props) g_Tagging.TagNeedsRendering(p);
        // The counter runs on across frames, so the result is the difference: the batches sent by
        // this main pass alone.
        const uint32_t before = NrRenderer::ms_uBatchesSent;
        Tagging::Render(false);
        const uint32_t drawn = NrRenderer::ms_uBatchesSent - before;
        Tagging::Update();
        return drawn;
    }
    // Reads the first vertex at the base of the immediate buffer, which holds the latest quad
    // drawn. With several props in a frame, the one listed last decides the colour, so the order
    // given to Frame matters.
    static uint32_t LastColour() { return NrRenderer::ms_im.m_pVertexBase[0].colour; }

    World world;
    std::vector<CPropAnim*> props_;

private:
    RootScope root_;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree_;
    Sockets sockets_;
    int animModel_ = 0;
    std::vector<std::unique_ptr<PropButes>> butes_;
    std::vector<int> slots_;
    std::vector<int32_t> saved_;
};

// --- Faction ---------------------------------------------------------------

TEST_F(TaggingTest, TheZoneGivesTheFactionButNeverTheTaggersOwn) {
    using P = PedTypeEnum;
    struct Case {
        const char* zone;
        int tagger, expected;
    };
    // Four rows have a tagger whose own faction holds the zone, and he gets another one: a nerd in
    // Nerds gets jock. In the other four the zone's faction comes back unchanged: a preppy in
    // Nerds gets nerd.
    const Case cases[] = {
        {"Nerds", P::NERD, P::JOCK},          {"Nerds", P::PREPPY, P::NERD},    {"Greasers", P::GREASER, P::PREPPY},
        {"Jocks", P::JOCK, P::NERD},          {"ZoneRich", P::PREPPY, P::GREASER}, {"ZonePoor", P::NERD, P::GREASER},
        {"Jocks_FootballField", P::NERD, P::JOCK}, {"Preps", P::GREASER, P::PREPPY},
    };
    for (const Case& c : cases) {
        world.zones = {{c.zone, true}};
        EXPECT_EQ(g_Tagging.GetTagType(c.tagger, CVector()), c.expected) << c.zone << " tagger " << c.tagger;
    }
    // The rich zone comes before the nerds' when both hold the point.
    world.zones = {{"Nerds", true}, {"ZoneRich", true}};
    // A nerd tagger tells the two apart: had the nerds' zone been asked first, the answer would be
    // jock, as in the table's first row.
    EXPECT_EQ(g_Tagging.GetTagType(P::NERD, CVector()), P::PREPPY);
}

TEST_F(TaggingTest, IndoorsOrAtTheCarnivalTheFactionIsDrawn) {
    using P = PedTypeEnum;
    for (int setting = 0; setting < 2; ++setting) {
        // The nerds' zone holds the point in both settings. By the zone alone a greaser would get
        // nerd 600 times, so seeing three factions proves that the draw replaces the zone.
        world.zones = {{"Nerds", true}};
        if (setting == 0) world.zones["ZoneCarnival"] = true;
        CGameState::currArea = setting == 0 ? 0 : 5;  // outdoors at the carnival, then an interior
        ASSERT_EQ(CGameState::IsOutSide(CGameState::currArea), setting == 0);
        // A fixed seed makes the 600 draws the same on each run, so the comparison of nerd with
        // jock below cannot fail by chance.
        base::SeedRandom(1234);
        std::map<int, int> seen;
        for (int i = 0; i < 600; ++i) ++seen[g_Tagging.GetTagType(P::GREASER, CVector())];
        // This check and the size check must come before seen is subscripted: operator[] adds a
        // missing key with 0, which would make an undrawn faction count as seen.
        EXPECT_EQ(seen.count(P::GREASER), 0u) << "never the tagger's own";
        EXPECT_EQ(seen.size(), 3u) << "nerd, jock and preppy all drawn";
        EXPECT_GT(seen[P::NERD], seen[P::JOCK]) << "a nerd tag is drawn most often";
    }
}

// --- Finished tags ---------------------------------------------------------

TEST_F(TaggingTest, FinishedTagsAreReadInRingOrderAndLostAfterFourSeconds) {
    // The ring has four entries: tags 1 to 4 fill entries 0 to 3, and the fifth goes back to entry
    // 0. Triggers are 100 + i, so a result tells which tag was read.
    for (unsigned i = 1; i <= 5; ++i) g_Tagging.SetTagCompleted(100 + i, i);
    unsigned trigger = 0, ped = 0;
    // The fifth overwrote the first: entry 0 now holds it.
    ASSERT_TRUE(g_Tagging.GetTagCompleted(&trigger, &ped));
    EXPECT_EQ(trigger, 105u);
    EXPECT_EQ(ped, 5u);
    // A read uses up its entry, so the second call passes entry 0 and finds tag 2 in entry 1.
    ASSERT_TRUE(g_Tagging.GetTagCompleted(&trigger, &ped));
    EXPECT_EQ(trigger, 102u);

    // 199 updates of 0.02 s stay just under four seconds, so 103 can still be read and 104 is
    // left. Two more make 4.02 s, and 104 is lost unread.
    for (int i = 0; i < 199; ++i) Tagging::Update();  // 3.98 s
    ASSERT_TRUE(g_Tagging.GetTagCompleted(&trigger, &ped));
    EXPECT_EQ(trigger, 103u);
    for (int i = 0; i < 2; ++i) Tagging::Update();
    EXPECT_FALSE(g_Tagging.GetTagCompleted(&trigger, &ped)) << "the last one ran out";
}

// --- Semi-persistent tags ------------------------------------------------

TEST_F(TaggingTest, KeptTagsHoldTheirPathAndSixteenAtMost) {
    ActionNode* tagged = ActionNode::Find("/Global/TagSpot/Tagged", nullptr);
    ASSERT_NE(tagged, nullptr);
    EXPECT_FALSE(g_Tagging.AddSemiPersistentTag(1, tagged, 3, 77)) << "no list runs";
    g_Tagging.StartSemiPersistentTag();
    // Keys 0 to 16 are seventeen different ones, so key 16 is the one that finds the list full.
    for (int key = 0; key < 17; ++key) g_Tagging.AddSemiPersistentTag(key, tagged, 3, 77);
    EXPECT_EQ(g_Tagging.GetSemiPersistentCount(), 16);
    EXPECT_EQ(g_Tagging.GetSemiPersistentTagPath(16), nullptr) << "the 17th is ignored";

    ActionNode* idle = ActionNode::Find("/Global/TagSpot/Idle", nullptr);
    // The list is still full here. Renewing succeeds because it rewrites the entry of key 4 and
    // needs no new one.
    EXPECT_TRUE(g_Tagging.AddSemiPersistentTag(4, idle, 5, -1)) << "an existing key is renewed";
    const Tagging::SemiPersistentTag* kept = g_Tagging.GetSemiPersistentTagPath(4);
    ASSERT_NE(kept, nullptr);
    // Three names: Global, TagSpot and Idle. The path is stored against the end of its 16 places,
    // with the node itself at 15 and its parents before it, so these three take 13 to 15.
    EXPECT_EQ(kept->m_depth, 3);
    EXPECT_TRUE(kept->m_path[15].compare("Idle"));
    EXPECT_TRUE(kept->m_path[14].compare("TagSpot"));
    EXPECT_EQ(kept->m_value1, 5);
    EXPECT_EQ(kept->m_value2, -1);
    g_Tagging.StopSemiPersistentTag();
    EXPECT_EQ(g_Tagging.GetSemiPersistentTagPath(4), nullptr);
}

TEST_F(TaggingTest, ANodeDeeperThanSixteenLevelsIsRefused) {
    // The root, 15 banks and a leaf: 17 names to the leaf, 16 to its bank.
    std::string text = "track hold Print s32 8 1 text 28 \"deep\"\n";
    // Grows in step with the text: each pass opens one bank inside the last and adds its name,
    // giving /Global/D0 down to /D14. The second loop closes as many braces as the first opened.
    std::string path = "/Global";
    for (int i = 0; i < 15; ++i) {
        text += "bank D" + std::to_string(i) + " {\n";
        path += "/D" + std::to_string(i);
    }
    text += "leaf Bottom play hold\n";
    for (int i = 0; i < 15; ++i) text += "}\n";
    RootScope root;
    std::string error;
    auto deep = test_trees::CompileTreeText(text, "Deep", &error);
    ASSERT_TRUE(deep) << error;
    root.root()->AddChildActionNode(deep.get());
    deep->SetParent(root.root());
    ActionNode* bottom = ActionNode::Find((path + "/Bottom").c_str(), nullptr);
    ASSERT_NE(bottom, nullptr);
    // The bank D14: Global and D0 to D14 make 16 names, exactly what a kept path can hold. The
    // leaf below it needs one more and is refused, which leaves the count at 1.
    ActionNode* fifteen = bottom->GetParent(-1);
    g_Tagging.StartSemiPersistentTag();
    EXPECT_TRUE(g_Tagging.AddSemiPersistentTag(1, fifteen, 0, 0));
    EXPECT_EQ(g_Tagging.GetSemiPersistentTagPath(1)->m_depth, 16);
    EXPECT_FALSE(g_Tagging.AddSemiPersistentTag(2, bottom, 0, 0));
    EXPECT_EQ(g_Tagging.GetSemiPersistentTagPath(2), nullptr);
    EXPECT_EQ(g_Tagging.GetSemiPersistentCount(), 1);
}

TEST_F(TaggingTest, AFinishedTagComesBackFinishedWhenItsPropIsMadeAgain) {
    g_Tagging.StartSemiPersistentTag();
    CPropAnim* spot = NewProp(kTagModel, "Tagged");
    spot->m_nActionTreeIndex = 3;
    // World turns this trigger into 42, which becomes the key of the kept tag; the remade prop
    // finds it again because it is built with the same trigger.
    spot->m_pTrigger = World::kMissionTrigger;
    Tracks()[spot].txd = 0xABCDu;
    spot->m_fProgress = 1.0f;
    CPropAnim* loose = NewProp(kTagModel, "Tagged");  // placed by no trigger
    loose->m_fProgress = 1.0f;
    // This is the loose prop, made last. Its entry in props_ turns null but stays in the vector,
    // so size() - 2 below still points at the first prop.
    Drop(props_.back());
    EXPECT_EQ(g_Tagging.GetSemiPersistentCount(), 0) << "nothing to find it again by";
    Drop(props_[props_.size() - 2]);  // streamed out: its state is kept
    ASSERT_NE(g_Tagging.GetSemiPersistentTagPath(42), nullptr);
    EXPECT_EQ(g_Tagging.GetSemiPersistentTagPath(42)->m_value2, 0xABCD);

    auto* again = new CPropAnim(kTagModel, World::kMissionTrigger);
    props_.push_back(again);
    again->SetModelIndexNoCreate(kTagModel);
    // The new prop may be given the address of the dropped one, whose track entry still holds
    // 0xABCD. Clearing it makes sure that the picture checked below came from the kept tag.
    Tracks()[again].txd = 0;
    // NewProp is not used here, so the tree is reached through the model info, which must be
    // filled in before InitActionTree.
    CModelInfo::GetPAnimModelInfo(kTagModel)->m_pActionTreeNode = ActionNode::Find("/Global/TagSpot/", nullptr);
    again->m_nActionTreeIndex = 3;
    again->InitActionTree();
    again->PreActionTreeUsage();
    // A new prop starts on Idle, the first leaf, so finding it on Tagged shows that the kept path
    // was played again.
    EXPECT_TRUE(again->m_ActionController.IsPlaying("Tagged", true, true));
    EXPECT_EQ(again->m_fProgress, 1.0f);
    EXPECT_EQ(Tracks()[again].txd, 0xABCDu) << "the track gets its picture back";
}

// --- Tag props -------------------------------------------------------------

TEST_F(TaggingTest, WhichPropsAreTagsAndWhenOneMayBeTargeted) {
    CPropAnim* spot = NewProp(kTagModel);
    CPropAnim* tv = NewProp(kTvModel);
    CPropAnim* sign = NewProp(kSignModel);
    EXPECT_TRUE(spot->GetNeedsTagRendering() && spot->isTag());
    EXPECT_TRUE(tv->GetNeedsTagRendering()) << "a TV is drawn by the tagging";
    EXPECT_FALSE(tv->isTag());
    EXPECT_TRUE(sign->GetNeedsTagRendering());

    struct Case {
        bool onlyMission, missionTrigger, running, passed, targetable;
    };
    // With onlyMission set, the trigger decides: row four fails although the mission is running
    // and passed, and row five passes with neither. With it clear, a running mission is enough
    // without a trigger, and a spot with nothing at all is refused.
    const Case cases[] = {{false, false, false, false, false}, {false, false, true, false, true},
                          {false, true, false, true, true},    {true, false, true, true, false},
                          {true, true, false, false, true}};
    for (const Case& c : cases) {
        g_Tagging.m_onlyMissionTags = c.onlyMission;
        spot->m_pTrigger = c.missionTrigger ? World::kMissionTrigger : nullptr;
        world.running = c.running, world.passed = c.passed;
        EXPECT_EQ(spot->IsTagTargetable(), c.targetable)
            << c.onlyMission << c.missionTrigger << c.running << c.passed;
    }
}

TEST_F(TaggingTest, FortyPropsNearTheCameraAreCollectedAndTheRestWait) {
    std::vector<CPropAnim*> near;
    // x runs from 0 to 6 m at a depth of 5 m, so the farthest is about 7.8 m away. Distance
    // rejects none of them, and the 41st is lost to the full list alone.
    for (int i = 0; i < 41; ++i) near.push_back(NewProp(kSignModel, "Idle", float(i % 7)));
    CPropAnim* far = NewProp(kSignModel, "Idle", 60.0f);
    // Offered while the list is empty, so a count of 0 can only come from the distance and not
    // from a lack of room.
    g_Tagging.TagNeedsRendering(far);
    EXPECT_EQ(g_Tagging.m_propCount, 0) << "60 m away is too far";
    for (CPropAnim* p : near) g_Tagging.TagNeedsRendering(p);
    EXPECT_EQ(g_Tagging.m_propCount, 40);
    // Props keep the order in which they were offered: the fortieth sits in the last place and the
    // forty-first was turned away.
    EXPECT_EQ(g_Tagging.m_props[39].Get(), near[39]);
    Tagging::Render(true);
    EXPECT_EQ(g_Tagging.m_propCount, 40) << "the mirror pass keeps the list";
    Tagging::Render(false);
    EXPECT_EQ(g_Tagging.m_propCount, 0);
    // A collected prop that goes before the drawing is not drawn.
    g_Tagging.TagNeedsRendering(near[0]);
    // props_[0] is the same prop as near[0], now a dangling pointer. Frame gets an empty list so
    // that nothing touches it, and what is left to draw is the entry collected before the prop
    // went.
    Drop(props_[0]);
    EXPECT_EQ(Frame({}), 0u);
}

// --- Drawing ---------------------------------------------------------------

TEST_F(TaggingTest, ATagShowsByItsProgressAndMode) {
    CTexture picture;
    struct Case {
        float progress;
        int mode;
        uint32_t colour;
        int reference;
        int src, dst;
    };
    // Colour (200, 100, 50, 255): k = 0.4 at progress 0, 1 at progress 1.
    const Case cases[] = {
        {0.0f, 0, 0x50281466u, 128, QVLBLEND_ONE, QVLBLEND_ONE},
        {1.0f, 0, 0xC86432FFu, 0, QVLBLEND_ONE, QVLBLEND_ONE},
        {0.0f, 1, 0xC8643266u, 128, QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA},
        {0.5f, 1, 0xC86432B2u, 64, QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA},
        {0.25f, 2, 0xC86432FFu, 96, QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA},
        {1.0f, 7, 0xFFFFFFFFu, 0, QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA},  // blend left as it was
    };
    // Mode 0 scales all four channels by k: 200, 100, 50, 255 times 0.4 give 80, 40, 20, 102. Mode
    // 1 scales alpha alone: at progress 0.5, k is 0.7 and 255 becomes 178, or 0xB2. Mode 2 leaves
    // the colour whole. The alpha reference is 128 * (1 - progress), so 0.25 gives 96. The last
    // row expects the blend set by the row before it, so the order of rows matters.
    for (const Case& c : cases) {
        CMatrix m;
        m.pos = CVector(1, 2, 3);
        g_Tagging.DrawTag(m, &picture, CRGBA(200, 100, 50, 255), 0.5f, 2.0f, c.progress, c.mode);
        EXPECT_EQ(LastColour(), c.colour) << c.progress << " mode " << c.mode;
        EXPECT_EQ(rendertest::StateValue(QVLRS_ALPHAREF0), c.reference) << c.progress;
        EXPECT_EQ(rendertest::StateValue(QVLRS_SRCBLEND), c.src) << c.mode;
        EXPECT_EQ(rendertest::StateValue(QVLRS_DESTBLEND), c.dst) << c.mode;
    }
    // Corners: top right, top left, bottom left, bottom right of the socket.
    const NrRenderer::Vertex* v = NrRenderer::ms_im.m_pVertexBase;
    // The arguments 0.5 and 2.0 are half the height and half the width: around the point (1, 2,
    // 3), x reaches 1 + 2 = 3 and 1 - 2 = -1, and z reaches 3.5 and 2.5.
    EXPECT_FLOAT_EQ(v[0].x, 3.0f);
    EXPECT_FLOAT_EQ(v[0].z, 3.5f);
    EXPECT_FLOAT_EQ(v[1].x, -1.0f);
    EXPECT_FLOAT_EQ(v[2].z, 2.5f);
    EXPECT_FLOAT_EQ(v[2].x, -1.0f);
    EXPECT_FLOAT_EQ(v[3].x, 3.0f);
}

TEST_F(TaggingTest, ASprayedTagIsDrawnOnceItsPictureIsInAndAFreeSpotGlows) {
    const int slot = Dictionary("TagPicA", {"tag_a"});
    CPropAnim* tagged = NewProp(kTagModel, "Tagged");
    Tracks()[tagged].txd = CTxdStore::GetHashName(slot);
    CPropAnim* free = NewProp(kTagModel, "Idle", -2.0f);
    // Noted before the first drawing, to check that Render puts the state back after drawing a
    // tag.
    const int alphaTest = rendertest::StateValue(QVLRS_ALPHATEST);

    EXPECT_EQ(Frame({tagged, free}), 0u) << "the picture is given an entry first; the mission is not on";
    EXPECT_EQ(Tracks()[tagged].tag, 0);
    EXPECT_TRUE(g_Tagging.m_tagTexturesPending) << "the entry had no texture yet";
    tagged->m_fProgress = 0.5f;
    EXPECT_EQ(Frame({tagged, free}), 1u) << "the tag, with its texture";
    EXPECT_FALSE(g_Tagging.m_tagTexturesPending);
    EXPECT_EQ(LastColour(), 0xC86432B2u) << "half sprayed, alpha blended";
    EXPECT_EQ(rendertest::StateValue(QVLRS_ALPHATEST), alphaTest) << "the states come back";

    world.running = true;
    // One batch for the tag and one for the glow. The free spot is listed last, so LastColour now
    // reads the glow.
    EXPECT_EQ(Frame({tagged, free}), 2u) << "the free spot glows while the mission runs";
    EXPECT_EQ(LastColour(), 0xFFFFFF80u);
    g_Tagging.m_targetedTag = free;
    Frame({tagged, free});
    EXPECT_EQ(LastColour(), 0xFFFFFFFFu) << "the one aimed at glows brighter";

    // Collected by hand because Frame runs the main pass only. The mirror pass leaves the list
    // filled, and the Render(false) after it empties it, so the next Frame does not start with
    // these two already listed.
    for (CPropAnim* p : {tagged, free}) g_Tagging.TagNeedsRendering(p);
    const uint32_t before = NrRenderer::ms_uBatchesSent;
    Tagging::Render(true);
    EXPECT_EQ(NrRenderer::ms_uBatchesSent - before, 1u) << "the mirror shows the tag but no glow";
    Tagging::Render(false);
    // The mission still runs and the spot is still aimed at, so the wide view alone can have
    // removed the glow.
    world.wide = true;
    EXPECT_EQ(Frame({tagged, free}), 1u) << "no glow in the cinematic view";
}

TEST_F(TaggingTest, ASeventeenthPictureWaitsForAFreeEntry) {
    std::vector<CPropAnim*> spots;
    for (int i = 0; i < 17; ++i) {
        // Each spot gets a dictionary of its own, so no two can share an entry and seventeen
        // pictures compete for sixteen.
        const int slot = Dictionary("TagPic" + std::to_string(i), {"t" + std::to_string(i)});
        spots.push_back(NewProp(kTagModel, "Tagged", float(i % 5)));
        Tracks()[spots.back()].txd = CTxdStore::GetHashName(slot);
    }
    // The first frame hands out the entries and the second draws with their textures, so the count
    // is taken from the second.
    Frame(spots);
    EXPECT_EQ(Frame(spots), 16u);
    EXPECT_EQ(Tracks()[spots[16]].tag, -1);
    // One tag leaves view: its entry is freed after a frame without it, and
    // the waiting picture takes it.
    spots.erase(spots.begin());
    Frame(spots);
    Frame(spots);
    // After the erase, index 15 is the spot that was seventeenth. Entry 0 belonged to the tag that
    // left, so getting 0 shows that the freed entry was used again.
    EXPECT_EQ(Tracks()[spots[15]].tag, 0);
    EXPECT_EQ(Frame(spots), 16u);
}

TEST_F(TaggingTest, APictureTheDiscLacksAndASpotWithoutItsSocketAreLeftUndrawn) {
    CPropAnim* missing = NewProp(kTagModel, "Tagged");
    Tracks()[missing].txd = 0x5EEDu;  // names no dictionary
    CPropAnim* bare = NewProp(kBareModel, "Tagged");
    // The picture itself is present, so the lack of a socket is the only reason for this prop to
    // stay undrawn.
    Tracks()[bare].txd = CTxdStore::GetHashName(Dictionary("TagPicB", {"tag_b"}));
    // A good tag also draws nothing in its first frame, so one frame would prove nothing; three
    // give a picture time to arrive.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame({missing, bare}), 0u);
    EXPECT_EQ(Tracks()[missing].tag, -1);
    EXPECT_EQ(Tracks()[bare].tag, -1) << "a prop without its socket asks for nothing";
    // Neither prop may hold one of the sixteen entries, or a picture that cannot load would keep a
    // real one waiting.
    for (const Tagging::Tag& t : g_Tagging.m_tags) EXPECT_EQ(t.m_txdSlot, -1);
}

TEST_F(TaggingTest, TheBulletinBoardsBeamPulsesWithNews) {
    CPropAnim* board = NewProp(kSignModel);
    Beams::beamCount = 0;
    Frame({board});
    ASSERT_EQ(Beams::beamCount, 1);
    EXPECT_EQ(Beams::ms_aBeams[0].colour.alpha, 20) << "0.07875 of full without news";
    EXPECT_GT(Beams::ms_aBeams[0].frame.pos.z, board->GetPosition().z) << "at the socket above the board";
    g_Tagging.m_bulletinBoardNews = 1;
    // The sine peaks here, a quarter of the way through a pulse of about 2.36 s. The alpha of 178
    // is 0.7 of 255, cut to a whole number.
    CTimer::m_snTimeInMilliseconds = 589;  // sin(pi / 2)
    Frame({board});
    // Frame does not clear the beams, so the second one is added after the first and is read at
    // index 1.
    ASSERT_EQ(Beams::beamCount, 2);
    EXPECT_EQ(Beams::ms_aBeams[1].colour.alpha, 178);
    // The clock is global and TearDown does not reset it, so it is set back for the tests that
    // follow.
    CTimer::m_snTimeInMilliseconds = 0;
}

// --- TV programme ----------------------------------------------------------

class TvShow : public TaggingTest {
protected:
    void SetUp() override {
        // The base must run first: it initialises the dictionary store that the clip is then added
        // to.
        TaggingTest::SetUp();
        clip0_ = Dictionary("TestC0", {"TestC0_00", "TestC0_01", "TestC0_02", "TestC0_03"});
    }
    // Frames until the frame on screen changes; its name.
    std::string NextFrame(CPropAnim* tv, int* frames) {
        CTexture* shown = g_Tagging.m_pTvTexture;
        // The limit ends a stuck show instead of hanging: 2000 frames are 40 s, four times a
        // frame's stay. The old name is then returned and the caller's comparison fails.
        for (*frames = 1; *frames < 2000; ++*frames) {
            Frame({tv});
            // A moment with no texture does not count as a change, so the loop runs on until the
            // next real frame is up.
            if (g_Tagging.m_pTvTexture != shown && g_Tagging.m_pTvTexture != nullptr) break;
        }
        return g_Tagging.m_pTvTexture != nullptr ? g_Tagging.m_pTvTexture->GetName() : "";
    }
    int clip0_ = -1;
};

TEST_F(TvShow, SilentModeShowsEachFrameTenSecondsAndWrapsWithinTheClip) {
    CPropAnim* tv = NewProp(kTvModel);
    EXPECT_EQ(g_Tagging.m_tvRefCount, 1);
    g_Tagging.m_TVsOn = 1;
    Frame({tv});
    // The TV was made on Idle. This call is where it notices the script's switch and moves to
    // PlayShow.
    tv->PreActionTreeUsage();
    EXPECT_TRUE(tv->m_ActionController.IsPlaying("PlayShow", true, true)) << "switched on by script";
    ASSERT_NE(g_Tagging.m_pTvTexture, nullptr);
    EXPECT_STREQ(g_Tagging.m_pTvTexture->GetName(), "TestC0_00");
    int frames = 0;
    for (const char* expected : {"TestC0_01", "TestC0_02", "TestC0_03", "TestC0_00"}) {
        EXPECT_EQ(NextFrame(tv, &frames), expected);
        // Ten seconds at 0.02 s are 500 frames, and the change shows in the one after; the
        // tolerance of 1 leaves room for rounding in the summed time.
        EXPECT_NEAR(frames, 501, 1) << expected << ": ten seconds of frames";
    }
    // No TestC1 dictionary exists in this test, so the show has no clip to go on to and starts
    // TestC0 again.
    EXPECT_EQ(g_Tagging.m_tvTxdSlot, clip0_) << "the same clip, not reloaded";
    EXPECT_EQ(g_Tagging.m_tvNextTxdSlot, -1);
    EXPECT_EQ(Frame({tv}), 1u) << "the frame is drawn";
    EXPECT_EQ(LastColour(), 0x808080FFu);
}

TEST_F(TvShow, ANextClipFollowsAndTheLastTvTearsTheShowDown) {
    const int clip1 = Dictionary("TestC1", {"TestC1_00"});
    CPropAnim* tv = NewProp(kTvModel);
    g_Tagging.m_TVsOn = 1;
    Frame({tv});
    int frames = 0;
    // Steps through TestC0_01 to TestC0_03. The fourth change then leaves the clip, since this
    // time a second one is there.
    for (int i = 0; i < 3; ++i) NextFrame(tv, &frames);
    EXPECT_EQ(NextFrame(tv, &frames), "TestC1_00");
    EXPECT_EQ(g_Tagging.m_tvTxdSlot, clip1);
    EXPECT_EQ(NextFrame(tv, &frames), "TestC0_00") << "after the last clip the first";

    // The only TV, so the count falls to 0 and the show is taken down with it, including the
    // script's switch; a TV made later would have to be switched on again.
    Drop(props_.back());
    EXPECT_EQ(g_Tagging.m_tvRefCount, 0);
    EXPECT_EQ(g_Tagging.m_tvShow, -1);
    EXPECT_EQ(g_Tagging.m_tvTxdSlot, -1);
    EXPECT_EQ(g_Tagging.m_pTvTexture, nullptr);
    EXPECT_FALSE(g_Tagging.m_TVsOn);
}

TEST_F(TvShow, WithoutItsSoundTheTvHissesInsteadOfAFrame) {
    // Started on PlayShow directly, with m_TVsOn left clear, which puts the show in sound mode:
    // its frames wait for the clip's stream, where the silent mode runs on time alone.
    CPropAnim* tv = NewProp(kTvModel, "PlayShow");
    trace::Enable(true);
    trace::Clear();
    // Sound mode: the music player does not hold the clip's stream.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame({tv}), 0u);
    EXPECT_EQ(g_Tagging.m_pTvTexture, nullptr);
    EXPECT_EQ(g_Tagging.m_tvStreamHash, Tagging::ClipStreamHash(0, 0));
    EXPECT_EQ(Tagging::ClipStreamHash(0, 0), zipHashFile::Hash("TestC1.vkx")) << "clip 0 plays the stream of 1";
    int hiss = 0;
    // rfind with position 0 tests whether the entry begins with the name, and each match adds 1.
    // Take is called before tracing is switched off.
    for (const std::string& e : trace::Take()) hiss += e.rfind("Tagging::Static", 0) == 0;
    trace::Enable(false);
    EXPECT_GE(hiss, 5) << "the static hiss each frame";
    EXPECT_EQ(g_Tagging.m_tvFrame, -1) << "waiting for the stream";
}

}  // namespace
