#pragma once
// What the social tests share: peds of chosen type, model, gender and size
// in a started world, a player, and progress that answers which class
// missions are reached.
#include <optional>
#include <set>
#include <string>

#include "engine/actiontree/GlobalName.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/ai/PedSocial.h"
#include "support/ServiceDoubles.h"
#include "game/core/Progress.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"

namespace social_test {

// Models: a boy and a girl without score ranges, a girl of the size that
// is never kissed, a small boy, a model whose ranges are 0..0, and one of
// the ranged models.
constexpr int kBoy = 40, kGirl = 300, kBigGirl = 301, kSmallBoy = 302, kFlat = 251, kRanged = 2;

// The class missions by name; each one named here is number 100 + its slot.
inline const char* const kClassNames[] = {"C_English_1", "C_English_2", "C_English_3", "C_English_4", "C_English_5",
                                          "C_Art_1",     "C_Art_2",     "C_Art_3",     "C_Art_4",     "C_Art_5"};
inline int FindClassMission(uint32_t key) {
    for (int i = 0; i < 10; ++i)
        if (ActionTreeName(kClassNames[i]).GetValue() == key) return 100 + i;
    return -1;
}

class ClassMissions final : public MissionLookupsDouble {
protected:
    int MissionByKey(uint32_t key) override { return FindClassMission(key); }
};

class ClassProgress final : public NoProgress {
public:
    bool MissionReached(int mission, bool) const override { return reached_.count(mission) != 0; }
    void Reach(const std::string& name) {
        for (int i = 0; i < 10; ++i)
            if (name == kClassNames[i]) reached_.insert(100 + i);
    }
    std::set<int> reached_;
};

class SocialWorld : public objective_test::ObjectiveWorld {
protected:
    static void SetUpTestSuite() {
        ObjectiveWorld::SetUpTestSuite();
        GlobalNameInit();
        CModelInfo::Initialise();
        const struct {
            int model;
            const char* name;
            bool female;
            int size;
        } models[] = {{kBoy, "chatboy", false, 2},   {kGirl, "chatgirl", true, 1},  {kBigGirl, "tallgirl", true, 2},
                      {kSmallBoy, "smallboy", false, 0}, {kFlat, "flatface", false, 2}, {kRanged, "rangeboy", false, 2}};
        for (const auto& m : models) {
            auto* info = static_cast<CPedModelInfo*>(CModelInfo::AddPedModel(m.model, m.name, false));
            info->m_areaFlag = m.female ? 1 : 0;
            info->SetPedSize(m.size);
        }
    }
    void SetUp() override {
        ObjectiveWorld::SetUp();
        missions_.emplace();
        SetProgress(&progress_);
        CPedSocial::ResetClassMissionCache();
    }
    void TearDown() override {
        g_Controller0Ped = nullptr;
        CPedSocial::ResetClassMissionCache();
        SetProgress(nullptr);
        missions_.reset();
        ObjectiveWorld::TearDown();
    }
    // An ambient ped with every per-ped score factor at 0.
    CPed* Someone(int type, int model = kBoy, const CVector& at = CVector()) {
        CPed* ped = Ped(at);
        ped->m_nModelIndex = static_cast<int16_t>(model);
        ped->m_nPedType = type;
        ped->m_nCreatedBy = 1;
        ped->m_PedSocial.m_nIntimidationRandom = ped->m_PedSocial.m_nCharmRandom = 0;
        return ped;
    }
    CPed* Player(const CVector& at = CVector()) {
        CPed* player = Someone(PedTypeEnum::PLAYER1, kBoy, at);
        player->m_nCreatedBy = 0;
        g_Controller0Ped = player;
        return player;
    }

    ClassProgress progress_;
    std::optional<ClassMissions> missions_;
};

}  // namespace social_test
