// The social part's animation groups: the social group by animation type
// and mood, the humiliation group by size (shared between victims of one
// size), the kissing group by the art classes, and the references a ped
// takes, keeps and drops on them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/ai/PedSocial.h"
#include "game/ai/SocialAnimGroups.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/world/World.h"
#include "support/StreamingRecords.h"
#include "support/WorldTestSupport.h"

namespace {

// Models by size and sex: medium boy and girl, small, large, fat, huge girl.
constexpr int kSgBoy = 3901, kSgGirl = 3902, kSgSmall = 3903, kSgLarge = 3904, kSgFat = 3905, kSgHugeGirl = 3906;

// Builds a hierarchy in plain memory whose groups carry the names of the three socialanim tables,
// hands it to streaming, and hangs it on test peds through one shared body. The tests then walk a
// group through its life: a Select call stores a table index in m_PedSocial, LoadPendingAnimGroups
// or Update turns a group that has come in into a reference on the ped, and an Unload call or
// StopSocializing lets it go. No streaming runs here, so tests write m_status or the group's flags
// by hand to play the arrival. Pools and models are set up once for the suite, while hierarchy,
// records and peds are made anew for each test.
class SocialGroups : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
        struct Model {
            int index;
            const char* name;
            int size;
            bool female;
        };
        // Sizes run 0 small, 1 medium, 2 large, 3 fat, 4 huge; the expected groups below depend on
        // these numbers.
        for (const Model& m : {Model{kSgBoy, "sgboy", 1, false}, Model{kSgGirl, "sggirl", 1, true},
                               Model{kSgSmall, "sgsmall", 0, false}, Model{kSgLarge, "sglarge", 2, false},
                               Model{kSgFat, "sgfat", 3, false}, Model{kSgHugeGirl, "sghuge", 4, true}}) {
            auto* info = static_cast<CPedModelInfo*>(CModelInfo::AddPedModel(m.index, m.name, false));
            info->SetPedSize(m.size);
            // The sex travels in m_areaFlag: 1 for a female model, 0 for a male one.
            info->m_areaFlag = m.female ? 1 : 0;
        }
    }
    void SetUp() override {
        // n runs on through all three loops, so humiliation group i sits at hierarchy index
        // kSocialGroupCount + i. The indices a ped stores count within their own table instead,
        // which is why the helpers go through the name to get from one to the other.
        int n = 0;
        for (int i = 0; i < socialanim::kSocialGroupCount; ++i) Name(n++, socialanim::szSocialAnimGroups[i]);
        for (int i = 0; i < socialanim::kHumiliationGroupCount; ++i) Name(n++, socialanim::szHumiliationAnimGroups[i]);
        for (int i = 0; i < socialanim::kKissingGroupCount; ++i) Name(n++, socialanim::KissingGroupStrings[i]);
        // The hierarchy only borrows the fixture's array; TearDown takes the pointer back before
        // either is destroyed.
        hierarchy.m_numGroups = kGroups;
        hierarchy.m_pGroups = groups;
        model.m_pHierarchy = &hierarchy;
        body.m_pModel = &model;
        StartStreamingRecords(0);
        CStreaming::InitHXDList(1);
        CStreaming::SetHXD(&hierarchy, 0);
        player = NewPed(PedTypeEnum::PLAYER1, kSgBoy);
        CWorld::Player.m_pPed = player;
    }
    void TearDown() override {
        // The player is in peds as well, so the global pointer must go before the loop deletes
        // what it points to.
        CWorld::Player.m_pPed = nullptr;
        for (CPed* p : peds) {
            // The instance is the fixture's own body, shared by the peds and not allocated for
            // them, so it is detached before the ped's destructor can see it.
            p->m_pAnimInstance = nullptr;
            delete p;
        }
        peds.clear();
        CStreaming::ResetIndex();
        hierarchy.m_pGroups = nullptr;
        hierarchy.m_numGroups = 0;
        model.m_pHierarchy = nullptr;
    }
    void Name(int g, const char* name) {
        groups[g] = AM_AnimGroup{};
        // Cut to the field, which the reset above left zeroed.
        std::memcpy(groups[g].m_szName, name, strnlen(name, sizeof groups[g].m_szName - 1));
    }
    // The fixture owns the ped: it is listed in peds and deleted in TearDown, so a test must not
    // delete it. A null m_pAnimInstance, set afterwards, gives a ped without a hierarchy.
    CPed* NewPed(int type, int modelIndex) {
        CPed* ped = new CPed;
        ped->m_nPedType = type;
        ped->m_nModelIndex = modelIndex;
        ped->m_pAnimInstance = &body;
        peds.push_back(ped);
        return ped;
    }
    // The hierarchy's index of a named group.
    int Group(const char* name) {
        // Stays -1 unless the lookup writes an index.
        int index = -1;
        hierarchy.GetAnimGroup(name, &index);
        return index;
    }
    // Streaming records of groups follow the hierarchy's order from kFirstAnim. The name must
    // exist: with -1 this would address the record before the first group's.
    CStreamingInfo* Info(const char* name) { return CStreaming::GetStreamingInfo(StreamIndex::kFirstAnim + Group(name)); }
    bool Holds(const CPed* ped, const char* name) {
        for (const CPed::AnimGroupRef& ref : ped->m_aAnimGroupRefs)
            if (ref.group == Group(name)) return true;
        return false;
    }
    // Turns the stored index into a name, so that expectations do not depend on the order of the
    // table. A negative index means no group is chosen.
    static const char* SocialName(const CPed* ped) {
        const int g = ped->m_PedSocial.m_nSocialGroup;
        return g < 0 ? "none" : socialanim::szSocialAnimGroups[g];
    }

    // Has to be the sum of the same three tables SetUp names, or the running index would leave the
    // array or unnamed slots would remain.
    static constexpr int kGroups =
        socialanim::kSocialGroupCount + socialanim::kHumiliationGroupCount + socialanim::kKissingGroupCount;
    AM_AnimGroup groups[kGroups];
    AM_Hierarchy hierarchy;
    AM_Model model;
    AM_RenObj body;
    std::vector<CPed*> peds;
    CPed* player = nullptr;
};

TEST_F(SocialGroups, TheSocialGroupFollowsTheTypeAndTheMoodTowardsThePlayer) {
    struct Case {
        int type;
        int model;
        int emotion;
        const char* group;
    };
    // Size, type, sex and mood all weigh in. A nerd girl has her own set for moods 3, 8 and -1 but
    // falls back to SGIRL_A for mood 0, and a huge girl gets the general set as a townsperson,
    // SGEN_F, yet the authority set as a cop.
    const Case cases[] = {
        {PedTypeEnum::NERD, kSgFat, 4, "SFAT_S"},           // size 3 is fat before anything else
        {PedTypeEnum::STUDENT, kSgGirl, 3, "SGIRL_D"},
        {PedTypeEnum::JOCK, kSgGirl, 5, "SGIRL_S"},         // a girl of a grisp type plays the girl's set
        {PedTypeEnum::NERD, kSgGirl, 3, "SNGIRL_D"},
        {PedTypeEnum::NERD, kSgGirl, 8, "SNGIRL_F"},
        {PedTypeEnum::NERD, kSgGirl, 0, "SGIRL_A"},
        {PedTypeEnum::NERD, kSgGirl, -1, "SNGIRL_F"},       // a negative mood takes the friendly set
        {PedTypeEnum::GREASER, kSgLarge, 1, "SGRIS_U"},
        {PedTypeEnum::DROPOUT, kSgBoy, 7, "SGRIS_F"},
        {PedTypeEnum::NERD, kSgBoy, 6, "SNERD_I"},
        {PedTypeEnum::PREFECT, kSgBoy, 0, "SAUTH_A"},
        {PedTypeEnum::COP, kSgHugeGirl, 2, "SAUTH_U"},      // huge counts as male for authority
        {PedTypeEnum::PREFECT, kSgGirl, 4, "SGIRL_S"},
        {PedTypeEnum::TOWNPERSON, kSgBoy, 5, "SGEN_I"},
        {PedTypeEnum::TOWNPERSON, kSgHugeGirl, -3, "SGEN_F"},
        {PedTypeEnum::TEACHER, kSgSmall, 8, "SGEN_F"},
    };
    for (const Case& c : cases) {
        // A new ped for each case, because a chosen group stays until it is released; a reused ped
        // would answer with the first case's group throughout.
        CPed* ped = NewPed(c.type, c.model);
        ped->m_PedSocial.SelectPreloadSocialAnimGroup(c.emotion, player);
        EXPECT_STREQ(SocialName(ped), c.group) << "type " << c.type << ", model " << c.model << ", emotion "
                                               << c.emotion;
    }
}

TEST_F(SocialGroups, OnlyTheExchangeWithThePlayerChoosesASocialGroupAndOnlyOnce) {
    CPed* ped = NewPed(PedTypeEnum::TOWNPERSON, kSgBoy);
    CPed* other = NewPed(PedTypeEnum::TOWNPERSON, kSgBoy);
    // Neither call may choose: the first names a ped who is not the player, the second names
    // nobody while m_pSocialPartner is still unset.
    ped->m_PedSocial.SelectPreloadSocialAnimGroup(3, other);
    ped->m_PedSocial.SelectPreloadSocialAnimGroup(3);  // no partner
    EXPECT_STREQ(SocialName(ped), "none") << "between two peds no group is loaded";

    ped->m_PedSocial.m_pSocialPartner = player;
    ped->m_PedSocial.SelectPreloadSocialAnimGroup(3);
    EXPECT_STREQ(SocialName(ped), "SGEN_F") << "the partner stands in for the other ped";
    ped->m_PedSocial.SelectPreloadSocialAnimGroup(0, player);
    EXPECT_STREQ(SocialName(ped), "SGEN_F") << "a chosen group stays until it is released";
    // Selecting does all this by itself: LoadPendingAnimGroups has not run in this test, yet the
    // record is requested and the group counted and given its expiry.
    EXPECT_EQ(Info("SGEN_F")->m_status, STREAMSTATE_REQUESTED) << "the group was asked of streaming";
    EXPECT_EQ(groups[Group("SGEN_F")].m_nRefCount, 1) << "and held by the animation manager";
    EXPECT_EQ(groups[Group("SGEN_F")].m_nExpire, 20000);
}

TEST_F(SocialGroups, AGroupIsKeptEachFrameOnceLoadedAndDroppedOnlyWhenNotLoading) {
    CPed* ped = NewPed(PedTypeEnum::TOWNPERSON, kSgBoy);
    CPedSocial& social = ped->m_PedSocial;
    social.SelectPreloadSocialAnimGroup(3, player);
    // Run once too early on purpose: with the record only requested, the call must not take a
    // reference.
    social.LoadPendingAnimGroups();
    EXPECT_FALSE(Holds(ped, "SGEN_F")) << "still requested";

    Info("SGEN_F")->m_status = STREAMSTATE_LOADED;
    social.LoadPendingAnimGroups();
    EXPECT_TRUE(Holds(ped, "SGEN_F"));
    social.UnloadSocialAnimGroup();
    EXPECT_FALSE(Holds(ped, "SGEN_F"));
    EXPECT_EQ(social.m_nSocialGroup, -1);

    // A group released while it is still coming in keeps the reference.
    social.SelectPreloadSocialAnimGroup(5, player);
    Info("SGEN_I")->m_status = STREAMSTATE_LOADED;
    social.LoadPendingAnimGroups();
    ASSERT_TRUE(Holds(ped, "SGEN_I"));
    // Puts the record back to being read although the ped already holds the group. Unloading then
    // skips the reference but still clears the index, so an m_nSocialGroup of -1 does not prove
    // that the ped holds no social group.
    Info("SGEN_I")->m_status = STREAMSTATE_READING;
    social.UnloadSocialAnimGroup();
    EXPECT_TRUE(Holds(ped, "SGEN_I"));
    EXPECT_EQ(social.m_nSocialGroup, -1) << "the index is cleared all the same";
}

TEST_F(SocialGroups, AnExchangeWithThePlayerHoldsItsGroupsUntilItStops) {
    CPed* ped = NewPed(PedTypeEnum::TOWNPERSON, kSgBoy);
    CPedSocial& social = ped->m_PedSocial;
    // Goes through the public entry instead of the Select calls, to show that opening an exchange
    // with the player picks both groups.
    social.SetWantsToSocializeWithPed(player, true, kSocialAnimNone, false);
    ASSERT_TRUE(social.ShouldSocialize());
    ASSERT_EQ(social.GetSocialPartner(), player);
    ASSERT_NE(social.m_nSocialGroup, -1) << "the opening chooses the social group";
    ASSERT_NE(social.m_nHumiliationGroup, -1) << "and the humiliation group";
    // Copied while the index is valid: StopSocializing resets it to -1, which could no longer be
    // looked up in the table. The name is read back because the test does not fix the opening
    // mood.
    const std::string chosen = socialanim::szSocialAnimGroups[social.m_nSocialGroup];

    // Each frame the chosen groups are kept once streaming has them.
    Info(chosen.c_str())->m_status = STREAMSTATE_LOADED;
    social.Update();
    EXPECT_TRUE(Holds(ped, chosen.c_str()));

    social.StopSocializing();
    EXPECT_FALSE(Holds(ped, chosen.c_str()));
    EXPECT_EQ(social.m_nSocialGroup, -1);
    EXPECT_EQ(social.m_nHumiliationGroup, -1);
}

TEST_F(SocialGroups, APresentGroupIsReferencedAtOnceAndAMissingOneIsNotChosen) {
    CPed* ped = NewPed(PedTypeEnum::NERD, kSgBoy);
    // Marks the group itself as present while its streaming record still says not loaded. The
    // selection goes by the group, so it takes the reference at once and leaves the record alone.
    groups[Group("SNERD_S")].m_nFlags = AM_AnimGroup::kLoaded;
    ped->m_PedSocial.SelectPreloadSocialAnimGroup(4, player);
    EXPECT_TRUE(Holds(ped, "SNERD_S"));
    EXPECT_EQ(Info("SNERD_S")->m_status, STREAMSTATE_NOTLOADED) << "nothing asked of streaming";

    CPed* bare = NewPed(PedTypeEnum::NERD, kSgBoy);
    // Names are resolved through the ped's own animation instance, so without one the selection
    // has nowhere to look.
    bare->m_pAnimInstance = nullptr;
    bare->m_PedSocial.SelectPreloadSocialAnimGroup(4, player);
    EXPECT_EQ(bare->m_PedSocial.m_nSocialGroup, -1) << "no hierarchy, no group";
    // Mood 3 would give this nerd SNERD_F; renaming the slot makes the lookup by name fail.
    std::strcpy(groups[Group("SNERD_F")].m_szName, "RENAMED");
    // Needed first, as the ped still has SNERD_S chosen and a second selection would otherwise
    // leave that index standing.
    ped->m_PedSocial.UnloadSocialAnimGroup();
    ped->m_PedSocial.SelectPreloadSocialAnimGroup(3, player);
    EXPECT_EQ(ped->m_PedSocial.m_nSocialGroup, -1) << "a group the hierarchy lacks is not chosen";
}

TEST_F(SocialGroups, VictimsOfOneSizeShareTheirHumiliationGroup) {
    CPed* first = NewPed(PedTypeEnum::TOWNPERSON, kSgBoy);
    first->m_PedSocial.SelectPreloadHumiliationAnimGroup(true, player);
    const int drawn = first->m_PedSocial.m_nHumiliationGroup;
    EXPECT_GE(drawn, 0);
    EXPECT_LE(drawn, 2) << "a medium victim draws from its three groups";
    // The later victims differ in type but not in size, so agreement shows that size alone
    // decides. Were each to draw evenly from three groups on its own, all four would match the
    // first only once in 81 runs.
    for (int n = 0; n < 4; ++n) {
        CPed* next = NewPed(PedTypeEnum::NERD, kSgBoy);
        next->m_PedSocial.SelectPreloadHumiliationAnimGroup(true, player);
        EXPECT_EQ(next->m_PedSocial.m_nHumiliationGroup, drawn);
    }
    CPed* small = NewPed(PedTypeEnum::NERD, kSgSmall);
    small->m_PedSocial.SelectPreloadHumiliationAnimGroup(true, player);
    EXPECT_TRUE(small->m_PedSocial.m_nHumiliationGroup == 8 || small->m_PedSocial.m_nHumiliationGroup == 9);
    // Unlike the social group, choosing a humiliation group only stores the index. The request
    // goes out with the next LoadPendingAnimGroups.
    EXPECT_EQ(Info(socialanim::szHumiliationAnimGroups[drawn])->m_status, STREAMSTATE_NOTLOADED)
        << "the request is left to the per-frame keeping";
    first->m_PedSocial.LoadPendingAnimGroups();
    EXPECT_EQ(Info(socialanim::szHumiliationAnimGroups[drawn])->m_status, STREAMSTATE_REQUESTED);
}

TEST_F(SocialGroups, TheHumiliatorsGroupGoesBySizeAndThePedsToo) {
    struct Case {
        int own;
        int other;  // -1: the player
        int group;
    };
    // Against the player only the own size counts: medium takes 17, large 20, huge 14, small and
    // fat none. Against a ped the other's size matters too: medium takes 16 against small but 17
    // against fat.
    const Case cases[] = {
        {1, -1, 17}, {2, -1, 20}, {4, -1, 14}, {0, -1, -1}, {3, -1, -1},
        {1, 0, 16},  {1, 3, 17},  {2, 2, 21},  {4, 1, 14},  {4, 4, -1}, {0, 1, -1},
    };
    for (const Case& c : cases) {
        const int got = c.other < 0 ? socialanim::HumiliatorGroupAgainstPlayer(c.own)
                                    : socialanim::HumiliatorGroupAgainstPed(c.own, c.other);
        EXPECT_EQ(got, c.group) << c.own << " against " << c.other;
    }
    CPed* bully = NewPed(PedTypeEnum::GREASER, kSgLarge);
    CPed* victim = NewPed(PedTypeEnum::NERD, kSgSmall);
    bully->m_PedSocial.SelectPreloadHumiliationAnimGroup(false, victim);
    // Large against small gives 19, where large against large gives 21 in the table above.
    EXPECT_EQ(bully->m_PedSocial.m_nHumiliationGroup, 19);
    victim->m_PedSocial.SelectPreloadHumiliationAnimGroup(true, bully);
    EXPECT_EQ(victim->m_PedSocial.m_nHumiliationGroup, -1) << "between peds only the humiliator has a group";
}

TEST_F(SocialGroups, AHumiliatorBelowHalfHealthTurnsVictim) {
    CPed* ped = NewPed(PedTypeEnum::GREASER, kSgBoy);
    CPedSocial& social = ped->m_PedSocial;
    social.SelectPreloadHumiliationAnimGroup(false, player);
    ASSERT_EQ(social.m_nHumiliationGroup, 17);
    ped->m_fHealth = 60.0f;
    social.LowHealthHumiliationPreload();
    EXPECT_EQ(social.m_nHumiliationGroup, 17) << "still above half";
    ped->m_fHealth = 40.0f;
    social.LowHealthHumiliationPreload();
    // Indices below kFirstHumiliatorGroup are the victims' groups. The lower bound is checked as
    // well because -1, no group, would also pass this line.
    EXPECT_LT(social.m_nHumiliationGroup, socialanim::kFirstHumiliatorGroup);
    EXPECT_GE(social.m_nHumiliationGroup, 0);
}

TEST_F(SocialGroups, TheKissingGroupFollowsTheArtClasses) {
    using socialanim::KissingFacts;
    auto facts = [](bool kiss, int size, bool female, int reached) {
        KissingFacts f;
        f.specialKiss = kiss;
        f.size = size;
        f.female = female;
        // Classes are reached in order from the first, so 3 sets entries 0 to 2 and leaves the
        // fourth as it was.
        for (int i = 0; i < reached; ++i) f.artReached[i] = true;
        return f;
    };
    struct Case {
        KissingFacts facts;
        const char* group;
    };
    // The special kiss goes first: a fat ped with all four classes gets KISS1 with it and KISSF
    // without. After that size and sex shift the result: with four classes a medium girl gets
    // KISS4 and a medium boy KISS3, and with two a large boy gets KISSB where a medium girl gets
    // KISS2.
    const Case cases[] = {
        {facts(true, 3, false, 4), "KISS1"},  {facts(false, 3, true, 4), "KISSF"},
        {facts(false, 1, false, 4), "KISS3"}, {facts(false, 0, false, 4), "KISS4"},
        {facts(false, 1, true, 4), "KISS4"},  {facts(false, 1, true, 3), "KISS3"},
        {facts(false, 1, true, 2), "KISS2"},  {facts(false, 2, false, 2), "KISSB"},
        {facts(false, 1, true, 1), "KISS1"},  {facts(false, 1, false, 0), "KISS1"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(socialanim::KissingGroupStrings[socialanim::KissingGroupFor(c.facts)], c.group);

    CPed* ped = NewPed(PedTypeEnum::STUDENT, kSgGirl);
    // No partner is set, and a group is chosen all the same; the social group would stay at none
    // here.
    ped->m_PedSocial.SelectPreloadKissingAnimGroup();
    EXPECT_EQ(ped->m_PedSocial.m_nKissingGroup, 0) << "no class reached without progress";
    ped->m_PedSocial.UnloadKissingAnimGroup();
    EXPECT_EQ(ped->m_PedSocial.m_nKissingGroup, -1);
}

}  // namespace
