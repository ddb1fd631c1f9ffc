#pragma once
// The sample town as a stage for tests and benchmarks: its model
// descriptions and collision loaded as the disc's would be, and the
// instances of the plan one picks (the ground tiles, the buildings, ...)
// standing in the world as buildings. A SampleTownStage gives everything
// back when it is taken down (at the latest when it goes), the model
// descriptions emptied again. No test framework here: the benchmarks stand
// their town with it too.
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/collision/ColModel.h"
#include "game/core/ColModelMaker.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Building.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/World.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownPlan.h"

// The town's model descriptions and collision files loaded into emptied
// stores; the slots made are added to `slots` for the caller to remove.
// What failed, or "" when all loaded.
inline std::string LoadSampleTownModels(std::vector<int>& slots) {
    CModelInfo::Initialise();
    CColStore::Initialise();
    std::vector<uint8_t> member = formats::SampleTownModelInfo();
    if (!CFileLoader::LoadBinObjectTypes(member.data() + 4, static_cast<uint32_t>(member.size() - 4), "town.ide")) {
        return "town.ide did not load";
    }
    CModelInfo::DropIndex();
    for (auto& [name, bytes] : formats::SampleTownCollisionFiles()) {
        const int slot = CColStore::AddColSlot((name + ".col").c_str());
        if (slot < 0) return "no slot for " + name;
        slots.push_back(slot);
        if (!CColStore::LoadCol(slot, bytes.data(), static_cast<int>(bytes.size()))) return name + " did not load";
    }
    return "";
}

// A building of the model at a place and heading, in the world.
inline CBuilding* StandSampleTownBuilding(int model, const CVector& at, float heading) {
    auto* b = new CBuilding();
    b->SetModelIndexNoCreate(static_cast<unsigned>(model));
    b->SetPosition(at);
    b->SetHeading(heading);
    CWorld::Add(b);
    return b;
}

// Every instance of the plan whose model `pick` takes, stood as a building
// at its place and heading.
inline std::vector<CBuilding*> StandSampleTownInstances(const std::function<bool(const formats::TownModelEntry&)>& pick) {
    std::vector<CBuilding*> stood;
    const formats::TownPlan& plan = formats::SampleTownPlan();
    for (const formats::TownInstance& in : plan.instances) {
        if (!pick(plan.models[size_t(in.model - plan.firstModel)])) continue;
        stood.push_back(StandSampleTownBuilding(in.model, CVector(in.pos[0], in.pos[1], in.pos[2]),
                                                2.0f * std::atan2(in.rotation[2], in.rotation[3])));
    }
    return stood;
}

// The first point of one of the town plan's point lists.
inline const formats::DatPoint& SampleTownPoint(const std::string& list) {
    for (const formats::TownDatSource& dat : formats::SampleTownPlan().datFiles)
        for (const formats::DatPointList& l : dat.dat.pointLists)
            if (l.name == list) return l.points.at(0);
    throw std::runtime_error("no point list " + list);
}

class SampleTownStage {
    // Deletes the models handed to it, as the game's maker does, while it
    // is installed.
    class DeletingColModels : public IColModelMaker {
    public:
        DeletingColModels() : before_(ColModelMaker()) { SetColModelMaker(this); }
        ~DeletingColModels() override { SetColModelMaker(&before_); }
        DeletingColModels(const DeletingColModels&) = delete;
        DeletingColModels& operator=(const DeletingColModels&) = delete;

    protected:
        void DeleteModel(CColModel* model) override { delete model; }

    private:
        IColModelMaker& before_;
    };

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
    // standing at its place and heading; false, with what failed in
    // Failure(), when the town did not load.
    bool Stand(const Pick& pick) {
        failure_ = LoadSampleTownModels(slots_);
        if (!failure_.empty()) return false;
        for (CBuilding* b : StandSampleTownInstances(pick)) buildings_.push_back(b);
        return true;
    }
    const std::string& Failure() const { return failure_; }

    // A building of the model at a place and heading, taken down with the
    // stage.
    CBuilding* StandOne(int model, const CVector& at, float heading) {
        buildings_.push_back(StandSampleTownBuilding(model, at, heading));
        return buildings_.back();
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
        // The descriptions own the town's collision models; without the
        // game's maker installed they would keep their pool slots, and a
        // program standing the town often runs the pool dry.
        DeletingColModels deleting;
        CModelInfo::Initialise();
    }

private:
    std::vector<int> slots_;
    std::vector<CBuilding*> buildings_;
    std::string failure_;
};
