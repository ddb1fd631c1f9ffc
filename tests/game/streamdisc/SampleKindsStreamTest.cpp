// The sample disc's model of each clump kind streams in and is prepared by
// its description; the vehicle colours come from the disc's colour file.
#include <gtest/gtest.h>

#include <thread>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/core/Pools.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/TxdStore.h"
#include "game/collision/ColModel.h"
#include "game/world/FileLoader.h"
#include "game/core/ModelIndices.h"
#include "host/Disc.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "writers/formats/SampleBikes.h"
#include "writers/formats/SampleCars.h"
#include "writers/formats/SampleKinds.h"
#include "SampleDiscSetup.h"

namespace {

class SampleKindsStream : public ::testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
        ASSERT_NO_FATAL_FAILURE(sample_disc::Mount());
        ASSERT_NO_FATAL_FAILURE(sample_disc::LoadLevelAndStream(&m_levelTextures));
    }
    void TearDown() override {
        sample_disc::RemoveStreamed(StreamIndex::kFirstCol);
        sample_disc::Unmount(m_levelTextures);
    }
    CTexDictionary* m_levelTextures = nullptr;

    static bool Load(int index) { return sample_disc::UpdateUntilLoaded(index, STREAMFLAGS_REQUIRED); }
};

TEST_F(SampleKindsStream, EachKindLoadsAndIsPrepared) {
    CVehicleModelInfo* kart = CModelInfo::GetVehicleModelInfo(formats::kSampleKartIndex);
    ASSERT_NE(kart, nullptr);
    ASSERT_TRUE(CVehicleModelInfo::LoadVehicleColours());
    EXPECT_EQ(kart->GetNumColourPairs(), 3);
    EXPECT_EQ(CVehicleModelInfo::ms_vehicleColourTable[2].red, 200);

    ASSERT_TRUE(Load(formats::kSampleKartIndex));
    CClump* clump = kart->GetClump();
    ASSERT_NE(clump, nullptr);
    EXPECT_FLOAT_EQ(kart->GetFrontSeatPosn().z, 0.5f);
    EXPECT_EQ(kart->m_numExtraParts, 1);
    EXPECT_EQ(CClumpModelInfo::GetFrameFromId(clump, 4), nullptr) << "no wheel model: the wheel frames go";
    CFrame* body = CClumpModelInfo::GetFrameFromId(clump, 17);
    ASSERT_NE(body, nullptr);
    int hidden = 0, shown = 0;
    for (CAtomic* a = body->GetFirstAtomic(); a != nullptr; a = a->m_pFrameNext)
        ((a->GetFlags() & ATOMIC_RENDER) ? shown : hidden) += 1;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1) << "the damaged body is hidden";
    ASSERT_NE(kart->m_primaryMaterials[0], nullptr);
    ASSERT_NE(kart->m_secondaryMaterials[0], nullptr);
    uint8_t p = 0, s = 0;
    kart->ChooseVehicleColour(p, s);
    kart->SetVehicleColour(p, s);
    EXPECT_EQ(kart->m_primaryMaterials[0]->m_colour.red, CVehicleModelInfo::ms_vehicleColourTable[p].red);

    CVehicleModelInfo::ms_compsToUse[0] = 0;
    auto* instance = static_cast<CClump*>(kart->CreateInstance());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->CountAtomics(), clump->CountAtomics() + 1) << "the forced extra part";
    CClump::Destroy(instance);

    const int others[] = {formats::kSamplePrefectIndex, CModelInfo::GetModelIndex(formats::kSampleSlingshot),
                          formats::kSampleBackpackIndex, formats::kSampleClothIndex};
    for (int index : others) {
        ASSERT_GE(index, 0);
        EXPECT_TRUE(Load(index)) << index;
        EXPECT_NE(CModelInfo::GetModelInfo(index)->GetQvlObject(), nullptr) << index;
    }
    CPedModelInfo* prefect = CModelInfo::GetPedModelInfo(formats::kSamplePrefectIndex);
    ASSERT_NE(prefect, nullptr);
    EXPECT_NE(prefect->GetHitColModel(), nullptr);
    EXPECT_FALSE(CStreaming::IsError());
}

// The bicycle, scooter and police bike are bikes on their handling lines,
// the scooter and police bike named so the game knows their classes, and
// each loads with its wheels and handlebars where the bike looks for them.
TEST_F(SampleKindsStream, TheTwoWheelersAreBikesWithTheirWheelFrames) {
    for (const formats::SampleBikeDesc& bike : formats::kSampleBikes) {
        SCOPED_TRACE(bike.name);
        CVehicleModelInfo* mi = CModelInfo::GetVehicleModelInfo(bike.index);
        ASSERT_NE(mi, nullptr);
        EXPECT_EQ(mi->m_vehicleClass, 1);
        EXPECT_EQ(mi->m_handlingId, cHandlingDataMgr::GetHandlingId(bike.handling));
        ASSERT_TRUE(Load(bike.index));
        CClump* clump = mi->GetClump();
        ASSERT_NE(clump, nullptr);
        for (int node : {4, 5, 7}) EXPECT_NE(CClumpModelInfo::GetFrameFromId(clump, node), nullptr) << node;
    }
    EXPECT_EQ(MI_SCOOTER, formats::kSampleScooterIndex);
    EXPECT_EQ(MI_BIKECOP, formats::kSampleCopBikeIndex);
    EXPECT_FALSE(CStreaming::IsError());
}

// The town car and the police car load as cars on their handling lines
// with their wheels from the wheel models, the parts the damage code swaps
// (intact shown, damaged hidden), four doors and the dummies the lights,
// the exhaust and the siren read; only the police car has a siren.
TEST_F(SampleKindsStream, TheCarsLoadWithTheirPartsWheelsAndDummies) {
    EXPECT_EQ(MI_DOMESTIC, formats::kSampleTownCarIndex);
    EXPECT_EQ(MI_POLICECAR, formats::kSamplePoliceCarIndex);
    EXPECT_EQ(MI_WHEEL_FOREIGN, formats::kSampleTownWheelIndex);
    EXPECT_EQ(MI_WHEEL_POLICE, formats::kSamplePoliceWheelIndex);
    for (const formats::SampleCarDesc& car : formats::kSampleCars) {
        SCOPED_TRACE(car.name);
        CVehicleModelInfo* mi = CModelInfo::GetVehicleModelInfo(car.index);
        ASSERT_NE(mi, nullptr);
        EXPECT_EQ(mi->m_vehicleClass, 0);
        EXPECT_EQ(mi->m_handlingId, cHandlingDataMgr::GetHandlingId(car.handling));
        ASSERT_TRUE(Load(car.wheelIndex));
        ASSERT_TRUE(Load(car.index));
        CClump* clump = mi->GetClump();
        ASSERT_NE(clump, nullptr);
        EXPECT_EQ(mi->m_numDoors, 4);
        // Wheels 1, 3, 4, 6 carry the wheel model's atomic.
        for (int node : {1, 3, 4, 6}) {
            CFrame* frame = CClumpModelInfo::GetFrameFromId(clump, node);
            ASSERT_NE(frame, nullptr) << node;
            ASSERT_NE(frame->GetFirstAtomic(), nullptr) << node;
            EXPECT_EQ(frame->GetFirstAtomic()->m_nUser, static_cast<uint32_t>(car.wheelIndex)) << node;
        }
        // Bumpers, doors, bonnet and boot: one intact piece drawn, one
        // damaged piece hidden.
        for (int node : {7, 8, 11, 12, 15, 16, 17, 18}) {
            CFrame* frame = CClumpModelInfo::GetFrameFromId(clump, node);
            ASSERT_NE(frame, nullptr) << node;
            int shown = 0, hidden = 0;
            for (CAtomic* a = frame->GetFirstAtomic(); a != nullptr; a = a->m_pFrameNext) {
                if ((a->m_nUser & 3u) == VEHATOMIC_OK && (a->GetFlags() & ATOMIC_RENDER)) ++shown;
                if ((a->m_nUser & 3u) == VEHATOMIC_DAM && !(a->GetFlags() & ATOMIC_RENDER)) ++hidden;
            }
            EXPECT_EQ(shown, 1) << node;
            EXPECT_EQ(hidden, 1) << node;
        }
        // A car made of the model keeps both pieces on the part's frame,
        // where the damage code swaps them.
        auto* instance = static_cast<CClump*>(mi->CreateInstance());
        ASSERT_NE(instance, nullptr);
        CFrame* bumper = CClumpModelInfo::GetFrameFromId(instance, 7);
        ASSERT_NE(bumper, nullptr);
        int pieces = 0;
        for (CAtomic* a = bumper->GetFirstAtomic(); a != nullptr; a = a->m_pFrameNext) ++pieces;
        EXPECT_EQ(pieces, 2);
        CClump::Destroy(instance);
        EXPECT_FLOAT_EQ(mi->m_dummyPos[0].y, formats::kSampleCarHalfLength + 0.05f);  // headlights
        EXPECT_LT(mi->m_dummyPos[1].y, -formats::kSampleCarHalfLength);              // taillights
        EXPECT_LT(mi->m_dummyPos[6].y, -formats::kSampleCarHalfLength);              // exhaust
        EXPECT_EQ(mi->m_dummyPos[7].z > 1.0f, car.sirens);                           // Siren_blue
        EXPECT_EQ(mi->m_dummyPos[8].z > 1.0f, car.sirens);                           // Siren_red
    }
    EXPECT_FALSE(CStreaming::IsError());
}

}  // namespace
