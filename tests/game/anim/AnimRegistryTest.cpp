/*
 * Exercises the animation manager's registries: normalising file names, registering models and
 * hierarchies from streams, single files and lists, then binding clumps and group data to them.
 * The manager is one shared object, so the fixture resets and initialises it before a test and
 * resets it again afterwards. Tests that read files first call WriteBody, which fills a temporary
 * disc and mounts it; the others feed the manager from memory streams. Registering makes a record
 * known by its normalised path, while the caching calls bring in the data behind it. Calls answer
 * with integers, 0 for success.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/BufferedStream.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "game/anim/AnimTestData.h"
#include "game/anim/AnimationManager.h"
#include "host/Disc.h"
#include "support/JoinText.h"
#include "support/TempDir.h"
#include "engine/render/scenegraph/Clump.h"
#include "formats/AnimFiles.h"
#include "formats/ModelImage.h"
#include "writers/formats/SampleModels.h"
#include "support/AnimModels.h"

namespace {

// Packs a byte vector into the string that the temporary disc's Write is given. Building from the
// iterator pair keeps zero bytes, where a conversion through a C string would stop at the first
// one.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The manager outlives the tests, so without the resets on both sides a record registered by one
// test would be found by the next.
class AnimRegistry : public ::testing::Test {
protected:
    // Reset comes before Init because Init keeps whatever the registries already hold; by itself
    // it would not give an empty start.
    void SetUp() override {
        RV_AnimationManager::gAnimationManager.ResetRegistries();
        RV_AnimationManager::gAnimationManager.Init();
    }
    // gtest runs this before the fixture's members are destroyed, so the disc is pointed away from
    // m_disc while that object still exists.
    void TearDown() override {
        RV_AnimationManager::gAnimationManager.ResetRegistries();
        platform::DiscMount(SAMPLE_DISC_DIR);
    }

    // A hierarchy "ANIM/BODY" of three joints whose group 0 ("BodyBase")
    // holds one animation of 3x key frames, and its group file.
    void WriteBody() {
        const formats::EncodedAnim e = formats::EncodeAnim(animtest::TurnClip(kScheme3x, 3));
        formats::HxdHierarchy h;
        h.name = "ANIM/BODY";
        h.joints = {"Root", "Pelvis", "Spine"};
        h.skeleton = {{0, 0, 0}, {0, 0, 1}, {0, 0, 0.5f}};
        formats::HxdAnimation idle;
        idle.name = "Idle";
        idle.length = 2.0f;
        idle.flags = e.flags;
        // Rounds the size up to a multiple of four: 30 becomes 33 & ~3 = 32, and 32 stays 32.
        idle.dataSize = (e.dataSize + 3) & ~3u;
        h.animations = {idle};
        // The first group's size equals the padded size of Idle, so the two must change together.
        // No group file is written for BodyMore; a test that wants it loaded hands over a stream.
        h.groups = {{"BodyBase", idle.dataSize, 0.0f}, {"BodyMore", 64, 0.0f}};
        m_disc.Write("ANIM/BODY.HXD", Bytes(formats::WriteHxd(h)));
        m_disc.Write("ANIM/BODYBASE.AGR", Bytes(e.block));
        formats::MxdModel m;
        m.name = "MODELS/FIGURE";
        // The hierarchy is named by path without extension, which is how registering FIGURE leads
        // the manager to ANIM/BODY.HXD.
        m.hierarchy = "ANIM/BODY";
        // The bytes are kept so that the list test can embed the very same model in an MGR file.
        m_model = formats::WriteMxd(m);
        m_disc.Write("MODELS/FIGURE.MXD", Bytes(m_model));
        m_disc.Write("MODELS/FIGURE.DFF", Bytes(formats::WriteModel({formats::SampleCone()})));
        platform::DiscMount(m_disc.Path().string());
    }

    TempDir m_disc;
    std::vector<uint8_t> m_model;
};

// Result 24 marks an extension that does not belong to the kind asked for, while a name with no
// extension is accepted and merely upper-cased. Refused cases carry a null out, because the test
// expects no particular text from them.
TEST_F(AnimRegistry, FileNamesAreNormalisedByKind) {
    struct Case {
        const char* name;
        int kind;
        int result;
        const char* out;
    } cases[] = {
        {"models/peds/figure.mxd", RV_AnimationManager::kExtMXD, 0, "MODELS/PEDS/FIGURE"},
        {"models/peds/figure", RV_AnimationManager::kExtMXD, 0, "MODELS/PEDS/FIGURE"},
        {"models/peds/figure.DFF", RV_AnimationManager::kExtMXD, 24, nullptr},
        {"anim/body.hxd", RV_AnimationManager::kExtHXD, 0, "ANIM/BODY"},
        {"anim/body.hxd", 1, 24, nullptr},
        {"anim/body.hxd", 3, 24, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared per case, so text left by an earlier name cannot satisfy the comparison.
        char out[64] = {};
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.ProcessAMFileName(c.name, out, c.kind), c.result) << c.name;
        if (c.out != nullptr) {
            EXPECT_STREQ(out, c.out);
        }
    }
    // Length limits: for kind 0, 62 characters pass and 63 are refused with 25. A .MXD after the
    // 63 characters changes nothing, as 63 still remain once it is gone. For kind 4 the same edge
    // lies between 30 and 31.
    char out[64];
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.ProcessAMFileName(std::string(62, 'a').c_str(), out, 0), 0);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.ProcessAMFileName(std::string(63, 'a').c_str(), out, 0), 25);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.ProcessAMFileName((std::string(63, 'a') + ".MXD").c_str(), out, 0),
              25);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.ProcessAMFileName(std::string(30, 'a').c_str(), out, 4), 0);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.ProcessAMFileName(std::string(31, 'a').c_str(), out, 4), 25);
    // In place.
    char same[64] = "anim/x.hxd";
    // Source and destination are the same array here, so the conversion must not overwrite
    // characters it has yet to read.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.ProcessAMFileName(same, same, 2), 0);
    EXPECT_STREQ(same, "ANIM/X");
}

// Runs one round past the pool size, with a distinct name per round so that no registration is
// answered by an existing record. Rounds 0 to kModelRecords - 1 return 0; the extra one finds the
// pool full, returns 12 and leaves the count at the limit.
TEST_F(AnimRegistry, TheModelPoolHolds820Records) {
    for (int i = 0; i <= RV_AnimationManager::kModelRecords; ++i) {
        formats::MxdModel m;
        m.name = JoinText("M", std::to_string(i));
        const std::vector<uint8_t> bytes = formats::WriteMxd(m);
        MemoryBufferedStream s(bytes.data(), static_cast<int32_t>(bytes.size()));
        AM_Model* model = nullptr;
        const int r = RV_AnimationManager::gAnimationManager.RegisterModel(m.name.c_str(), &model, &s);
        EXPECT_EQ(r, i < RV_AnimationManager::kModelRecords ? 0 : 12) << i;
    }
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisteredModels(), RV_AnimationManager::kModelRecords);
    AM_Model* found = nullptr;
    EXPECT_TRUE(RV_AnimationManager::gAnimationManager.FindModel(0, "M17", &found));
    // With 0 as the first argument the lookup goes by the text, and the key stored in the record
    // is the hash of that same text.
    EXPECT_EQ(found->m_nNameKey, HashUCstring("M17"));
    // A failed read gives its record back.
    RV_AnimationManager::gAnimationManager.ResetRegistries();
    // Two bytes are too few for a model, so the read fails. If the record were not handed back, a
    // damaged file would use up a pool slot until the next reset.
    const std::vector<uint8_t> bad = {0x3F, 0x8F};
    MemoryBufferedStream s(bad.data(), 2);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisterModel("broken", nullptr, &s), 1);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisteredModels(), 0);
}

// The manager is the one instance the game names: its registries are its
// own, made once; a second Init keeps them with what they hold.
TEST_F(AnimRegistry, TheOneManagerKeepsItsRegistriesAcrossInit) {
    RV_AnimationManager& manager = RV_AnimationManager::gAnimationManager;
    formats::MxdModel m;
    m.name = "KEPT";
    const std::vector<uint8_t> bytes = formats::WriteMxd(m);
    MemoryBufferedStream s(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(manager.RegisterModel(m.name.c_str(), nullptr, &s), 0);
    // The address is taken before the second Init. Comparing it afterwards shows that the same
    // object is in use, and the lookup of KEPT shows that its contents were not cleared in place
    // either.
    const RV_AnimationManager::Registries* registries = &manager.Regs();
    manager.Init();
    EXPECT_EQ(&manager.Regs(), registries);
    AM_Model* found = nullptr;
    EXPECT_TRUE(manager.FindModel(0, "KEPT", &found));
    EXPECT_EQ(manager.RegisteredModels(), 1);
}

// A cutscene registration hands back the hierarchy name as the file spells it, lower case
// included, instead of registering that hierarchy. The record's pointer stays null and the
// hierarchy count stays 0, so the absent anim/nowhere is no error here, unlike the orphan in the
// list test.
TEST_F(AnimRegistry, ACutsceneModelOnlyNamesItsHierarchy) {
    formats::MxdModel m;
    m.name = "ACTOR";
    m.hierarchy = "anim/nowhere";
    const std::vector<uint8_t> bytes = formats::WriteMxd(m);
    MemoryBufferedStream s(bytes.data(), static_cast<int32_t>(bytes.size()));
    AM_Model* model = nullptr;
    char hierarchy[64] = {};
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.RegisterCutsceneModel("ACTOR", &model, &s, hierarchy), 0);
    EXPECT_STREQ(hierarchy, "anim/nowhere");
    EXPECT_EQ(model->m_pHierarchy, nullptr);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisteredHierarchies(), 0);
    AM_Model* again = nullptr;
    // With a null stream the call is a lookup: actor.mxd is normalised to ACTOR and yields the
    // existing record, and an unknown name returns 8.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisterCutsceneModel("actor.mxd", &again, nullptr, nullptr), 0);
    EXPECT_EQ(again, model);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisterCutsceneModel("nobody", &again, nullptr, nullptr), 8);
}

// Follows a hierarchy through its states. Loading the model registers ANIM/BODY and takes one
// reference, but the state query answers 30 until CacheHierarchy has read the first group, then 0.
// A name that was not registered gives 8.
TEST_F(AnimRegistry, ModelsRegisterTheirHierarchyWhoseFirstGroupLoads) {
    WriteBody();
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadMXDFile("models/figure.mxd"), 0);
    AM_Model* model = nullptr;
    ASSERT_TRUE(RV_AnimationManager::gAnimationManager.FindModel(0, "MODELS/FIGURE", &model));
    ASSERT_NE(model->m_pHierarchy, nullptr);
    EXPECT_EQ(model->m_pHierarchy->m_nRefCount, 1);
    void* h = nullptr;
    // The pointer is filled in even though the answer is 30, so a caller can reach the record
    // before its data is there.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.IsHierarchyLoaded("anim/body.hxd", &h, 0), 30);
    EXPECT_EQ(h, model->m_pHierarchy);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.CacheHierarchy("ANIM/BODY.HXD"), 0);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.IsHierarchyLoaded("anim/body", &h, 0), 0);
    auto* body = static_cast<AM_Hierarchy*>(h);
    EXPECT_TRUE(body->GetAnimation(0u)->IsLoaded());
    // Caching the hierarchy brings in the first group and leaves group 1 alone, so the absence of
    // a file for BodyMore does not make it fail.
    EXPECT_FALSE(body->m_pGroups[1].m_nFlags & AM_AnimGroup::kLoaded);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.IsHierarchyLoaded("anim/other", &h, 0), 8);
    // Without a stream, a registered model is found by its path.
    AM_Model* again = nullptr;
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisterModel("models/figure.mxd", &again, nullptr), 0);
    EXPECT_EQ(again, model);
    unsigned hashes[2] = {HashUCstring("Idle"), HashUCstring("Run")};
    // Starting at 7 makes it visible that both entries are written: Idle gets 0, and the unknown
    // Run gets -1 without turning the overall result into a failure.
    int indices[2] = {7, 7};
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.GetAnimIndex("ANIM/BODY", hashes, indices, 2, nullptr, 0), 0);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], -1);
    // An unregistered hierarchy gives 8 and a null name 22, so callers can tell a miss from a bad
    // argument.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.GetAnimIndex("ANIM/NONE", hashes, indices, 2, nullptr, 0), 8);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.GetAnimIndex(nullptr, hashes, indices, 2, nullptr, 0), 22);
}

// The loaded state hangs on group 0. Group 1 is loaded first, and later group 0 is given back
// while group 1 stays; in both situations the query answers 30 and CacheHierarchy has to read
// group 0.
TEST_F(AnimRegistry, AHierarchyIsLoadedOnlyWithItsFirstGroup) {
    WriteBody();
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.LoadMXDFile("models/figure.mxd"), 0);
    AM_Hierarchy* body = nullptr;
    ASSERT_TRUE(RV_AnimationManager::gAnimationManager.FindHierarchy(0, "ANIM/BODY", &body));
    // Its later group streamed in before anything took the hierarchy: the
    // first group is still to be read when something does.
    const uint8_t nothing = 0;
    // A zero-length stream is enough, as the one animation lies in group 0; the single byte just
    // gives the stream an address to point at.
    MemoryBufferedStream more(&nothing, 0);
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.LoadAnimGroup(body, 1, &more), 0);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.IsHierarchyLoaded("anim/body", nullptr, 0), 30);
    EXPECT_FALSE(body->GetAnimation(0u)->IsLoaded());
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.CacheHierarchy("ANIM/BODY.HXD"), 0);
    EXPECT_TRUE(body->GetAnimation(0u)->IsLoaded()) << "the first group read with the hierarchy";
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.IsHierarchyLoaded("anim/body", nullptr, 0), 0);
    // The first group given back on its own is read again by the next load.
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.UnLoadAnimGroup(body, 0), 0);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.IsHierarchyLoaded("anim/body", nullptr, 0), 30);
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.CacheHierarchy("ANIM/BODY.HXD"), 0);
    EXPECT_TRUE(body->GetAnimation(0u)->IsLoaded());
    EXPECT_TRUE(body->m_pGroups[1].m_nFlags & AM_AnimGroup::kLoaded) << "the later group left as it was";
}

// The list holds a good model, one whose hierarchy has no file, and a good one without a
// hierarchy. The call still returns 0 and two models remain, so a caller must look a model up to
// know that it arrived.
TEST_F(AnimRegistry, ModelListsRegisterEachEntryAndNameTheOnesThatFail) {
    WriteBody();
    formats::MxdModel lone;
    lone.name = "MODELS/LONE";
    formats::MxdModel orphan;
    orphan.name = "MODELS/ORPHAN";
    orphan.hierarchy = "ANIM/MISSING";
    const std::vector<uint8_t> list = formats::WriteMgr(
        {{"MODELS/FIGURE", m_model}, {"MODELS/ORPHAN", formats::WriteMxd(orphan)}, {"MODELS/LONE", formats::WriteMxd(lone)}});
    m_disc.Write("models/MXDs.MGR", Bytes(list));
    std::vector<uint8_t> huge = list;
    // Just the first byte is changed, so the entries themselves are intact. Loading this list
    // returns 0, unlike the cut one further down.
    huge[0] = 0x7F;
    m_disc.Write("models/huge.MGR", Bytes(huge));
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadMGRFile("models/MXDs.MGR"), 0);
    EXPECT_TRUE(RV_AnimationManager::gAnimationManager.FindModel(0, "MODELS/FIGURE", nullptr));
    EXPECT_FALSE(RV_AnimationManager::gAnimationManager.FindModel(0, "MODELS/ORPHAN", nullptr));
    EXPECT_TRUE(RV_AnimationManager::gAnimationManager.FindModel(0, "MODELS/LONE", nullptr))
            << "entries after a failed one still load";
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisteredModels(), 2);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadMGRFile("models/huge.MGR"), 0);
    // Cut on an entry's boundary: the models before the cut stand, and the
    // list is reported damaged rather than read as whole.
    animtest::ForgetModels();
    // The earlier lists left FIGURE registered, so the models are forgotten ahead of this Init.
    // Otherwise the lookup after the cut list would succeed without that list having supplied
    // anything.
    RV_AnimationManager::gAnimationManager.Init();
    std::vector<uint8_t> cut = formats::WriteMgr({{"MODELS/FIGURE", m_model}});
    cut[3] = 2;  // names a second model it does not hold
    m_disc.Write("models/cut.MGR", Bytes(cut));
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadMGRFile("models/cut.MGR"), 29);
    EXPECT_TRUE(RV_AnimationManager::gAnimationManager.FindModel(0, "MODELS/FIGURE", nullptr));
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisteredModels(), 1);
    // A list that does not exist shares code 29 with the damaged one, while a null path is a bad
    // argument, 22.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadMGRFile("models/none.MGR"), 29);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadMGRFile(nullptr), 22);
}

// Takes a model from registered to cached and then through the clump rules. CacheModel demands an
// earlier registration, and afterwards the record holds its clump and a loaded hierarchy. SetDFF
// refuses a second clump with 7, a null model with 22, and an unbinding when nothing is bound with
// 17.
TEST_F(AnimRegistry, ModelsBindTheirClumpAndHierarchy) {
    WriteBody();
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.CacheModel("MODELS/NOBODY.MXD"), 29) << "no list registered it";
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.LoadMXDFile("MODELS/FIGURE.MXD"), 0);
    AM_Model* model = nullptr;
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.CacheModel("models/figure.mxd"), 0);
    ASSERT_TRUE(RV_AnimationManager::gAnimationManager.FindModel(0, "MODELS/FIGURE", &model));
    ASSERT_NE(model->m_pClump, nullptr);
    EXPECT_TRUE(model->m_nFlags & AM_Model::kClumpLoaded);
    EXPECT_TRUE(model->m_nFlags & AM_Model::kCached);
    ASSERT_NE(model->m_pHierarchy, nullptr);
    EXPECT_TRUE(model->m_pHierarchy->m_nFlags & AM_Hierarchy::kLoaded);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetDFF(model, model->m_pClump), 7) << "it has its clump already";
    // The test destroys the clump that CacheModel loaded and clears the pointer at once, so the
    // record does not keep the address of a destroyed object.
    CClump::Destroy(model->m_pClump);
    model->m_pClump = nullptr;
    // A path no list registered is no model, and nothing is written.
    AM_Model* none = model;
    // The output starts as a valid pointer, so the check that follows can tell an untouched one
    // from one set to null.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisterModel("models/nobody", &none, nullptr), 8);
    EXPECT_EQ(none, model);
    // A clump handed in from outside.
    AM_Model* made = animtest::RegisterModel("MODELS/MADE");
    ASSERT_NE(made, nullptr);
    AM_Model* again = nullptr;
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.RegisterModel("models/made", &again, nullptr), 0);
    EXPECT_EQ(again, made) << "found by its path in any case";
    // This clump lives on the stack and stays the test's own, which kOutsideClump marks on the
    // record. It is unbound with a null SetDFF before it goes out of scope.
    CClump outside;
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetDFF(nullptr, &outside), 22);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetDFF(made, &outside), 0);
    EXPECT_EQ(made->m_nFlags & (AM_Model::kClumpLoaded | AM_Model::kOutsideClump),
              AM_Model::kClumpLoaded | AM_Model::kOutsideClump);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetDFF(made, &outside), 7);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetDFF(made, nullptr), 0);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetDFF(made, nullptr), 17);
}

// At 20 ms a frame, three seconds last 3000 / 20 = 150 updates. After 149 both references stand;
// the 150th takes one away and leaves the timer at 0. The other remains, since an expiry gives
// back a single reference and not the whole count.
TEST_F(AnimRegistry, TimedGroupReferencesRunOutWithTheFrames) {
    WriteBody();
    // No model is loaded here: caching by path alone registers the hierarchy as well.
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.CacheHierarchy("ANIM/BODY"), 0);
    AM_Hierarchy* body = nullptr;
    ASSERT_TRUE(RV_AnimationManager::gAnimationManager.FindHierarchy(0, "ANIM/BODY", &body));
    body->AddRefToAnimGroup(0);
    body->AddRefToAnimGroup(0);
    body->SetAnimGroupExpire(0, 3.0f);
    // The time step is a global that later tests would see, so it is put back at the end. The
    // checks in between are EXPECTs, which do not leave the function early; a failing ASSERT there
    // would skip the restore.
    const float step = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 1.0f;  // 20 ms
    for (int frame = 0; frame < 149; ++frame) RV_AnimationManager::gAnimationManager.UpdateAnimGroups();
    EXPECT_EQ(body->m_pGroups[0].m_nRefCount, 2);
    RV_AnimationManager::gAnimationManager.UpdateAnimGroups();
    EXPECT_EQ(body->m_pGroups[0].m_nRefCount, 1);
    EXPECT_EQ(body->m_pGroups[0].m_nExpire, 0);
    CTimer::ms_fTimeStep = step;
}

}  // namespace

namespace {

// A scene's model lent a special character's clump, unbound and released at
// the scene's end, goes back to the pool: registering its name again for the
// next showing must find the new record, not the released one.
TEST_F(AnimRegistry, AModelUnboundFromItsOutsideClumpIsReleasedWhole) {
    formats::MxdModel m;
    m.name = "CUTS/MODELS/WARDEN";
    const std::vector<uint8_t> bytes = formats::WriteMxd(m);
    // Declared outside the loop because the same clump is lent in both showings and outlives the
    // records that borrow it.
    CClump outside;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        MemoryBufferedStream s(bytes.data(), static_cast<int32_t>(bytes.size()));
        AM_Model* model = nullptr;
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.RegisterCutsceneModel(m.name.c_str(), &model, &s, nullptr), 0);
        AM_Model* found = nullptr;
        // In the second round a leftover name entry from the first would surface here. The pool
        // may hand out the same address again, so the kRegistered flag is checked as well as the
        // pointer.
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.RegisterModel(m.name.c_str(), &found, nullptr), 0);
        EXPECT_EQ(found, model);
        EXPECT_TRUE(found->m_nFlags & AM_Model::kRegistered);
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.SetDFF(model, &outside), 0);
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.SetDFF(model, nullptr), 0);
        // Order matters: the clump is unbound, then the flag cleared, and then CheckModel can give
        // the record back. The count of 0 and the failed lookup show that both the record and its
        // name entry are gone.
        model->m_nFlags &= ~AM_Model::kRegistered;
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.CheckModel(model), 0);
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.RegisteredModels(), 0);
        EXPECT_FALSE(RV_AnimationManager::gAnimationManager.FindModel(0, m.name.c_str(), nullptr));
    }
}

}  // namespace
