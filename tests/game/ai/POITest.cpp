// Points of interest and their groups: who may join, how peds are put in
// and let go, a scenario point's peds, the scenario copy, dynamic points ageing, and the ring of
// places a group stands in.
#include <gtest/gtest.h>

#include <cmath>

#include "POITestSupport.h"
#include "game/ai/POI.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIService.h"
#include "game/ai/SimpleObjectives.h"

namespace {

TEST_F(POITest, TheMaximumDecidesWhenAPointIsFull) {
    struct Case {
        int8_t max;
        int fits;
    };
    // Eleven peds are offered to each point and the twelfth never is, so its refusal can only come
    // from the point being full and not from having been there before.
    CPed* peds[12];
    for (CPed*& ped : peds) ped = Ped();
    // A maximum of 3 takes three peds. 0 and -2 set no limit of their own and end at ten, the same
    // as an explicit 10.
    for (const Case c : {Case{3, 3}, Case{0, 10}, Case{-2, 10}, Case{10, 10}}) {
        CStaticPOI poi;
        poi.m_nType = POITypeEnum::Hang_Out;
        poi.m_nMaxPeds = c.max;
        int added = 0;
        for (int i = 0; i < 11; ++i) added += poi.AddPed(peds[i], false) ? 1 : 0;
        EXPECT_EQ(added, c.fits) << int(c.max);
        EXPECT_TRUE(poi.IsFull()) << int(c.max);
        EXPECT_EQ(poi.GetCurrentPedCount(), c.fits);
        EXPECT_FALSE(poi.AvailableToPed(peds[11])) << "a full point takes no one";
        // The same peds are offered again in the next round, and this point goes out of scope at
        // the end of this one, so it must let go of them first.
        poi.ReleaseAllPeds();
        EXPECT_EQ(poi.GetCurrentPedCount(), 0);
    }
}

TEST_F(POITest, APedGoesNeitherBackNorStraightToAnotherSpotOfTheSameKind) {
    CStaticPOI left, otherHangOut, bench, untyped, untyped2;
    left.m_nType = otherHangOut.m_nType = POITypeEnum::Hang_Out;
    bench.m_nType = POITypeEnum::Sitting_Spot;
    CPed* ped = Ped();
    ASSERT_TRUE(left.AddPed(ped, false));
    ASSERT_TRUE(bench.AddPed(ped, false));  // left is now the previous point
    // AddPed makes the new point the current one and moves the old current point to previous. The
    // refusals below rest on that previous pointer.
    EXPECT_EQ(ped->m_pPreviousPOI, &left);
    EXPECT_FALSE(left.AvailableToPed(ped)) << "the spot just left";
    EXPECT_FALSE(otherHangOut.AvailableToPed(ped)) << "another of the kind just left";
    // After a visit elsewhere the kind is open again.
    untyped.m_nType = POITypeEnum::Wall;
    // The memory is one step deep: Wall becomes current, the bench previous, and the hang-out is
    // forgotten.
    ASSERT_TRUE(untyped.AddPed(ped, false));
    EXPECT_TRUE(otherHangOut.AvailableToPed(ped));
    // Points without a type are no kind: leaving one closes no other.
    CPed* roamer = Ped();
    CStaticPOI plain1, plain2;
    ASSERT_TRUE(plain1.AddPed(roamer, false));
    ASSERT_TRUE(untyped2.AddPed(roamer, false));
    // plain1, plain2 and untyped2 all keep the default type. plain2 is open although the ped just
    // left a point of the same default, while plain1 is refused for being that very point.
    EXPECT_TRUE(plain2.AvailableToPed(roamer));
    EXPECT_FALSE(plain1.AvailableToPed(roamer));
}

TEST_F(POITest, WhoMayJoinAStaticPoint) {
    // allowedPedType is what the point asks for and pedType is what the ped is. Most rows differ
    // from an accepted one in a single respect, so the refusal can be put down to it.
    struct Case {
        const char* what;
        int type, allowedPedType, pedType;
        bool rat, available;
    };
    const Case cases[] = {
        {"any ped type", POITypeEnum::Hang_Out, CPOI::kAnyPedType, PedTypeEnum::JOCK, false, true},
        {"the ped type asked for", POITypeEnum::Spectator, PedTypeEnum::JOCK, PedTypeEnum::JOCK, false, true},
        {"another ped type", POITypeEnum::Spectator, PedTypeEnum::JOCK, PedTypeEnum::NERD, false, false},
        {"a rat", POITypeEnum::Sitting_Spot, CPOI::kAnyPedType, PedTypeEnum::NERD, true, false},
        {"a scripted type", POITypeEnum::Brawl, CPOI::kAnyPedType, PedTypeEnum::NERD, false, false},
        {"the scenario type", POITypeEnum::Scenario, CPOI::kAnyPedType, PedTypeEnum::NERD, false, false},
        {"a type the data got wrong", -1, CPOI::kAnyPedType, PedTypeEnum::NERD, false, false},
    };
    for (const Case& c : cases) {
        CStaticPOI poi;
        poi.m_nType = c.type;
        poi.m_nPedType = c.allowedPedType;
        // A new ped for each row, so that no previous point plays a part in the answer.
        CPed* ped = Ped(c.pedType);
        ped->m_bIsRat = c.rat;
        EXPECT_EQ(poi.AvailableToPed(ped), c.available) << c.what;
    }
    CStaticPOI poi;
    EXPECT_FALSE(poi.AvailableToPed(nullptr));
    EXPECT_FALSE(poi.AddPed(nullptr, true));
}

TEST_F(POITest, ReleasingSendsAmbientPedsWanderingAndHandsScriptPedsToThePopulation) {
    CStaticPOI poi;
    poi.m_nType = POITypeEnum::Sitting_Spot;
    // The second argument is who made the ped, checked below through m_nCreatedBy: 1 is the
    // population and 2 a script.
    CPed* idler = Ped(PedTypeEnum::NERD, 1);
    // The idle default is what the release looks for; it is replaced with wandering.
    idler->m_ObjectiveQueue.SetDefaultObjective(new IdleObjective(idler));
    CPed* scripted = Ped(PedTypeEnum::NERD, 2);
    CPed* kept = Ped(PedTypeEnum::NERD, 2);
    ASSERT_TRUE(poi.AddPed(idler, false));
    // The second argument of AddPed asks for ambient release. It is remembered with the ped's
    // place in the point and only takes effect when the ped is released.
    ASSERT_TRUE(poi.AddPed(scripted, true));
    ASSERT_TRUE(poi.AddPed(kept, false));
    EXPECT_EQ(idler->m_pCurrentPOI, &poi);

    poi.ReleasePed(idler);
    // ObjectiveCast gives null for an objective of another kind, so the assertion below checks the
    // kind as well as the presence.
    auto* wander = ObjectiveCast<WanderObjective>(idler->m_ObjectiveQueue.GetDefaultObjective());
    ASSERT_NE(wander, nullptr) << "an idle ambient ped wanders off";
    EXPECT_FLOAT_EQ(wander->m_fSpeed, 0.3f);
    EXPECT_EQ(idler->m_pCurrentPOI, nullptr);

    poi.ReleasePed(scripted);
    EXPECT_EQ(scripted->m_nCreatedBy, 1) << "released with ambient release: the population's now";
    poi.ReleasePed(kept);
    EXPECT_EQ(kept->m_nCreatedBy, 2) << "without ambient release the script keeps it";
    EXPECT_EQ(poi.GetCurrentPedCount(), 0);
    // Releasing a ped that is not in the point has to be harmless, as callers may let go twice.
    poi.ReleasePed(kept);  // absent: nothing
}

TEST_F(POITest, ClearingWithReleaseLetsBothPointsGoOfThePed) {
    // A ped reaches its points through this service, so without it ClearPOI could not tell the
    // points to let go.
    SetPointsOfInterest(&ThePOIService());
    // Made with new so that they live in the point pool and can be deleted further down while a
    // ped still points to one.
    CStaticPOI* before = new CStaticPOI();
    CStaticPOI* now = new CStaticPOI();
    ASSERT_NE(now, nullptr);
    before->m_nType = now->m_nType = POITypeEnum::Sitting_Spot;
    auto* group = new CPOIGroup(CVector(), 1.0f, 3, CPOI::kAnyPedType, 0, 0.0f);
    // The link is made in both directions: the group has to know its point, and the point its
    // group.
    group->m_pPOI = now;
    now->PlugInPedGroup(group);
    CPed* ped = Ped(PedTypeEnum::NERD, 2);
    CPed* stays = Ped(PedTypeEnum::NERD, 2);
    // The order gives the ped its history: before becomes the previous point once now takes it.
    ASSERT_TRUE(before->AddPed(ped, true));
    ASSERT_TRUE(now->AddPed(ped, true));
    ASSERT_TRUE(now->AddPed(stays, true));
    ASSERT_EQ(ped->m_pPreviousPOI, before);

    // Only the ped's side is cleared. The point's slot is still taken and goes on counting towards
    // its maximum.
    EXPECT_TRUE(stays->ClearPOI(false));
    EXPECT_GE(now->SlotOf(stays), 0) << "without release the point keeps the ped";
    EXPECT_TRUE(ped->ClearPOI(true));
    EXPECT_LT(now->SlotOf(ped), 0) << "its current point let it go";
    EXPECT_LT(before->SlotOf(ped), 0) << "and so did the previous one";
    EXPECT_FALSE(group->IsMember(ped));
    EXPECT_EQ(ped->m_pPedGroup, nullptr);
    EXPECT_EQ(ped->m_nCreatedBy, 1) << "released with ambient release: the population's now";
    EXPECT_EQ(ped->m_pCurrentPOI, nullptr);
    // The result tells whether the ped had a point to clear, not whether the call worked.
    EXPECT_FALSE(ped->ClearPOI(true)) << "nothing left to clear";

    // A point that went is not read: the ped only forgets it.
    CPed* late = Ped();
    // SetPOI writes the ped's pointer only and takes no slot, so deleting the point cannot find
    // this ped through its slots. That leaves the stale pointer the check needs.
    late->SetPOI(now);
    delete now;
    delete before;
    // Still true, since the ped did have a pointer to drop, but the freed point must not be
    // touched.
    EXPECT_TRUE(late->ClearPOI(true));
    EXPECT_EQ(late->m_pCurrentPOI, nullptr);
    SetPointsOfInterest(nullptr);
}

// A ped whose current point is a scenario's is a scenario ped, as is one
// with its own scenario flag; a point that went makes no ped one.
TEST_F(POITest, APedAtAScenarioPointIsAScenarioPed) {
    SetPointsOfInterest(&ThePOIService());
    CStaticPOI* scenario = new CStaticPOI();
    CStaticPOI* hangOut = new CStaticPOI();
    ASSERT_NE(hangOut, nullptr);
    scenario->m_nType = POITypeEnum::Scenario;
    hangOut->m_nType = POITypeEnum::Hang_Out;
    CDynamicPOI* dynamic = POIManager::CreateDynamicPOI(3.0f, CVector(), 0.0f);
    ASSERT_NE(dynamic, nullptr);
    dynamic->m_nType = POITypeEnum::Scenario;  // a dynamic point is of its own kind whatever this says

    CPed* ped = Ped();
    EXPECT_FALSE(ped->IsScenarioPed()) << "no point";
    struct Case {
        const char* what;
        // A void pointer because a ped's point may be static or dynamic. The kind has to be worked
        // out from the pointer itself before any field is read.
        void* poi;
        bool scenario;
    };
    const Case cases[] = {
        {"a scenario point", scenario, true},
        {"a hang-out", hangOut, false},
        {"a dynamic point", dynamic, false},
        {"the scenario copy", &POIManager::m_spInstance->m_ScenarioPOI, true},
    };
    CStaticPOI& copy = POIManager::m_spInstance->m_ScenarioPOI;
    // The copy belongs to the manager, so its type is saved here and put back at the end.
    const int copyType = copy.m_nType;
    copy.m_nType = POITypeEnum::Scenario;
    for (const Case& c : cases) {
        ped->SetPOI(c.poi);
        EXPECT_EQ(ped->IsScenarioPed(), c.scenario) << c.what;
        ped->m_bScenarioPed = true;
        EXPECT_TRUE(ped->IsScenarioPed()) << "its own flag, at " << c.what;
        // Put back so that the next row is judged by its point alone.
        ped->m_bScenarioPed = false;
    }
    // The scenario copy was the last row, so it now becomes the previous point.
    ped->SetPOI(hangOut);
    EXPECT_FALSE(ped->IsScenarioPed()) << "only the current point counts, not the previous scenario copy";

    ped->SetPOI(scenario);
    // The point is alive and still a scenario here; only the way to ask about it is gone.
    SetPointsOfInterest(nullptr);
    EXPECT_FALSE(ped->IsScenarioPed()) << "without the AI's answer no point has a kind";
    // The service returns before the point is deleted, so the next false can only come from the
    // point being gone.
    SetPointsOfInterest(&ThePOIService());
    delete scenario;
    EXPECT_FALSE(ped->IsScenarioPed()) << "a point that went is not read";
    // Clears the previous pointer as well, which still leads to the hang-out deleted next.
    ped->ClearPOI(false);
    delete hangOut;
    copy.m_nType = copyType;
    SetPointsOfInterest(nullptr);
}

TEST_F(POITest, AGroupFillsAsPedsAreAddedAndGoesWhenSwitchedOff) {
    CStaticPOI* poi = new CStaticPOI();
    ASSERT_NE(poi, nullptr);
    poi->m_nType = POITypeEnum::Hang_Out;
    // Room for three, counting the ped added first and the two added after the flag is restored.
    // Once plugged in, the group belongs to the point and must not be deleted here.
    auto* group = new CPOIGroup(CVector(5.0f, 0.0f, 0.0f), 1.0f, 3, CPOI::kAnyPedType, 0, 0.0f);
    group->m_pPOI = poi;
    poi->PlugInPedGroup(group);
    poi->SetActivated(true);
    CPed* a = Ped();
    ASSERT_TRUE(poi->AddPed(a, true));
    EXPECT_TRUE(group->IsMember(a));
    EXPECT_EQ(a->m_pPedGroup, group);
    // Groups switched off: a point with a group takes no one.
    CPopulation::ms_nFlags &= static_cast<uint8_t>(~CPopulation::FLAG_POI_GROUPS);
    EXPECT_FALSE(poi->AddPed(Ped(), true));
    // The flag is static: the two peds below need it, and so do later tests.
    CPopulation::ms_nFlags |= CPopulation::FLAG_POI_GROUPS;
    ASSERT_TRUE(poi->AddPed(Ped(PedTypeEnum::NERD), true));
    ASSERT_TRUE(poi->AddPed(Ped(PedTypeEnum::NERD), true));
    EXPECT_FALSE(poi->AvailableToPed(Ped())) << "the group is full";

    const int groupsBefore = DATManager::ms_pPOIGroupPool->GetNoOfUsedSpaces();
    // Switching off does the whole clean-up: the peds are released, their group pointers cleared
    // and the group deleted, which is why its pool ends one lower.
    poi->SetActivated(false);
    EXPECT_FALSE(poi->m_bActivated);
    EXPECT_EQ(poi->m_pGroup, nullptr);
    EXPECT_EQ(poi->GetCurrentPedCount(), 0);
    EXPECT_EQ(a->m_pPedGroup, nullptr);
    EXPECT_EQ(DATManager::ms_pPOIGroupPool->GetNoOfUsedSpaces(), groupsBefore - 1);
    delete poi;
}

TEST_F(POITest, SwitchingOffTheScenarioCopyLeavesItAlone) {
    CStaticPOI copy;  // outside the static pool, as the manager's copy is
    copy.m_nType = POITypeEnum::Scenario;
    copy.SetActivated(true);
    ASSERT_TRUE(copy.AddPed(Ped(), false));
    // A scenario copy outside the pool ignores the request, so it stays on and keeps its ped.
    copy.SetActivated(false);
    EXPECT_TRUE(copy.m_bActivated);
    EXPECT_EQ(copy.GetCurrentPedCount(), 1);
    // Released by hand, since switching off did not do it and the copy is a local that is about to
    // go.
    copy.ReleaseAllPeds();

    CStaticPOI* pooled = new CStaticPOI();
    pooled->m_nType = POITypeEnum::Scenario;
    pooled->SetActivated(true);
    ASSERT_TRUE(pooled->AddPed(Ped(), false));
    pooled->SetActivated(false);
    EXPECT_FALSE(pooled->m_bActivated) << "a pooled scenario point does switch off";
    EXPECT_EQ(pooled->GetCurrentPedCount(), 0);
    delete pooled;
}

TEST_F(POITest, ADynamicPointAgesOnlyWhileItsGroupIsNearlyEmpty) {
    CDynamicPOI* poi = POIManager::CreateDynamicPOI(3.0f, CVector(1.0f, 2.0f, 0.0f), 0.5f);
    ASSERT_NE(poi, nullptr);
    // 2 is the answer for a dynamic point.
    EXPECT_EQ(POIManager::GetPOIType(poi), 2);
    CPed* a = Ped();
    CPed* b = Ped();
    ASSERT_TRUE(poi->AddPed(a, false));
    ASSERT_TRUE(poi->AddPed(b, false));
    EXPECT_EQ(POIManager::FindDynamicPOIByPed(b), poi);
    // The argument is in seconds. With two peds in the group the lifetime stays at 3; with one
    // left, the same call takes it to 2.
    poi->Update(1.0f);
    EXPECT_FLOAT_EQ(poi->m_fLifetime, 3.0f) << "two peds keep it";
    poi->ReleasePed(b);
    EXPECT_EQ(POIManager::FindDynamicPOIByPed(b), nullptr);
    poi->Update(1.0f);
    EXPECT_FLOAT_EQ(poi->m_fLifetime, 2.0f);

    // The manager removes it with its group once the lifetime is spent.
    const int groups = DATManager::ms_pPOIGroupPool->GetNoOfUsedSpaces();
    // The time step counts fiftieths of a second, so 75 makes 1.5 seconds.
    CTimer::ms_fTimeStep = 50.0f * 1.5f;  // a second and a half a frame
    // The lifetime goes from 2 to 0.5, so the point survives this update; the next takes it to -1
    // and the point is removed.
    POIManager::Update();
    EXPECT_EQ(POIManager::GetNumDynamicPOIs(), 1);
    POIManager::Update();
    EXPECT_EQ(POIManager::GetNumDynamicPOIs(), 0);
    EXPECT_EQ(DATManager::ms_pDynamicPOIPool->GetNoOfUsedSpaces(), 0);
    EXPECT_EQ(DATManager::ms_pPOIGroupPool->GetNoOfUsedSpaces(), groups - 1);
    // The ped was still in the group when the point went, so both of its pointers have to be
    // cleared with it.
    EXPECT_EQ(a->m_pPedGroup, nullptr);
    EXPECT_EQ(a->m_pCurrentPOI, nullptr);
    // The step is static and would speed up later tests.
    CTimer::ms_fTimeStep = 1.0f;
}

TEST_F(POITest, TwentyDynamicPointsAtMost) {
    // No update runs in this test, so none of the points can age away and make room.
    for (int i = 0; i < POIManager::kMaxDynamicPOIs; ++i)
        ASSERT_NE(POIManager::CreateDynamicPOI(10.0f, CVector(float(i), 0.0f, 0.0f), 0.0f), nullptr) << i;
    EXPECT_EQ(POIManager::CreateDynamicPOI(10.0f, CVector(), 0.0f), nullptr);
    EXPECT_EQ(POIManager::GetNumDynamicPOIs(), POIManager::kMaxDynamicPOIs);
}

TEST_F(POITest, AGroupOfFourStandsInARingAQuarterTurnApart) {
    // The ring's distance does not follow the 0.7 passed in: with a last argument of 0 a group of
    // four stands 1.3 from the centre. A last argument above zero sets the distance directly, as
    // the wide group below shows with 2.5.
    CPOIGroup group(CVector(10.0f, 20.0f, 1.0f), 0.7f, 4, CPOI::kAnyPedType, 0, 0.0f);
    for (int i = 0; i < 4; ++i) {
        const CVector& p = group.GetPlace(i);
        const float dx = p.x - 10.0f, dy = p.y - 20.0f;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.3f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(p.z, 1.0f);
        // The remainder wraps round, so place 3 is compared with place 0 and the ring is checked
        // all the way.
        const CVector& q = group.GetPlace((i + 1) % 4);
        // Neighbours a quarter turn apart: their offsets are perpendicular.
        EXPECT_NEAR(dx * (q.x - 10.0f) + dy * (q.y - 20.0f), 0.0f, 1e-4f) << i;
    }
    CVector place, toCentre;
    ASSERT_TRUE(group.GetNextFreePOIGroupPosition(place, toCentre));
    // toCentre is the full offset from the place back to the centre and is not scaled to length
    // one.
    EXPECT_NEAR(toCentre.x, 10.0f - place.x, 1e-5f);
    EXPECT_NEAR(toCentre.y, 20.0f - place.y, 1e-5f);

    CPOIGroup wide(CVector(0.0f, 0.0f, 0.0f), 1.0f, 6, CPOI::kAnyPedType, 0, 2.5f);
    // The centre is the origin, so the length of the place is its distance from the centre.
    EXPECT_NEAR(wide.GetPlace(3).Magnitude(), 2.5f, 1e-4f);
}

TEST_F(POITest, GroupMembership) {
    CPOIGroup first(CVector(), 1.0f, 2, CPOI::kAnyPedType, 0, 0.0f);
    CPOIGroup second(CVector(), 1.0f, 10, CPOI::kAnyPedType, 0, 0.0f);
    CPed* a = Ped(PedTypeEnum::JOCK);
    first.AddMember(a);
    first.AddMember(a);
    EXPECT_EQ(first.GetCurrentSize(), 1) << "a member is not added twice";
    EXPECT_EQ(first.GetPedType(), PedTypeEnum::JOCK) << "the first member's type";
    // A ped is in one group at a time. Joining the second takes it out of the first, which is then
    // empty again.
    second.AddMember(a);
    EXPECT_FALSE(first.IsMember(a)) << "a ped of another group moves";
    EXPECT_TRUE(second.IsMember(a));
    EXPECT_EQ(a->m_pPedGroup, &second);
    // Three peds are offered to two empty slots, so the third is the one refused.
    first.AddMember(Ped());
    first.AddMember(Ped());
    first.AddMember(Ped());
    EXPECT_EQ(first.GetCurrentSize(), 2) << "a full group takes no one";
    // The group has ten slots and one member; the flag alone keeps the next ped out.
    second.m_bForcedFull = true;
    second.AddMember(Ped());
    EXPECT_EQ(second.GetCurrentSize(), 1) << "forced full with empty slots";
    CVector place, toCentre;
    // The group gives a place only to its own members, so callers must look at the result before
    // using the two vectors.
    EXPECT_FALSE(second.GetPOIGroupInfo(Ped(), place, toCentre)) << "not a member";
    EXPECT_TRUE(second.GetPOIGroupInfo(a, place, toCentre));
    EXPECT_NEAR(toCentre.Magnitude(), 1.0f, 1e-5f);
    EXPECT_EQ(second.GetValidGroupMember(0), a);
    // An index without a member gives null, so a walk over the slots has to check each result.
    EXPECT_EQ(second.GetValidGroupMember(1), nullptr);
}

}  // namespace
