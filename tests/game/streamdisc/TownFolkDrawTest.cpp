// The sample town's townsfolk drawn in the world: the town's slots around a
// townsperson stream in from the sample disc, the camera stands on the main
// street looking at him, and a frame's world passes draw him (an animated
// prop whose model's skin is bound to the humanoid's skeleton) where he
// stands, playing the idle cycle through his own animation instance. The
// town is then left (his slot, entities and model streamed out) and entered
// again, and he is drawn again from the model streamed in anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/DefinedState.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/NativeGeometry.h"
#include "base/Timer.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/flow/Game.h"
#include "game/core/Pools.h"
#include "game/flow/RenderGame.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Building.h"
#include "game/areas/DATManager.h"
#include "game/world/Dummy.h"
#include "game/placement/IplStore.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "host/Framebuffer.h"
#include "host/Png.h"
#include "support/RenderTestSupport.h"
#include "support/StandIns.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownModels.h"
#include "SampleDiscSetup.h"
#include "StreetView.h"
#include "game/camera/CameraServiceImpl.h"

namespace {

// The townsperson on the main street, east of the town's start point, and
// where the camera looks at him from: the street's middle, at eye height.
const CVector kDrawnFolk(-56.5f, -396.5f, 0.16f);
const CVector kEye(kDrawnFolk.x + 2.0f, kDrawnFolk.y + 7.0f, 1.6f);

class TownFolkDraw : public StreetView {
protected:
    void SetUp() override {
        // As start-up does: the animation manager and the world props' model
        // list, before the level names its props' models.
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            RV_AnimationManager::gAnimationManager.Init();
            RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kWPropModelList);
        }));
        m_folkModel = CModelInfo::GetModelIndex(formats::kTownFolk);
        ASSERT_GE(m_folkModel, 0);
        Look(kEye, kDrawnFolk);
    }

    // Loads the slots round a point and everything they place.
    static void StandAt(const CVector& p) {
        CIplStore::LoadIpls(p, false);
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
    }

    // The placed townsfolk entities.
    std::vector<CEntity*> Folk() const {
        std::vector<CEntity*> found;
        auto* dummies = CPools::ms_pDummyPool;
        for (int i = 0; i < dummies->GetSize(); ++i) {
            CDummy* d = dummies->GetSlot(i);
            if (d != nullptr && d->m_nModelIndex == m_folkModel) found.push_back(d);
        }
        auto* buildings = CPools::ms_pBuildingPool;
        for (int i = 0; i < buildings->GetSize(); ++i) {
            CBuilding* b = buildings->GetSlot(i);
            if (b != nullptr && b->m_nModelIndex == m_folkModel) found.push_back(b);
        }
        auto* props = CPools::ms_pPropAnimPool;
        for (int i = 0; i < props->GetSize(); ++i) {
            CPropAnim* p = props->GetSlot(i);
            if (p != nullptr && p->m_nModelIndex == m_folkModel) found.push_back(p);
        }
        return found;
    }

    std::vector<uint32_t> Picture() const {
        return std::vector<uint32_t>(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
    }

    // The pixels that differ between two pictures, and their bounds.
    struct Difference {
        int count = 0, left = 640, right = -1, top = 480, bottom = -1;
    };
    static Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        Difference d;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                if (a[size_t(y * 640 + x)] == b[size_t(y * 640 + x)]) continue;
                ++d.count;
                d.left = std::min(d.left, x), d.right = std::max(d.right, x);
                d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
            }
        return d;
    }

    // Draws the frame with and without the townsfolk and checks that he
    // shows where he stands: a figure in the middle of the picture, taller
    // than wide.
    void ExpectFolkDrawn(const char* dumpName, std::vector<uint32_t>* drawn = nullptr) {
        const std::vector<CEntity*> folk = Folk();
        ASSERT_FALSE(folk.empty()) << "the townsperson is placed";
        DrawFrame(dumpName);
        const std::vector<uint32_t> with = Picture();
        if (drawn != nullptr) *drawn = with;
        for (CEntity* e : folk) {
            ASSERT_EQ(e->GetType(), ENTITY_TYPE_PROPANIM);
            ASSERT_NE(e->m_pQvlObject, nullptr) << "his model streamed in and he took an instance";
            const AM_RenObj* instance = e->m_pAnimInstance;
            ASSERT_NE(instance, nullptr);
            EXPECT_NE(instance->m_nFlags & AM_RenObj::kHasInstance, 0u) << "a model instance of his model";
            ASSERT_EQ(static_cast<NrBase*>(instance->m_pClump), e->m_pQvlObject) << "the instance's clump is drawn";
            CAtomic* atomic = instance->m_pClump->GetFirstAtomic();
            ASSERT_NE(atomic, nullptr);
            EXPECT_EQ(atomic->GetHierarchy(), instance->m_pAnimHierarchy) << "the skin follows his skeleton";
            NativeGeometry* native = atomic->GetGeometry()->GetNative();
            ASSERT_TRUE(native->HasDisplayData());
            EXPECT_TRUE(native->IsSkinned());
            const AM_AnimTrack* track = instance->m_apAnimTracks[0];
            ASSERT_NE(track, nullptr) << "he plays a cycle";
            EXPECT_EQ(track->GetAnimIndex(0), formats::kHumanoidIdle);
        }
        for (CEntity* e : folk) e->m_flags.Set(EF_VISIBLE, false);
        DrawFrame("town_folk_hidden");
        for (CEntity* e : folk) e->m_flags.Set(EF_VISIBLE, true);
        const Difference d = Compare(with, Picture());
        // He is 1.8 m tall and 0.7 m wide, about 7 m away: some 150 pixels
        // tall and 55 wide, in the middle of the picture.
        EXPECT_GT(d.count, 2000);
        EXPECT_GT(d.bottom - d.top, 100) << d.top << " to " << d.bottom;
        EXPECT_GT(d.bottom - d.top, d.right - d.left) << d.left << " to " << d.right;
        EXPECT_LT(d.left, 340);
        EXPECT_GT(d.right, 300);
        EXPECT_LT(d.top, 240);
        EXPECT_GT(d.bottom, 240);
    }

    int m_folkModel = -1;
};

TEST_F(TownFolkDraw, StandsInTheStreetAndComesBackAfterTheTownStreamsOutAndIn) {
    ASSERT_NO_FATAL_FAILURE(StandAt(kEye));
    std::vector<uint32_t> before;
    ASSERT_NO_FATAL_FAILURE(ExpectFolkDrawn("town_folk_street", &before));

    // A second and a half of his idle cycle, stepped as the world steps a
    // prop near the camera: he glances aside and shifts his weight, and
    // still stands where he stood.
    std::vector<CEntity*> folk = Folk();
    ASSERT_FALSE(folk.empty());
    auto* first = static_cast<CPropAnim*>(folk[0]);
    const CMatrix head = *first->m_pAnimInstance->GetJointMatrix(formats::kHjHead);
    const float step = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 1.0f;  // a fiftieth of a second
    for (int frame = 0; frame < 75; ++frame) {
        for (CEntity* e : folk) static_cast<CPropAnim*>(e)->Update(CTimer::ms_fTimeStep / 50.0f);
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    }
    CTimer::ms_fTimeStep = step;
    const CMatrix& turned = *first->m_pAnimInstance->GetJointMatrix(formats::kHjHead);
    EXPECT_GT(std::fabs(turned.right.x - head.right.x) + std::fabs(turned.right.y - head.right.y), 0.05f)
        << "his head turned";
    EXPECT_NEAR(turned.pos.z, head.pos.z, 0.05f) << "his head stays at its height";
    std::vector<uint32_t> after;
    ASSERT_NO_FATAL_FAILURE(ExpectFolkDrawn("town_folk_idle", &after));
    EXPECT_GT(Compare(before, after).count, 0) << "the picture moved with him";

    // Away on the campus the town's slots go, and with them the townsfolk
    // and their model.
    ASSERT_NO_FATAL_FAILURE(StandAt(CVector(0.0f, 0.0f, 5.0f)));
    EXPECT_TRUE(Folk().empty());
    CStreaming::RemoveModel(m_folkModel);
    EXPECT_FALSE(CStreaming::GetStreamingInfo(m_folkModel)->IsLoaded());
    EXPECT_EQ(CModelInfo::GetModelInfo(m_folkModel)->GetQvlObject(), nullptr);

    // Back in the street they are placed, streamed and drawn again.
    ASSERT_NO_FATAL_FAILURE(StandAt(kEye));
    ASSERT_NO_FATAL_FAILURE(ExpectFolkDrawn("town_folk_again"));
}

}  // namespace
