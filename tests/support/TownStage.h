#pragma once
// The sample town as a test's stage: its model descriptions and collision
// loaded as the disc's would be, and the instances of the plan a test picks
// (the ground tiles, the buildings, ...) standing in the world as
// buildings. Everything is given back when the stage is taken down (at the
// latest when it goes), the model descriptions emptied again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/streaming/ModelInfo.h"
#include "game/world/Building.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/SampleTownCollision.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownPlan.h"

class SampleTownStage {
public:
    using Pick = std::function<bool(const formats::TownModelEntry&)>;

    // The picks the town tests share.
    static bool Tiles(const formats::TownModelEntry& m) { return m.name.rfind("town_tile", 0) == 0; }
    static bool Buildings(const formats::TownModelEntry& m) { return m.building >= 0; }

    SampleTownStage() = default;
    SampleTownStage(const SampleTownStage&) = delete;
    SampleTownStage& operator=(const SampleTownStage&) = delete;
    ~SampleTownStage() { TakeDown(); }

    // The collision loaded and every instance whose model `pick` takes
    // standing at its place and heading.
    ::testing::AssertionResult Stand(const Pick& pick) {
        ::testing::AssertionResult loaded = LoadSampleTownCollision(slots_);
        if (!loaded) return loaded;
        const formats::TownPlan& plan = formats::SampleTownPlan();
        for (const formats::TownInstance& in : plan.instances) {
            if (!pick(plan.models[size_t(in.model - plan.firstModel)])) continue;
            StandOne(in.model, CVector(in.pos[0], in.pos[1], in.pos[2]),
                     2.0f * std::atan2(in.rotation[2], in.rotation[3]));
        }
        return ::testing::AssertionSuccess();
    }

    // A building of the model at a place and heading, taken down with the
    // stage.
    CBuilding* StandOne(int model, const CVector& at, float heading) {
        auto* b = new CBuilding();
        b->SetModelIndexNoCreate(static_cast<unsigned>(model));
        b->SetPosition(at);
        b->SetHeading(heading);
        CWorld::Add(b);
        buildings_.push_back(b);
        return b;
    }

    const std::vector<CBuilding*>& StandingBuildings() const { return buildings_; }

    void TakeDown() {
        for (CBuilding* b : buildings_) {
            CWorld::Remove(b);
            delete b;
        }
        buildings_.clear();
        if (slots_.empty()) return;
        for (int slot : slots_) CColStore::RemoveCol(slot);
        slots_.clear();
        CColStore::Shutdown();
        CModelInfo::Initialise();
    }

private:
    std::vector<int> slots_;
    std::vector<CBuilding*> buildings_;
};
