// Stimuli: raising and refreshing, eviction and expiry, who perceives what,
// each ped's choice of current stimulus, authorities registering offences,
// and the ped senses behind them (the cone, line of sight, the cache).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "formats/ArchiveWriters.h"
#include "game/ai/PedSense.h"
#include "game/ai/StimulusBuffer.h"
#include "game/core/ModelIndices.h"
#include "game/peds/PedEnums.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/PedButes.h"
#include "game/world/WorldQueryFixture.h"
#include "support/CacheDisc.h"
#include "support/StandIns.h"
#include "support/TuningTreeDisc.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::QueryWorld;
using query_fixture::SphereModel;

// No model is registered under kDogModel. The dog case gives this number to a ped that was built
// with kPedModel.
constexpr int kPedModel = 2620, kWallModel = 2621, kDogModel = 2622;
// These numbers must agree with the kinds at offset 24 in the tree below. kUntuned has no entry
// there on purpose.
constexpr StimulusEnum kHit = 4, kClatter = 2, kFetch = 48, kBump = 18, kShout = 30, kUntuned = 60;

// Fields by offset: 24 kind, 28 priority, 32 lifetime (s), 36 range, 40
// vision range, 44 authority range, 52 locate at subject, 56 track
// location, 60 object priority.
const char* const kStimulusTree = R"(
track hit StimulusButes s32 24 4 s32 28 5 f32 32 2.0 f32 36 10.0 f32 44 20.0 s32 60 1
track clatter StimulusButes s32 24 2 s32 28 3 f32 32 1.0 f32 36 8.0 f32 40 30.0 f32 44 15.0
track fetch StimulusButes s32 24 48 s32 28 1 f32 32 5.0 f32 36 30.0 f32 44 30.0
track bump StimulusButes s32 24 18 s32 28 5 f32 32 2.0 f32 36 10.0 f32 44 10.0 s32 56 1
track shout StimulusButes s32 24 30 s32 28 5 f32 32 2.0 f32 36 10.0 f32 44 25.0 s32 52 1
track none StimulusButes s32 24 87 s32 28 99
track forever StimulusButes s32 24 31 f32 32 1.0e12 f32 36 5.0
bank GlobalsBank {
  playable Globals {
    bank Stimuli {
      leaf Hit play hit
      leaf Clatter play clatter
      leaf Fetch play fetch
      leaf Bump play bump
      leaf Shout play shout
      leaf Ignored play none
      leaf Forever play forever
    }
  }
}
)";

// The kinds' records are loaded once for the suite, while the stimuli themselves are static state
// that is flushed before and after each test.
class Stimuli : public QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        MountTuningTree(kStimulusTree);
        CStimulusBuffer::Initialise();
        // The buffer keeps copies: the tree may go.
        GlobalButes::Shutdown();
        // Shutting the tree down here makes each test rely on the buffer's own copies, so a record
        // that still pointed into the tree would show up.
        ActionNode::Shutdown();
    }
    static void TearDownTestSuite() { CStimulusBuffer::Shutdown(); }
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kPedModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        AddModel(kWallModel, MODELINFO_SIMPLE, BoxModel({-5, -0.2f, -3}, {5, 0.2f, 3}));
        // A fixed start time, since the clock is static and other tests move it. Ages and expiry
        // below are counted from 10000 ms.
        CTimer::m_snTimeInMilliseconds = 10000;
        CStimulusBuffer::Flush();
    }
    void TearDown() override {
        // Flushed while the peds still exist, before the base class takes the world down.
        CStimulusBuffer::Flush();
        QueryWorld::TearDown();
    }

    // A ped facing +y (heading 0) with a 90-degree cone of 20 m.
    CPed* PedAt(const CVector& at, int type = PedTypeEnum::NERD) {
        CPed* ped = Place<CPed>(kPedModel, at);
        ped->m_nPedType = type;
        ped->SetHeading(0.0f);
        // The angle is the full width of the cone, so the ped sees 45 degrees to either side of
        // its heading.
        ped->m_PedSense.SetVision(3.1415927f / 2.0f, 20.0f);
        return ped;
    }
    static void Raise(StimulusEnum kind, CEntity* subject, CEntity* object, const CVector* at = nullptr,
                      float range = -1.0f, float authority = -1.0f) {
        // A range of -1 means the value from the kind's record. Zero is a real range and switches
        // that way of perceiving off.
        CStimulusBuffer::AddStimulus(kind, subject, object, at, range, authority);
    }
    // Takes the last entry, so the buffer must not be empty. After a refresh it need not be the
    // stimulus just raised, because nothing was added.
    static CStimulus* Newest() { return CStimulusBuffer::GetStimulus(CStimulusBuffer::GetNumStimuli() - 1); }
    static CStimulus* Choose(CPed* ped) {
        // The ped's own pointer is passed in as both the present choice and the place for the new
        // one, so what a test stores there beforehand affects the outcome.
        CStimulusBuffer::UpdatePedStimulus(ped, &ped->m_pCurrentStimulus);
        return ped->m_pCurrentStimulus;
    }
};

TEST_F(Stimuli, AnEqualStimulusIsRefreshedNotAddedAgain) {
    CPed* a = PedAt({0, 0, 0});
    CPed* b = PedAt({3, 0, 0});
    Raise(kHit, a, b);
    Raise(kHit, a, b);
    ASSERT_EQ(CStimulusBuffer::GetNumStimuli(), 1u);
    CStimulus* s = Newest();
    EXPECT_EQ(s->m_nRefreshCount, 0u) << "the same frame";
    // All three marks are set by hand so that the refresh one frame later can be seen to clear
    // them.
    s->m_bFinished = s->m_bReported = s->m_bRegisteredByAuthority = true;
    CTimer::m_snTimeInMilliseconds += 33;
    Raise(kHit, a, b);
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 1u);
    EXPECT_EQ(s->m_nRefreshCount, 1u);
    EXPECT_EQ(s->m_nTime, CTimer::m_snTimeInMilliseconds);
    EXPECT_FALSE(s->m_bFinished || s->m_bReported || s->m_bRegisteredByAuthority);

    // Another object, subject, kind or none at all is a new stimulus.
    Raise(kHit, a, a);
    // Swapping subject and object makes a different stimulus. With the four raised here the count
    // goes from one to five.
    Raise(kHit, b, a);
    Raise(kBump, a, b);
    Raise(kHit, a, nullptr);
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 5u);
    // Kinds out of range are ignored; a kind without a record has the defaults.
    Raise(-1, a, b);
    // Valid kinds run from 0 to 86, so 87 is the first one out of range.
    Raise(87, a, b);
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 5u);
    EXPECT_EQ(CStimulusBuffer::GetAttributes(87), nullptr);
    Raise(kUntuned, a, b);
    ASSERT_EQ(CStimulusBuffer::GetNumStimuli(), 6u);
    EXPECT_EQ(Newest()->GetPriority(), 0);
    EXPECT_EQ(Newest()->m_fRange, 0.0f);
    // The tree also holds a record for kind 87 with priority 99, which must not have ended up in
    // another kind's place.
    EXPECT_EQ(CStimulusBuffer::GetAttributes(kHit)->m_nPriority, 5) << "the record of kind 87 is ignored";
}

TEST_F(Stimuli, RangesLocationAndTracking) {
    CPed* a = PedAt({0, 0, 0});
    CPed* b = PedAt({4, 0, 0});
    const CVector there(7, 7, 0);
    Raise(kHit, a, b);
    EXPECT_EQ(Newest()->m_fRange, 10.0f);
    EXPECT_EQ(Newest()->m_fAuthorityRange, 20.0f);
    EXPECT_EQ(Newest()->m_vecLocation, b->GetPosition()) << "the object's position first";
    // The explicit 0 and 3 replace the record's 10 and 25, which shows that zero is not taken as a
    // request for the default.
    Raise(kShout, a, b, nullptr, 0.0f, 3.0f);
    EXPECT_EQ(Newest()->m_fRange, 0.0f);
    EXPECT_EQ(Newest()->m_fAuthorityRange, 3.0f);
    EXPECT_EQ(Newest()->m_vecLocation, a->GetPosition()) << "this kind locates at its subject";
    Raise(kClatter, a, nullptr, &there);
    EXPECT_EQ(Newest()->m_vecLocation, there);

    // Only a tracking kind follows its entities each update.
    Raise(kBump, nullptr, b);
    // This ped is the object of the hit as well as the bump. After the update the bump has moved
    // to x 9, while the hit stays where it was raised, at x 4.
    b->SetPosition(CVector(9, 0, 0));
    CStimulusBuffer::Update();
    // A null subject matches a stimulus raised without one, and a time of -1 accepts any time.
    EXPECT_EQ(CStimulusBuffer::FindStimulus(nullptr, kBump, -1)->m_vecLocation, b->GetPosition());
    EXPECT_EQ(CStimulusBuffer::FindStimulus(a, kHit, -1)->m_vecLocation, CVector(4, 0, 0));
}

TEST_F(Stimuli, AnEightyEighthStimulusEvictsTheOldestAndClearsItsHolders) {
    CPed* a = PedAt({0, 0, 0});
    CPed* holder = PedAt({2, 0, 0});
    // Kinds 0 to 86 with one subject give 87 different stimuli, so none merge and the buffer is
    // full. Kind 0 gets time 20005 and kind 1 gets 20001, so the oldest is not in the first slot
    // and eviction has to go by time.
    for (int i = 0; i < 87; ++i) {
        CTimer::m_snTimeInMilliseconds = 20000 + uint32_t(i == 0 ? 5 : i);  // the second is the oldest
        Raise(i, a, nullptr);
    }
    ASSERT_EQ(CStimulusBuffer::GetNumStimuli(), 87u);
    CStimulus* oldest = CStimulusBuffer::FindStimulus(a, 1, -1);
    ASSERT_NE(oldest, nullptr);
    holder->m_pCurrentStimulus = oldest;
    CTimer::m_snTimeInMilliseconds = 30000;
    // The subject differs from that of the hit raised in the loop, so this is an addition and not
    // a refresh, and it needs room.
    Raise(kHit, holder, a);
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 87u);
    EXPECT_EQ(CStimulusBuffer::FindStimulus(a, 1, -1), nullptr);
    EXPECT_NE(CStimulusBuffer::FindStimulus(a, 0, -1), nullptr);
    EXPECT_EQ(holder->m_pCurrentStimulus, nullptr);
    // A time other than -1 must match exactly: 30000 finds the new hit and 29999 does not.
    EXPECT_NE(CStimulusBuffer::FindStimulus(holder, kHit, 30000), nullptr);
    EXPECT_EQ(CStimulusBuffer::FindStimulus(holder, kHit, 29999), nullptr);
}

TEST_F(Stimuli, StimuliExpireByLifetimeFinishOrLosingBothEntities) {
    CPed* a = PedAt({0, 0, 0});
    CPed* b = PedAt({2, 0, 0});
    Raise(kHit, a, b);     // 2 s
    Raise(kClatter, a, nullptr);  // 1 s
    // The ped holds the hit so that its expiry can be seen to clear the pointer, which would
    // otherwise be left pointing at a removed stimulus.
    b->m_pCurrentStimulus = CStimulusBuffer::FindStimulus(a, kHit, -1);
    CTimer::m_snTimeInMilliseconds += 1000;
    CStimulusBuffer::Update();
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 2u) << "exactly at its lifetime a stimulus lives";
    // One millisecond past its 1 s life the clatter goes. The hit, with 2 s, lasts until the next
    // step brings its age to 2001 ms.
    CTimer::m_snTimeInMilliseconds += 1;
    CStimulusBuffer::Update();
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 1u);
    CTimer::m_snTimeInMilliseconds += 1000;
    CStimulusBuffer::Update();
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 0u);
    EXPECT_EQ(b->m_pCurrentStimulus, nullptr);

    // A lifetime beyond the clock's range lasts as long as the clock.
    Raise(31, a, b);
    // The life of 1.0e12 s is 1.0e15 ms, far more than the 32-bit clock can hold, so it has to be
    // limited and not wrapped to a small number. The age here is about 4.29e9 ms.
    CTimer::m_snTimeInMilliseconds = 0xFFFFFFF0u;
    CStimulusBuffer::Update();
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 1u);
    // Emptied before the clock is set back, so that no stimulus is left with a time ahead of it.
    CStimulusBuffer::Flush();
    CTimer::m_snTimeInMilliseconds = 10000;

    Raise(kHit, a, b);
    Newest()->m_bFinished = true;
    CStimulusBuffer::Update();
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 0u);

    CPed* gone = PedAt({5, 0, 0});
    Raise(kHit, gone, nullptr);
    Raise(kHit, gone, a);
    CWorld::Remove(gone);
    // The ped is deleted by hand, so it must leave the fixture's list too, or the list would keep
    // a dangling pointer.
    placed_.erase(std::find(placed_.begin(), placed_.end(), gone));
    delete gone;
    CStimulusBuffer::Update();
    ASSERT_EQ(CStimulusBuffer::GetNumStimuli(), 1u) << "the one with an object left lives on";
    // The reference to a deleted ped reads as null and does not dangle, which is how the buffer
    // can tell that an entity is gone.
    EXPECT_EQ(Newest()->m_pSubject.Get(), nullptr);
}

TEST_F(Stimuli, WhoPerceivesAStimulus) {
    CPed* subject = PedAt({0, 0, 0});
    CPed* object = PedAt({0, 200, 0});
    Raise(kHit, subject, object, nullptr, 10.0f, 20.0f);
    CStimulus* hit = Newest();
    // Raised normally the hit would lie at its object, 200 m off. It is moved to the origin so
    // that the distances in the table apply.
    hit->m_vecLocation = CVector(0, 0, 0);
    Raise(kClatter, subject, nullptr, nullptr, 0.0f, 0.0f);  // vision only: 30 m in the cone
    CStimulus* clatter = Newest();
    clatter->m_vecLocation = CVector(0, 0, 0);
    // Its range of 30 m covers all the places in the table, so distance never decides and only the
    // rule for dogs does.
    Raise(kFetch, subject, nullptr);
    CStimulus* fetch = Newest();
    fetch->m_vecLocation = CVector(0, 0, 0);

    struct Case {
        const char* who;
        CVector at;
        float heading;
        int type;
        int model;
        bool hit, clatter, fetch;
    };
    const int keptDog = MI_PITBULL;
    // The dog's model number is a global shared with other tests, so it is saved, changed for the
    // table and put back after the loop.
    MI_PITBULL = kDogModel;
    // The origin is what is perceived: at heading 0 a ped south of it looks at it, and at 3.14 it
    // looks away. At 15 m the hit's range of 10 fails but the authority range of 20 holds, so only
    // the prefect notices it with its back turned.
    const Case cases[] = {
        {"within range", {0, -9, 0}, 3.1415927f, PedTypeEnum::NERD, kPedModel, true, false, false},
        {"facing it within the cone's range", {0, -9, 0}, 0.0f, PedTypeEnum::NERD, kPedModel, true, true, false},
        {"beyond range, facing it", {0, -15, 0}, 0.0f, PedTypeEnum::NERD, kPedModel, false, true, false},
        {"beyond range, back turned", {0, -15, 0}, 3.1415927f, PedTypeEnum::NERD, kPedModel, false, false, false},
        {"an authority within its range", {0, -15, 0}, 3.1415927f, PedTypeEnum::PREFECT, kPedModel, true, false,
         false},
        {"a dog", {0, -9, 0}, 3.1415927f, PedTypeEnum::NERD, kDogModel, true, false, true},
    };
    for (const Case& c : cases) {
        CPed* ped = PedAt(c.at, c.type);
        // The number is changed after placing, because only kPedModel has a model to build a ped
        // from, and it is changed back before the next case.
        ped->m_nModelIndex = static_cast<int16_t>(c.model);
        ped->SetHeading(c.heading);
        EXPECT_EQ(hit->SensedByPed(ped), c.hit) << c.who;
        EXPECT_EQ(clatter->SensedByPed(ped), c.clatter) << c.who;
        EXPECT_EQ(fetch->SensedByPed(ped), c.fetch) << c.who << ": only dogs perceive kind 48";
        ped->m_nModelIndex = static_cast<int16_t>(kPedModel);
    }
    MI_PITBULL = keptDog;
    EXPECT_TRUE(hit->SensedByPed(object)) << "the object, 200 m away";
    EXPECT_FALSE(hit->SensedByPed(subject)) << "the subject, standing on it";
}

TEST_F(Stimuli, APedChoosesByObjectPriorityThenPriorityThenDistance) {
    CPed* me = PedAt({0, 0, 0});
    CPed* other = PedAt({1, 0, 0});
    CPed* far = PedAt({6, 0, 0});
    // Equal priority (5): the nearer wins, whatever the order of raising.
    Raise(kBump, far, nullptr, nullptr);
    CStimulus* farBump = Newest();
    Raise(kBump, other, nullptr);
    CStimulus* nearBump = Newest();
    // Both bumps have priority 5 and lie 6 m and 1 m away. The far one was raised first, so order
    // alone would give the wrong answer.
    EXPECT_EQ(Choose(me), nearBump);
    // A higher priority wins over distance, but the current one stays until
    // something better is perceived.
    me->m_pCurrentStimulus = farBump;
    // Being the current stimulus does not protect the far bump: at equal priority the one at 1 m
    // still replaces it.
    EXPECT_EQ(Choose(me), nearBump);

    // About me with object priority: chosen whatever the priorities...
    CStimulusBuffer::Flush();
    Raise(kClatter, other, nullptr);  // priority 3
    const CVector farPoint(6, 0, 0), nearPoint(2, 0, 0);
    Raise(kHit, far, me, &farPoint);  // priority 5, about me
    // The hit is 6 m away and the bump raised next only 1 m, both with priority 5. Distance would
    // favour the bump, so it is the hit's object priority that wins.
    CStimulus* aboutMe = Newest();
    Raise(kBump, other, nullptr);     // priority 5, nearer
    EXPECT_EQ(Choose(me), aboutMe);
    // ...unless the current one is about me as well: then priority and
    // distance decide.
    Raise(kHit, other, me, &nearPoint);
    CStimulus* nearAboutMe = Newest();
    me->m_pCurrentStimulus = aboutMe;
    // Both hits have this ped as their object, so object priority cancels out and the one at 2 m
    // beats the one at 6 m.
    EXPECT_EQ(Choose(me), nearAboutMe);

    // A ped that ignores stimuli has none.
    me->m_bIgnoreStimuli = true;
    EXPECT_EQ(Choose(me), nullptr);
    EXPECT_EQ(CStimulusBuffer::GetLoudestNewStimulus(me, 1000), nullptr);
}

TEST_F(Stimuli, ClearingStimuliOfAPedAndTheLoudestNewOne) {
    CPed* a = PedAt({0, 0, 0});
    CPed* b = PedAt({2, 0, 0});
    CPed* listener = PedAt({0, -3, 0});
    Raise(kHit, a, b);        // authority range 20
    Raise(kBump, b, a);       // 10
    Raise(kShout, a, nullptr);  // 25
    CStimulus* shout = Newest();
    Raise(kClatter, b, nullptr, nullptr, 8.0f, 0.0f);  // silent
    // Loudness is the authority range. The listener is within 4 m of all of them, so the shout's
    // 25 beats the hit's 20 and the bump's 10.
    EXPECT_EQ(CStimulusBuffer::GetLoudestNewStimulus(listener, 100), shout);
    // With a window of 100 ms the stimuli raised 500 ms ago no longer count. The bump raised again
    // takes the new time and is left alone in the window, though it is quieter than the shout.
    CTimer::m_snTimeInMilliseconds += 500;
    Raise(kBump, b, a);
    EXPECT_EQ(CStimulusBuffer::GetLoudestNewStimulus(listener, 100)->m_nKind, kBump) << "only the refreshed one is new";

    // The ped is the object of this bump and not its subject, so either role counts as being
    // involved. A second call finds nothing and returns false.
    EXPECT_TRUE(CStimulusBuffer::ClearStimuliInvolvingPed(a, kBump));
    EXPECT_FALSE(CStimulusBuffer::ClearStimuliInvolvingPed(a, kBump));
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 3u);
    // Without a kind all that involve the ped go, here the hit and the shout, leaving the clatter
    // raised by the other ped.
    EXPECT_TRUE(CStimulusBuffer::ClearStimuliInvolvingPed(a));
    ASSERT_EQ(CStimulusBuffer::GetNumStimuli(), 1u);
    EXPECT_EQ(Newest()->m_nKind, kClatter);
    EXPECT_FALSE(CStimulusBuffer::ClearStimuliInvolvingPed(listener));
}

TEST_F(Stimuli, AuthoritiesRegisterWhatTheyHearOrSeeOfAPed) {
    CPed* bully = PedAt({0, 0, 0});
    CPed* victim = PedAt({1, 0, 0});
    Raise(kHit, bully, victim);  // authority range 20
    CStimulus* hit = Newest();
    Raise(kClatter, nullptr, victim, nullptr, 0.0f, 0.0f);
    CStimulus* noSubjectPed = Newest();

    // At 40 m this prefect is outside both the authority range of 20 m and its own sight of 20 m.
    CPed* farPrefect = PedAt({0, -40, 0}, PedTypeEnum::PREFECT);
    farPrefect->SetHeading(3.1415927f);  // looking away
    Choose(farPrefect);
    EXPECT_FALSE(hit->m_bRegisteredByAuthority);

    CPed* prefect = PedAt({0, -15, 0}, PedTypeEnum::PREFECT);
    // Choosing also registers: the flag is set as a side effect of the ped's update. The prefect
    // is about 15 m from the hit, inside the authority range of 20.
    EXPECT_EQ(Choose(prefect), hit);
    EXPECT_TRUE(hit->m_bRegisteredByAuthority);
    EXPECT_FALSE(noSubjectPed->m_bRegisteredByAuthority);

    // Seen, beyond the authority range: a registration of its own.
    hit->m_bRegisteredByAuthority = false;
    // Both ranges are cut to 1 m so that nothing can be heard from 15 m and only sight can
    // register the hit.
    hit->m_fAuthorityRange = 1.0f;
    hit->m_fRange = 1.0f;
    prefect->m_PedSense.SetVision(3.1415927f / 2.0f, 30.0f);
    hit->UpdateRegisteredByAuthority(prefect);
    EXPECT_TRUE(hit->m_bRegisteredByAuthority);
}

TEST_F(Stimuli, TheVisionConeExcludesItsEdgeAndItsRange) {
    CPed* me = PedAt({0, 0, 0});
    PedSense& sense = me->m_PedSense;
    sense.SetVision(0.0f, 20.0f);
    EXPECT_FALSE(sense.IsInVisionCone({0, 10, 0})) << "dead ahead lies on the edge of a cone of no width";
    sense.SetVision(3.1415927f / 2.0f, 20.0f);
    struct Case {
        CVector point;
        bool inside;
    };
    // The two slanted points are both about 9.8 m away, well within range, so only the 45 degree
    // edge separates them.
    const Case cases[] = {
        {{0, 10, 5}, true},                 // height does not count
        {{0, 19.9f, 0}, true},
        {{0, 20.1f, 0}, false},             // beyond the range
        {{6.7f, 7.2f, 0}, true},            // 43 degrees off
        {{7.2f, 6.7f, 0}, false},           // 47 degrees off
        {{0, -5, 0}, false},                // behind
    };
    for (const Case& c : cases) EXPECT_EQ(sense.IsInVisionCone(c.point), c.inside) << c.point.x << "," << c.point.y;
    me->SetHeading(3.1415927f / 2.0f);  // facing -x
    EXPECT_TRUE(sense.IsInVisionCone({-10, 0, 0}));
}

// While its look is on, the ped sees where its head turns: a ped off to
// the side, outside the body's cone, comes into view; with the look off it
// is out of view again.
TEST_F(Stimuli, TheHeadsLookTurnsWhatThePedSees) {
    CPed* me = PedAt({0, 0, 0});
    CPed* aside = PedAt({10, 2, 0});  // about 79 degrees right of ahead
    PedSense& sense = me->m_PedSense;
    sense.SetVision(3.1415927f / 2.0f, 20.0f);
    EXPECT_FALSE(sense.IsInVisionCone(aside->GetPosition()));
    PedSpineControl& look = me->m_SpineControl;
    look.m_nEnabled = 1;
    look.SetTarget(aside);
    // The look needs updates to turn the head. It has to swing at least 34 degrees, from 79 down
    // to the cone's half width of 45, before the ped comes into view.
    for (int frame = 0; frame < 100; ++frame) look.Update(me);
    ASSERT_TRUE(look.LookActive());
    EXPECT_TRUE(sense.IsInVisionCone(aside->GetPosition()));
    look.m_nEnabled = 0;
    // A single update with the look off is enough to bring the view back to the body's heading.
    look.Update(me);
    EXPECT_FALSE(look.LookActive());
    EXPECT_FALSE(sense.IsInVisionCone(aside->GetPosition()));
}

TEST_F(Stimuli, SightIsBlockedByWallsCachedAndGrantedToARecentHitter) {
    CPed* me = PedAt({0, 0, 0});
    CPed* ahead = PedAt({0, 10, 0});
    CPed* behind = PedAt({0, -3, 0});
    PedSense& sense = me->m_PedSense;
    EXPECT_TRUE(sense.OurPedCanSeeThisOne(ahead, false));
    EXPECT_FALSE(sense.OurPedCanSeeThisOne(behind, false));
    EXPECT_TRUE(sense.CanSee(me));
    EXPECT_FALSE(sense.CanSee(nullptr));

    // The answer is kept for 4 to 9 frames, wall or no wall.
    EXPECT_TRUE(sense.CanSee(ahead));
    Place<CBuilding>(kWallModel, {0, 5, 0});
    EXPECT_FALSE(sense.OurPedCanSeeThisOne(ahead, true));
    EXPECT_TRUE(sense.CanSee(ahead));
    for (int i = 0; i < 3; ++i) sense.Update();
    EXPECT_TRUE(sense.CanSee(ahead)) << "three frames on";
    // Three updates are fewer than the shortest hold of 4, and these six make nine, the longest,
    // so both checks hold whatever length was picked.
    for (int i = 0; i < 6; ++i) sense.Update();
    EXPECT_FALSE(sense.CanSee(ahead)) << "nine frames on, tested again";

    // Hit from behind within 5 m in the last 5 seconds: seen.
    me->GetHitRecord()->m_Hitter = behind;
    me->GetHitRecord()->m_fTimeSinceHit = 4.9f;
    EXPECT_TRUE(sense.CanSee(behind));
    me->GetHitRecord()->m_fTimeSinceHit = 5.0f;
    // The ped was seen a moment ago and that answer is still stored. It has to be dropped, or the
    // limit of 5 seconds would not be tested.
    sense.Clear();
    EXPECT_FALSE(sense.CanSee(behind));
    sense.Clear();
    behind->SetPosition(CVector(0, -6, 0));
    me->GetHitRecord()->m_fTimeSinceHit = 1.0f;
    EXPECT_FALSE(sense.CanSee(behind)) << "beyond 5 m";
}

TEST_F(Stimuli, ThePlayerHiddenOrBeyondAStealthPedsHeightIsNotSeen) {
    CPed* watcher = PedAt({0, 0, 0});
    CPed* player = PedAt({0, 8, 0}, PedTypeEnum::PLAYER1);
    PedSense& sense = watcher->m_PedSense;
    EXPECT_TRUE(sense.OurPedCanSeeThisOne(player, false));
    player->m_bInStealthProp = true;
    EXPECT_FALSE(sense.OurPedCanSeeThisOne(player, false));
    player->m_bInStealthProp = false;

    watcher->m_bStealthMissionPed = true;
    sense.m_fVerticalSightLimit = 2.0f;
    // The height difference of 2.5 m is over the limit of 2, while 1.5 m below is under it.
    // Distance and direction stay the same.
    player->SetPosition(CVector(0, 8, 2.5f));
    EXPECT_FALSE(sense.OurPedCanSeeThisOne(player, false));
    player->SetPosition(CVector(0, 8, 1.5f));
    EXPECT_TRUE(sense.OurPedCanSeeThisOne(player, false));
    // The wall stands at y 2 between the watcher at 0 and the player at 8. With the eye set to y 4
    // the line of sight starts beyond it, and clearing the override puts the wall in the way
    // again.
    sense.SetHeadPositionOverride(CVector(0, 4, 0));
    Place<CBuilding>(kWallModel, {0, 2, 0});
    EXPECT_TRUE(sense.OurPedCanSeeThisOne(player, false)) << "the eye moved past the wall";
    sense.ClearHeadPositionOverride();
    EXPECT_FALSE(sense.OurPedCanSeeThisOne(player, false));
}

}  // namespace
