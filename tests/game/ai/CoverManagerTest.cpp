// Cover: the profile table and its defaults, the 50 script cover points and
// their owners, occupancy and its release timer, and the weighted choice of
// a point with enemies, friends and occupied places about, inside the ped's
// tether.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/CoverManager.h"
#include "game/ai/PedTether.h"
#include "game/peds/Attitudes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "support/CacheDisc.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/PedCoverWriter.h"

namespace {

// Identities only: the manager never reads through a script pointer.
int gLanternScript = 0, gBellScript = 0;
LuaScript* const kLantern = reinterpret_cast<LuaScript*>(&gLanternScript);
LuaScript* const kBell = reinterpret_cast<LuaScript*>(&gBellScript);

// Each test starts with an empty manager, a hand-set clock and a Jock `me_` at the origin who does
// the asking. Peds made through the fixture belong to `peds_` and are deleted in TearDown, so a
// test that deletes one itself must erase it from `peds_` first.
class Cover : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        // An empty text is enough here, because the tests use only the two attitudes set just
        // below and leave Jock towards Preppy as it is.
        CAttitudes::LoadAttitudeSets("", 0, "attitudes.dat");
        // Jocks abhor nerds and adore greasers; preppies are nothing to them.
        CAttitudes::SetDefaultAttitude(PedTypeEnum::JOCK, PedTypeEnum::NERD, AttitudeEnum::Abhor);
        CAttitudes::SetDefaultAttitude(PedTypeEnum::JOCK, PedTypeEnum::GREASER, AttitudeEnum::Adore);
    }
    static void TearDownTestSuite() { CAttitudes::Shutdown(); }
    void SetUp() override {
        gCoverManager.Reset();
        CTimer::m_snTimeInMilliseconds = 20000;
        // A fixed seed makes the random choices repeatable, so the tests that count draws give the
        // same result on each run.
        base::SeedRandom(4321);
        me_ = PedAt(CVector(0, 0, 0), PedTypeEnum::JOCK);
    }
    void TearDown() override {
        // Points are dropped before the peds, so none still names an occupant while the peds are
        // being deleted.
        gCoverManager.Reset();
        for (CPed* p : peds_) delete p;
        peds_.clear();
    }
    CPed* PedAt(const CVector& at, int type) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->m_nPedType = type;
        ped->SetPosition(at);
        return ped;
    }
    // Another ped the asker knows of (its close-peds list).
    CPed* Near(const CVector& at, int type) {
        CPed* ped = PedAt(at, type);
        PedMemory& m = me_->m_PedMemory;
        // The entry is written at the current count, so the caller keeps the list within the
        // array. The table test does so by setting the count back to 0 after each case.
        m.m_apKnownPeds[m.m_nKnownPeds++] = ped;
        return ped;
    }
    // Returns null once the manager refuses another point, which the test of the fifty-point limit
    // relies on. Both positions start out equal, so a point counts as one place until a test moves
    // the second.
    static CoverPoint* Point(const CVector& at, float heading = 0.0f, LuaScript* owner = kLantern) {
        CoverPoint* p = gCoverManager.CreateCoverPoint(owner);
        if (p == nullptr) return nullptr;
        p->m_nPointCount = 1;
        p->m_vecPosition = at;
        p->m_vecSecondPosition = at;
        p->m_fHeading = heading;
        return p;
    }

    CPed* me_ = nullptr;
    std::vector<CPed*> peds_;
};

TEST_F(Cover, ProfilesByNameWithDefaultsForWhatALineLacks) {
    formats::PedCoverRecord stout;
    stout.name = "Stout";
    // Values go by position: the third real is read back as the break distance (7), the fifth as
    // the longest stay (9) and the seventh as the state 5 time (0.6). The fifth integer becomes
    // the hold flag.
    stout.reals = {0.1f, 0.2f, 7.0f, 2.0f, 9.0f, 0.4f, 0.6f};
    stout.ints = {5, 6, 7, 8, 1};
    const std::string text = formats::WritePedCover({stout}) + "Bare\nStout 1 1 1\n";
    testing::internal::CaptureStderr();
    gCoverManager.LoadPedCoverData(text.data(), text.size(), "cover.dat");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cover.dat: line 4: profile \"Stout\" already given on line 2"), std::string::npos) << said;
    // The repeated name is reported but still stored, hence three profiles and not two. Lookup by
    // name then finds the earlier one.
    ASSERT_EQ(gCoverManager.GetNumProfiles(), 3);

    const CoverProfile* found = gCoverManager.GetPedCoverProfile("Stout");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_fBreakDistance, 7.0f) << "the earlier of two names";
    EXPECT_EQ(found->m_fMaxStayTime, 9.0f);
    EXPECT_TRUE(found->m_bHold);
    EXPECT_EQ(found->m_anSpare[3], 8);

    const CoverProfile* bare = gCoverManager.GetPedCoverProfile("Bare");
    ASSERT_NE(bare, nullptr);
    // A default-built profile must agree with one read from a line that holds only a name, so the
    // two sets of defaults cannot drift apart for the break distance.
    const CoverProfile fresh;
    EXPECT_EQ(bare->m_fSpareA, 0.5f);
    EXPECT_EQ(bare->m_fSpareB, 10.0f);
    EXPECT_EQ(bare->m_fBreakDistance, 3.0f);
    EXPECT_EQ(bare->m_fMinStayTime, 1.0f);
    EXPECT_EQ(bare->m_fMaxStayTime, 5.0f);
    EXPECT_EQ(bare->m_fState3Time, 0.2f);
    EXPECT_EQ(bare->m_fState5Time, 0.2f);
    EXPECT_EQ(bare->m_anSpare, (std::array<int, 4>{1, 3, 1, 3}));
    EXPECT_FALSE(bare->m_bHold);
    EXPECT_EQ(fresh.m_fBreakDistance, bare->m_fBreakDistance);
    EXPECT_EQ(gCoverManager.GetPedCoverProfile("bare"), nullptr) << "names match exactly";

    // A point given a name no profile bears keeps what it had.
    CoverPoint* p = Point(CVector(1, 0, 0));
    ASSERT_NE(p, nullptr);
    testing::internal::CaptureStderr();
    // A failed apply returns false, names the missing profile on stderr and leaves the target
    // profile as it was, which the default distance and the empty name confirm.
    EXPECT_FALSE(gCoverManager.ApplyPedCoverProfile("Missing", p->m_Profile));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Missing"), std::string::npos);
    EXPECT_EQ(p->m_Profile.m_fBreakDistance, 3.0f);
    EXPECT_STREQ(p->m_Profile.GetName(), "");
    EXPECT_TRUE(gCoverManager.ApplyPedCoverProfile("Stout", p->m_Profile));
    EXPECT_STREQ(p->m_Profile.GetName(), "Stout");
    EXPECT_EQ(p->m_Profile.m_fState5Time, 0.6f);

    const std::string comments = "# nothing\n\n  # still nothing\n";
    // Loading replaces the table and does not add to it: a text of only comments and blank lines
    // leaves no profiles, and Stout from the first load is gone.
    gCoverManager.LoadPedCoverData(comments.data(), comments.size(), "cover.dat");
    EXPECT_EQ(gCoverManager.GetNumProfiles(), 0);
    EXPECT_EQ(gCoverManager.GetPedCoverProfile("Stout"), nullptr);
    EXPECT_EQ(gCoverManager.GetPedCoverProfile(""), nullptr);
}

TEST_F(Cover, ProfileFileFromTheDiscOrAClearMessage) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gCoverManager.LoadPedCoverData("Config/Dat/NoSuchCover.dat"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Config/Dat/NoSuchCover.dat"), std::string::npos);
    EXPECT_EQ(gCoverManager.GetNumProfiles(), 0);

    // Thirty characters are too many for a name. The line is reported but kept, with the name cut
    // to its first 23 characters, and the lookup below must use that shortened form.
    const std::string long_name(30, 'w');
    CacheDisc disc({{"Config/Dat/PedCover.dat", Bytes("Crouch 1 2 3\n" + long_name + " 4\n")}});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(gCoverManager.LoadPedCoverData());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Config/Dat/PedCover.dat: line 2: name"), std::string::npos) << said;
    ASSERT_EQ(gCoverManager.GetNumProfiles(), 2);
    EXPECT_NE(gCoverManager.GetPedCoverProfile(std::string(23, 'w').c_str()), nullptr);
    EXPECT_EQ(gCoverManager.GetPedCoverProfile("Crouch")->m_fBreakDistance, 3.0f);
}

TEST_F(Cover, FiftyPointsAtMostAndEachGoesWithItsScript) {
    std::vector<CoverPoint*> lantern, bell;
    for (int i = 0; i < 50; ++i) {
        // Every third point goes to the lantern script, 17 of the 50, and the bell script gets 33.
        // Mixing the owners makes the deletion below take points from all over the list and not
        // just from one end.
        const bool first = i % 3 == 0;
        (first ? lantern : bell).push_back(Point(CVector(float(i), 0, 0), 0.0f, first ? kLantern : kBell));
    }
    // Both refused creations fall inside one capture, so equal first and last positions of the
    // text prove that the second refusal added no message.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Point(CVector(0, 0, 0)), nullptr);
    EXPECT_EQ(Point(CVector(0, 0, 0)), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("all 50"), std::string::npos);
    EXPECT_EQ(said.find("all 50"), said.rfind("all 50")) << "said once";

    gCoverManager.OnLuaScriptDelete(kLantern);
    EXPECT_EQ(gCoverManager.GetNumCoverPoints(), bell.size());
    // Pointers to the surviving points must stay usable after others are removed, since callers
    // hold on to them.
    for (CoverPoint* p : bell) EXPECT_TRUE(gCoverManager.IsValidCoverPoint(p, me_));
    for (uint32_t i = 0; i < gCoverManager.GetNumCoverPoints(); ++i)
        EXPECT_EQ(gCoverManager.GetCoverPoint(i)->m_pOwnerScript, kBell);
    EXPECT_FALSE(gCoverManager.IsValidCoverPoint(lantern.front(), me_));
    EXPECT_NE(Point(CVector(0, 0, 0)), nullptr) << "room again";
    gCoverManager.OnLuaScriptDelete(kBell);
    // The one left is the point made just above, which belongs to the lantern script by default.
    EXPECT_EQ(gCoverManager.GetNumCoverPoints(), 1u);
}

TEST_F(Cover, OnePointRuledInOrOut) {
    const float kPi = 3.1415927f;
    // The values index the `types` array in the loop below: 1 is a Nerd (abhorred), 2 a Greaser
    // (adored) and 3 a Preppy. Change the order in both places or neither.
    enum Other { kNone, kEnemy, kFriend, kNeutral };
    struct Case {
        const char* what;
        CVector point;
        CVector second;  // equal to point for one place
        float turn;      // degrees the point faces off the way to the target
        bool target;     // a target at (0, 15, 0)
        Other other;
        CVector otherAt;
        bool chosen;
    };
    const CVector t(0, 15, 0);
    // The target is a Preppy and is not added to the known peds, so it affects a case only through
    // the facing and distance rules, not as an enemy or friend.
    CPed* foe = PedAt(t, PedTypeEnum::PREPPY);
    // Distances to the other ped count from the point, not from the asker. With the point at y 12,
    // a friend at y 31 is 19 m off and still helps, while one at y 32 is 20 m off and adds
    // nothing. In the second-place enemy case the ped is 10 m from the first place but 7 m from
    // the second, and that alone rules the point out.
    const Case cases[] = {
        {"near, no target", {0, 5, 0}, {0, 5, 0}, 0, false, kNone, {}, true},
        {"10 m or more scores nothing", {0, 12, 0}, {0, 12, 0}, 0, false, kNone, {}, false},
        {"beyond 20 m", {0, 20.5f, 0}, {0, 20.5f, 0}, 0, false, kFriend, {0, 25, 0}, false},
        {"a friend lifts a far point", {0, 12, 0}, {0, 12, 0}, 0, false, kFriend, {0, 31, 0}, true},
        {"a friend 20 m off adds nothing", {0, 12, 0}, {0, 12, 0}, 0, false, kFriend, {0, 32, 0}, false},
        {"an enemy 8 m off adds", {0, 12, 0}, {0, 12, 0}, 0, false, kEnemy, {0, 20, 0}, true},
        {"an enemy 7 m off rules out", {0, 5, 0}, {0, 5, 0}, 0, false, kEnemy, {0, -2, 0}, false},
        {"an enemy 7 m from the second place", {0, 5, 0}, {0, 2, 0}, 0, false, kEnemy, {0, -5, 0}, false},
        {"a neutral adds nothing", {0, 12, 0}, {0, 12, 0}, 0, false, kNeutral, {0, 20, 0}, false},
        {"anyone within 1 m takes the room", {0, 5, 0}, {0, 5, 0}, 0, false, kNeutral, {0.5f, 5, 0}, false},
        {"anyone within 1 m of the second place", {0, 5, 0}, {3, 5, 0}, 0, false, kFriend, {3, 5.5f, 0}, false},
        {"facing the target", {0, 5, 0}, {0, 5, 0}, 0, true, kNone, {}, true},
        {"80 degrees off", {0, 5, 0}, {0, 5, 0}, 80, true, kNone, {}, true},
        {"100 degrees off", {0, 5, 0}, {0, 5, 0}, 100, true, kNone, {}, false},
        {"turned from the second place", {0, 5, 0}, {20, 16, 0}, 0, true, kNone, {}, false},
        {"target over 20 m from the point", {0, -6, 0}, {0, -6, 0}, 0, true, kNone, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With one point per case, the search can return only that point or null.
        gCoverManager.Reset();
        me_->m_PedMemory.SetTarget(c.target ? foe : nullptr);
        // Faces the target from its first place; the test is from the second.
        const float towards = CGeneral::GetHeading(c.point, t);
        CoverPoint* p = Point(c.point, CGeneral::LimitRadianAngle(towards + c.turn * kPi / 180.0f));
        p->m_vecSecondPosition = c.second;
        const int types[] = {0, PedTypeEnum::NERD, PedTypeEnum::GREASER, PedTypeEnum::PREPPY};
        CPed* other = c.other != kNone ? Near(c.otherAt, types[c.other]) : nullptr;
        EXPECT_EQ(gCoverManager.FindCoverPoint(me_), c.chosen ? p : nullptr);
        if (other != nullptr) {
            // `me_` lives through all the cases, so its list must let go of the ped before the ped
            // is deleted, or the next search would meet a dangling pointer.
            me_->m_PedMemory.m_nKnownPeds = 0;
            std::erase(peds_, other);
            delete other;
        }
    }
}

TEST_F(Cover, ScoresDrawInProportion) {
    // Both points 12 m off score nothing of their own: the enemy adds 8 to
    // the west one and its full 20 (past 20 m) to the east one.
    CoverPoint* west = Point(CVector(-12, 0, 0));
    CoverPoint* east = Point(CVector(12, 0, 0));
    Near(CVector(-12, -8, 0), PedTypeEnum::NERD);
    int wests = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        CoverPoint* p = gCoverManager.FindCoverPoint(me_);
        ASSERT_TRUE(p == west || p == east);
        wests += p == west;
    }
    // The west point should win 8 of 28 draws, about 0.286. Over 4000 draws the standard deviation
    // is about 0.007, so a margin of 0.03 leaves room for chance yet would expose an even split.
    EXPECT_NEAR(double(wests) / draws, 8.0 / 28.0, 0.03);
    // A weight scales the score: 8 x 2.5 against 20 is an even draw.
    west->m_fWeight = 2.5f;
    wests = 0;
    for (int i = 0; i < draws; ++i) wests += gCoverManager.FindCoverPoint(me_) == west;
    EXPECT_NEAR(double(wests) / draws, 0.5, 0.03);
}

TEST_F(Cover, AnOccupiedPointWaitsForItsReleaseTimer) {
    CoverPoint* p = Point(CVector(0, 3, 0));
    // The rival is never put among the asker's known peds, so only the occupancy can keep the
    // point from being chosen.
    CPed* rival = PedAt(CVector(0, 30, 0), PedTypeEnum::JOCK);
    p->Occupy(rival);
    EXPECT_EQ(gCoverManager.FindCoverPoint(me_), nullptr);
    // Occupied at 20000, the point is still held at 20900 even though the update runs. At 21100
    // the timer has run out, but the occupant stays until the next Update, so the manager must be
    // updated regularly for points to come free.
    CTimer::m_snTimeInMilliseconds += 900;
    gCoverManager.Update();
    EXPECT_EQ(gCoverManager.FindCoverPoint(me_), nullptr) << "held under a second";
    CTimer::m_snTimeInMilliseconds += 200;
    EXPECT_EQ(gCoverManager.FindCoverPoint(me_), nullptr) << "fired, but freed only by the update";
    gCoverManager.Update();
    EXPECT_EQ(p->m_pOccupant.Get(), nullptr);
    EXPECT_EQ(gCoverManager.FindCoverPoint(me_), p);
    p->Occupy(me_);
    EXPECT_EQ(gCoverManager.FindCoverPoint(me_), p) << "a ped may have its own point again";
    // The holder deleted: its registered pointer reads null at once.
    p->Occupy(rival);
    std::erase(peds_, rival);
    delete rival;
    EXPECT_EQ(gCoverManager.FindCoverPoint(me_), p);
}

TEST_F(Cover, APointOutsideTheTetherIsNeverReturned) {
    // Both points lie 4 m from the asker and so differ only in weight until the tether is set.
    CoverPoint* inside = Point(CVector(0, 4, 0));
    CoverPoint* outside = Point(CVector(0, -4, 0));
    outside->m_fWeight = 1000.0f;
    EXPECT_EQ(gCoverManager.FindCoverPoint(me_), outside) << "the heavy one, untethered (1 in 1001 aside)";
    // The inside point lies exactly 1 m from the tether's centre, so the edge counts as inside.
    // The other is 7 m away and must be refused outright: with its weight of 1000 it would win
    // nearly every one of the 40 draws if the tether merely lowered its score.
    me_->m_PedTether.SetTetherToCoords(CVector(0, 3, 0), 1.0f);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(gCoverManager.FindCoverPoint(me_), inside);
    // The anti-tether is centred on the inside point and shuts it out, while the earlier tether
    // still shuts out the other. Both apply together.
    me_->m_PedTether.SetAntiTetherToCoords(CVector(0, 4, 0), 0.5f);
    EXPECT_EQ(gCoverManager.FindCoverPoint(me_), nullptr) << "none left inside";
}

}  // namespace
