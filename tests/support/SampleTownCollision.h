#pragma once
// The sample town's model descriptions and collision files, loaded into
// the stores as the disc's would be; the slots made are added to `slots`
// for the caller to remove.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/streaming/ModelInfo.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "writers/formats/SampleTown.h"

inline ::testing::AssertionResult LoadSampleTownCollision(std::vector<int>& slots) {
    CModelInfo::Initialise();
    CColStore::Initialise();
    std::vector<uint8_t> member = formats::SampleTownModelInfo();
    if (!CFileLoader::LoadBinObjectTypes(member.data() + 4, static_cast<uint32_t>(member.size() - 4), "town.ide")) {
        return ::testing::AssertionFailure() << "town.ide did not load";
    }
    CModelInfo::DropIndex();
    for (auto& [name, bytes] : formats::SampleTownCollisionFiles()) {
        const int slot = CColStore::AddColSlot((name + ".col").c_str());
        if (slot < 0) return ::testing::AssertionFailure() << "no slot for " << name;
        slots.push_back(slot);
        if (!CColStore::LoadCol(slot, bytes.data(), static_cast<int>(bytes.size()))) {
            return ::testing::AssertionFailure() << name << " did not load";
        }
    }
    return ::testing::AssertionSuccess();
}
