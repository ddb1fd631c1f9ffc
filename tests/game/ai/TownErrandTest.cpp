// Townsfolk sent along the sample town's main street, their frames run by
// their own update: a move objective that lets its ped go is completed by
// the queue on the frame he reaches the tour point, never before; one with
// a script callback calls it once he stands there and stays for its track.
#include <gtest/gtest.h>

#include "game/ai/MoveObjectives.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/peds/PedEnums.h"
#include "writers/formats/SampleTown.h"

namespace {

class TownErrand : public objective_test::ObjectiveWorld {
protected:
    // Walks ped a metre a frame towards to, standing in for the walking
    // track, until he is within reach; each frame runs his update and then
    // check(distance left).
    template <typename Check>
    void Walk(CPed* ped, const CVector& to, Check check) {
        links_.speed_[ped] = 0.3f;
        CVector step = to - ped->GetPosition();
        step = step * (1.0f / step.Magnitude());
        for (int frame = 0; frame < 100; ++frame) {
            CVector left = to - ped->GetPosition();
            if (left.Magnitude() < 0.5f) return;
            ped->SetPosition(left.Magnitude() < 1.0f ? to : ped->GetPosition() + step);
            ped->ProcessControl();
            left = to - ped->GetPosition();
            left.z = 0.0f;
            check(left.Magnitude());
        }
        FAIL() << "never arrived";
    }
};

TEST_F(TownErrand, MoveObjectivesCompleteAtTheTourPointAndCallBackOnceTheWalkerStands) {
    const auto& tour = formats::SampleTownPlan().tour;
    ASSERT_GE(tour.size(), 5u);
    const CVector from(tour[3][0], tour[3][1], tour[3][2]);
    const CVector to(tour[4][0], tour[4][1], tour[4][2]);

    CPed* leaver = Ped(from);
    leaver->m_nPedType = PedTypeEnum::TOWNPERSON;
    leaver->m_ObjectiveQueue.AddObjective(new MoveToPosObjective(leaver, to, 0.3f, 0.3f, true, false));
    Walk(leaver, to, [&](float left) {
        EXPECT_EQ(leaver->m_ObjectiveQueue.GetNumObjectives(), left < 0.8f ? 0u : 1u) << left;
    });
    EXPECT_EQ(links_.destroyed_, (std::vector<CPed*>{leaver}));

    CPed* caller = Ped(from);
    caller->m_nPedType = PedTypeEnum::TOWNPERSON;
    auto* errand = new MoveToPosObjective(caller, to, 0.3f, 0.3f, false, false);
    errand->m_ArrivalCallback = scripts_.Make();
    caller->m_ObjectiveQueue.AddObjective(errand);
    Walk(caller, to, [&](float) { EXPECT_TRUE(scripts_.calls_.empty()); });
    links_.speed_[caller] = 0.0f;
    caller->ProcessControl();
    caller->ProcessControl();
    ASSERT_EQ(scripts_.calls_.size(), 1u);
    EXPECT_EQ(scripts_.calls_[0].args.at(0), static_cast<int>(caller->GetUniqueId()));
    EXPECT_EQ(caller->m_ObjectiveQueue.GetCurrentObjective(), errand);
    EXPECT_EQ(links_.destroyed_.size(), 1u);
}

}  // namespace
