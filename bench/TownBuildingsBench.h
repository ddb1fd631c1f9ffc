#pragma once
// The sample town's buildings with their collision, standing in an empty
// world: the setting of the benchmarks that ask sight questions.
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Building.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownPlan.h"

// The pools, an empty world, the town's model information and its collision
// slots loaded: what every town benchmark starts from.
inline void StartTownWorld() {
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CWorld::Initialise();
    CModelInfo::Initialise();
    CColStore::Initialise();
    std::vector<uint8_t> member = formats::SampleTownModelInfo();
    CFileLoader::LoadBinObjectTypes(member.data() + 4, static_cast<uint32_t>(member.size() - 4), "town.ide");
    CModelInfo::DropIndex();
    for (auto& [name, bytes] : formats::SampleTownCollisionFiles()) {
        const int slot = CColStore::AddColSlot((name + ".col").c_str());
        CColStore::LoadCol(slot, bytes.data(), static_cast<int>(bytes.size()));
    }
}

// A building of the model at a place and heading, in the world.
inline void StandBuilding(int model, const CVector& at, float heading) {
    auto* b = new CBuilding();
    b->SetModelIndexNoCreate(static_cast<unsigned>(model));
    b->SetPosition(at);
    b->SetHeading(heading);
    CWorld::Add(b);
}

// The town's ground tiles as buildings: the streets wheels roll on.
inline void StandTownTiles() {
    const formats::TownPlan& plan = formats::SampleTownPlan();
    for (const formats::TownInstance& in : plan.instances) {
        if (plan.models[size_t(in.model - plan.firstModel)].name.rfind("town_tile", 0) != 0) continue;
        StandBuilding(in.model, CVector(in.pos[0], in.pos[1], in.pos[2]),
                      2.0f * std::atan2(in.rotation[2], in.rotation[3]));
    }
}

inline void StartWorldWithTownBuildings() {
    StartTownWorld();
    const formats::TownPlan& plan = formats::SampleTownPlan();
    for (const formats::TownInstance& in : plan.instances) {
        if (plan.models[size_t(in.model - plan.firstModel)].building < 0) continue;
        StandBuilding(in.model, CVector(in.pos[0], in.pos[1], in.pos[2]),
                      2.0f * std::atan2(in.rotation[2], in.rotation[3]));
    }
}
