// The health rings' pass through the software GPU at 640 × 480: the player
// and 23 marked peds (a full ped pool) and 20 damaged props round him, found through the sectors
// and the ring rules and drawn as four donuts each, beside a plain loop
// drawing the same donuts at the same places with frames worked out
// beforehand.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/Matrix.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/hud/HUDEntityHealth.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/placement/IplStore.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/visuals/Sprite.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropFlags.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"
#include "host/gx/GX.h"

#include "Bench2dScreen.h"

namespace {

// The ped pool holds 24: the player and 23 others, each marked for a ring.
constexpr int kPeds = 23, kProps = 20;
constexpr int kPedModel = 9801, kPropModel = 9802;

struct RingScene {
    bool ready = false;
    CCamera* camera = nullptr;
    std::vector<CEntity*> entities;
};

RingScene g_scene;

void Place(CEntity* e, int model, const CVector& at) {
    e->SetModelIndexNoCreate(model);
    e->SetPosition(at);
    CWorld::Add(e);
    g_scene.entities.push_back(e);
}

// The player at (0, 0), the peds and props on rings within four units of
// him, the camera behind and above looking at him.
void OpenScene() {
    if (g_scene.ready) return;
    BenchOpenDevice();
    NrRenderer::Init();
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CWorld::Initialise();
    CIplStore::Initialise();
    CModelInfo::Initialise();
    CModelInfo::AddPedModel(kPedModel, "bench_ringped", false);
    CPAnimModelInfo* prop = CModelInfo::AddPAnimModel(kPropModel, "bench_ringprop");
    if (prop == nullptr) {
        std::fprintf(stderr, "bench_health_rings: the prop model was not added\n");
        std::abort();
    }
    prop->m_damageAnims[1] = 0;  // one damage stage, so that a prop has health

    CWorld::Player.m_pPed = nullptr;
    CPlayerPed* player = SetupPlayerPed();
    if (player == nullptr) {
        std::fprintf(stderr, "bench_health_rings: no player\n");
        std::abort();
    }
    player->SetPosition(CVector(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < kPeds; ++i) {
        auto* ped = new CPed;
        ped->m_nPedType = PedTypeEnum::NERD;
        ped->m_fMaxHealth = 100.0f;
        ped->m_fHealth = 20.0f + float(i * 3);
        ped->m_PedFlags.Set(kPedFlagHealthRing, true);
        const float a = 6.2831853f * float(i) / float(kPeds);
        Place(ped, kPedModel, CVector(3.5f * std::cos(a), 3.5f * std::sin(a), 0.0f));
    }
    for (int i = 0; i < kProps; ++i) {
        auto* p = new CPropAnim(kPropModel, nullptr);
        p->m_nDamageThresholdOverride = 20;
        p->m_nDamageTaken = int16_t(i % 10);
        p->SetPropFlag(PropFlag::kHealthBar, true);
        const float a = 6.2831853f * (float(i) + 0.5f) / float(kProps);
        Place(p, kPropModel, CVector(2.0f * std::cos(a), 2.0f * std::sin(a), 0.0f));
    }

    g_scene.camera = CCamera::Create(640, 480, false);
    CameraSize(g_scene.camera, nullptr, 0.7f, 4.0f / 3.0f);
    g_scene.camera->m_fNearClip = 0.5f;
    g_scene.camera->m_fFarClip = 300.0f;
    g_CameraManager.SetQvlCamera(g_scene.camera);
    g_CameraManager.SetTransform(CVector(0.0f, -9.0f, 6.0f), CVector(0.0f, 0.0f, 0.0f));
    g_CameraManager.UpdateInverseMatrix();
    g_CameraManager.UpdateFrustum();
    g_scene.ready = true;
}

void BeginFrame() {
    g_scene.camera->BeginUpdate(true);
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
}

// The rings' pass as the frame's effects pass runs it.
void BM_RingsPass(benchmark::State& state) {
    OpenScene();
    HUDEntityHealth& rings = HUDEntityHealth::Get();
    rings.Reset();
    for (auto _ : state) {
        BeginFrame();
        rings.Draw();
        GXDrawDone();
    }
    if (rings.m_nDrawn != kPeds + kProps) state.SkipWithError("not every ring was drawn");
    state.counters["rings"] = float(rings.m_nDrawn);
}
BENCHMARK(BM_RingsPass)->Unit(benchmark::kMicrosecond);

// The same donuts at the same places: the frames and fills worked out once.
void BM_PlainDonuts(benchmark::State& state) {
    OpenScene();
    const HUDEntityHealth& style = HUDEntityHealth::Get();
    struct Ring {
        CMatrix frame;
        float span;
    };
    std::vector<Ring> placed;
    for (CEntity* e : g_scene.entities) {
        CVector at;
        float ratio = 0.0f;
        if (!HUDEntityHealth::Anchor(e, at) || !HUDEntityHealth::Ratio(e, ratio)) continue;
        at.z += style.m_fHeightOffset;
        CVector side = CrossProduct(at - g_CameraManager.GetPosition(), CVector(0.0f, 0.0f, 1.0f));
        side.Normalize();
        CVector forward = CrossProduct(CVector(0.0f, 0.0f, 1.0f), side);
        forward.Normalize();
        Ring r;
        r.frame.right = forward;
        r.frame.forward = side;
        r.frame.up = CVector(0.0f, 0.0f, 1.0f);
        r.frame.pos = at;
        r.span = float(int(360.0f * ratio));
        placed.push_back(r);
    }
    const CRGBA fill = style.m_FullColour;
    for (auto _ : state) {
        BeginFrame();
        for (const Ring& r : placed) {
            QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
            QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
            Sprite::RenderDonut(&r.frame, HUDEntityHealth::kBorder, style.m_fOuterRadius,
                                style.m_fOuterRadius + style.m_fBorderWidth, 360.0f, style.m_nSegments, true);
            Sprite::RenderDonut(&r.frame, HUDEntityHealth::kBackground, style.m_fInnerRadius, style.m_fOuterRadius,
                                360.0f, style.m_nSegments, true);
            Sprite::RenderDonut(&r.frame, fill, style.m_fInnerRadius, style.m_fOuterRadius, r.span, style.m_nSegments,
                                true);
            Sprite::RenderDonut(&r.frame, HUDEntityHealth::kBorder, style.m_fInnerRadius - style.m_fBorderWidth,
                                style.m_fInnerRadius, 360.0f, style.m_nSegments, true);
            QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
        }
        GXDrawDone();
    }
    if (placed.size() != size_t(kPeds + kProps)) state.SkipWithError("not every ring was placed");
    state.counters["rings"] = float(placed.size());
}
BENCHMARK(BM_PlainDonuts)->Unit(benchmark::kMicrosecond);

}  // namespace
