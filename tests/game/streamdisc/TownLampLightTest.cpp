// A townsperson under one of the main street's lamps at night, drawn with
// the scene lights start-up makes and the time cycle's night colours: the
// lamp's point light reaches his figure, so the sides of him that face it
// (his shirt, his face, the tops of his shoulders) are drawn brighter than
// with the lamp broken. It needs his figure's normals to read as unit
// normals and its faces turned the way the GPU draws them: with quarter
// normals and the boxes inside out, the camera saw the inner sides of his
// far faces, which the lamp never lit (1% brighter in all). The lit frame
// is kept as a still.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/Timer.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/NrWorld.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/anim/AnimationManager.h"
#include "game/core/GameTime.h"
#include "game/core/Pools.h"
#include "game/flow/EngineHooks.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/TimeCycle.h"
#include "game/world/Building.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "host/Framebuffer.h"
#include "support/GameEffectsService.h"
#include "support/TownStreet.h"
#include "writers/formats/SampleHumanoid.h"
#include "StreetView.h"

namespace {

class LateEvening : public IGameTime {
public:
    int ClockHours() const override { return 23; }
};

// The lamp on the main street's north pavement, the townsperson a step
// south-east of its post, and the camera on the lamp's side of him.
const CVector kStreetLamp(-62.5f, -379.9f, 0.15f);
const CVector kUnderLamp(kStreetLamp.x + 1.0f, kStreetLamp.y - 1.5f, 0.5f);
const CVector kLampSideEye(kStreetLamp.x + 3.0f, kStreetLamp.y + 5.0f, 2.6f);

class TownLampLight : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        CColStore::GenerateAllBoundingBoxes();
        Look(kLampSideEye, kUnderLamp);
        SetGameTime(&m_clock);
        m_savedHooks = GetRenderHooks();
        RenderHooks hooks = m_savedHooks;
        hooks.sceneLightInputs = &SceneLightInputsForFrame;  // as the game has them
        SetRenderHooks(hooks);
        m_savedLightSetup = CAtomic::ms_pfnLightSetup;
        m_savedCycle = CTimeCycle::m_currentCycle;
        // His idle steps by the clock's step: a scene before that played
        // 50 ms frames leaves its step behind, which would pose him apart
        // from his 33 ms frames here.
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::ms_fTimeStepNonClipped = 1.0f;
        InstallGameEffects();  // the point lights reach the models, as the stages install them
    }
    void TearDown() override {
        RemoveGameEffects();
        if (m_ped != nullptr) {
            CWorld::Remove(m_ped);
            delete m_ped;
        }
        m_figure.Release();
        townstreet::LetGo();
        NrWorld::Reset();
        CQvlLights::Destroy();
        CAtomic::SetLightSetup(m_savedLightSetup);
        CTimeCycle::m_currentCycle = m_savedCycle;
        CPointLights::NumLights = 0;
        SetRenderHooks(m_savedHooks);
        SetGameTime(nullptr);
        m_savedTimer.Restore();
        StreetView::TearDown();
    }

    CBuilding* StreetLamp() const {
        const int model = CModelInfo::GetModelIndex("town_lamp");
        auto* pool = CPools::ms_pBuildingPool;
        for (int i = 0; i < pool->GetSize(); ++i) {
            CBuilding* b = pool->GetSlot(i);
            if (b != nullptr && b->m_nModelIndex == model && (b->GetPosition() - kStreetLamp).Magnitude() < 0.5f)
                return b;
        }
        return nullptr;
    }

    // The townsperson on the pavement under the lamp, in his idle cycle.
    void PlaceTownsperson() {
        ASSERT_NO_FATAL_FAILURE(m_figure.Describe());
        m_ped = new CPed(m_figure.Index());
        CColPoint ground;
        CEntity* under = nullptr;
        const CVector from = kUnderLamp + CVector(0.0f, 0.0f, 2.0f);
        ASSERT_TRUE(CWorld::ProcessVerticalLine(from, from.z - 10.0f, ground, under, 0x1F, nullptr));
        m_ped->SetPosition(CVector(kUnderLamp.x, kUnderLamp.y, ground.m_point.z));
        m_ped->SetPedHeading(3.1416f);
        m_ped->UpdateQvlMatrix();
        m_ped->SetFlag(CPhysical::kEfRestSuspendPed, true);
        m_ped->SetIsStatic(false);
        CWorld::Add(m_ped);
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.PlayAnimExclusive(
                          m_ped->m_pAnimInstance, formats::kHumanoidIdle, nullptr, 3, 1.0f, 0.0f),
                  0);
        for (int f = 0; f < 20; ++f) {
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CWorld::Process();
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        }
    }

    // A frame at night, its point lights gathered anew as a frame of the
    // game does.
    void DrawNight(const char* dumpName) {
        CPointLights::NumLights = 0;
        CQvlLights::SetLightsWithTimeOfDayColor();
        DrawFrame(dumpName);
    }

    // The red, green and blue summed over the pixels he covers.
    uint64_t FigureBrightness(const char* dumpName) {
        DrawNight(dumpName);
        const std::vector<uint32_t> with(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        m_ped->m_flags.Set(EF_VISIBLE, false);
        DrawNight("lamp_figure_without");
        m_ped->m_flags.Set(EF_VISIBLE, true);
        uint64_t sum = 0;
        int covered = 0;
        for (size_t i = 0; i < with.size(); ++i) {
            if (with[i] == GXHostEfbColor()[i]) continue;
            sum += ((with[i] >> 24) & 255u) + ((with[i] >> 16) & 255u) + ((with[i] >> 8) & 255u);
            ++covered;
        }
        EXPECT_GT(covered, 1500) << "he shows";
        return sum;
    }

    LateEvening m_clock;
    SavedTimer m_savedTimer;
    RenderHooks m_savedHooks;
    CAtomic::LightSetup m_savedLightSetup = nullptr;
    cycleInterpolate m_savedCycle;
    townstreet::FigureModel m_figure;
    CPed* m_ped = nullptr;
};

TEST_F(TownLampLight, TheLampLightsTheSidesOfATownspersonThatFaceIt) {
    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(kUnderLamp));
    ASSERT_NO_FATAL_FAILURE(PlaceTownsperson());
    CBuilding* lamp = StreetLamp();
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(CQvlLights::Create(nullptr));  // the scene lights, as start-up makes them
    CTimeCycle::Update();
    ASSERT_GT(CTimeCycle::m_currentCycle.lightOnEntity, 0.0f) << "the night's lamps shine on what they reach";

    const uint64_t lit = FigureBrightness("lamp_figure_lit");
    lamp->SetFlag(EF_BROKEN_LIGHT, true);
    const uint64_t dark = FigureBrightness("lamp_figure_broken");
    lamp->SetFlag(EF_BROKEN_LIGHT, false);
    // His shirt and face take a quarter of the lamp, his shoulders and head
    // nearly all of it; his dark trousers hardly show it: over a twentieth
    // brighter in all.
    EXPECT_GT(lit, dark + dark / 20) << "lit " << lit << ", broken " << dark;

    // The lit frame as the night shows it: the lamp's pool on him and the
    // pavement round his feet.
    DrawNight("lamp_figure_lit");
    ExpectStoredPicture("town-lamp-night");
}

}  // namespace
