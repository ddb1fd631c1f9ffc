/*
 * Checks two things about entities: how an EntityEffectKeeper ties running effects to the sockets
 * of its owner's model, and which lights the entity classes choose when SetupLighting is called.
 * The keeper tests build the chain from owner to instance to model to sockets by hand, then look
 * at the keeper's slots and at the trace of calls. The lighting tests give the static lights
 * recognisable colours, let an entity set them and read them back. Pools, trace and lights are
 * static and shared between tests, so the fixtures put them in place before use and clear them in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Light.h"
#include "engine/render/scenegraph/NrWorld.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/anim/AnimationManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/PointLights.h"
#include "game/weapons/PropAnim.h"
#include "game/peds/Accessory.h"
#include "game/world/BikeAttachment.h"
#include "game/world/Building.h"
#include "game/anim/CutsceneObject.h"
#include "game/world/Dummy.h"
#include "game/effects/EntityEffectKeeper.h"
#include "game/physics/Object.h"
#include "game/physics/Projectile.h"
#include "game/world/Treadable.h"
#include "game/world/World.h"
#include "support/JoinText.h"
#include "support/TestEffects.h"
#include "support/WorldTestSupport.h"
#include "support/StandIns.h"
#include "support/GameEffectsService.h"

namespace {

// Positions in the list of names that SetUp builds: 40 fillers come first, so Smoke is 40 and
// Sparks 41. The list ends there, so kNoEffect names nothing.
constexpr int kSmoke = 40, kSparks = 41, kNoEffect = 0xFFFF;

// An owner with a model of four sockets: hashes 100 to 103, placed at
// x = 0, 1, 2, 3.
class EffectKeeper : public ::testing::Test {
protected:
    // Runs once, before the first SetUp, because the keeper created there is taken from a pool
    // that must already exist.
    static void SetUpTestSuite() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
    }
    void SetUp() override {
        std::vector<std::string> names;
        for (int i = 0; i < kSmoke; ++i) names.push_back(JoinText("e", std::to_string(i)));
        names.push_back("Smoke");
        names.push_back("Sparks");
        effects_ = std::make_unique<TestEffects>(names);
        for (int i = 0; i < 4; ++i) {
            sockets_[i].m_hash = 100u + static_cast<uint32_t>(i);
            sockets_[i].m_offset = CVector(static_cast<float>(i), 0.0f, 0.0f);
        }
        model_.m_pSockets = sockets_;
        model_.m_numSockets = 4;
        instance_.m_pModel = &model_;
        // The keeper reaches the sockets through its owner's instance and that instance's model.
        // Tests cut this chain at one link or another to see what the keeper does without it.
        owner_.m_pAnimInstance = &instance_;
        keeper_ = new EntityEffectKeeper;
        ASSERT_NE(keeper_, nullptr);
        // A keeper comes from its pool with no owner, so it has to be given one before any effect
        // is attached.
        keeper_->m_pOwner = &owner_;
        // Tracing starts last, so the calls made while setting up are not recorded.
        trace::Enable(true);
        trace::Clear();
    }
    // The effects are stopped first, while the keeper, its owner and the effect definitions still
    // exist. One test has already cleared the owner's instance by now, so KillAllEffectsInstant
    // must manage without it. The instance is a member of the fixture, so the owner lets go of it
    // before its own destructor runs.
    void TearDown() override {
        keeper_->KillAllEffectsInstant();
        delete keeper_;
        owner_.m_pAnimInstance = nullptr;
        trace::Enable(false);
        trace::Clear();
        effects_.reset();
    }
    // A slot counts as busy when it has an effect container. A parent alone does not count, since
    // a refused attachment leaves the parent set.
    int Busy() const {
        return static_cast<int>(std::count_if(std::begin(keeper_->m_aSlots), std::end(keeper_->m_aSlots),
                                              [](EffectProxyAttach& s) { return s.GetEffectContainerPtr() != nullptr; }));
    }

    AM_SocketOffSet sockets_[4];
    AM_Model model_;
    AM_RenObj instance_;
    CEntity owner_;
    EntityEffectKeeper* keeper_ = nullptr;
    std::unique_ptr<TestEffects> effects_;
};

TEST_F(EffectKeeper, KeepersComeZeroFilledFromAPoolOf24) {
    std::vector<EntityEffectKeeper*> taken;
    for (int i = 0; i < 30; ++i) {
        EntityEffectKeeper* k = new EntityEffectKeeper;
        // An empty pool makes new return null here and not throw. The loop would go on to 30, so a
        // pool that is too large would show as well.
        if (k == nullptr) break;
        EXPECT_EQ(k->m_pOwner, nullptr);
        taken.push_back(k);
    }
    EXPECT_EQ(taken.size(), 23u);  // the fixture holds one
    // The pool is shared, and the next test's SetUp needs a keeper from it.
    for (EntityEffectKeeper* k : taken) delete k;
}

TEST_F(EffectKeeper, EffectsTakeTheFirstFreeSlotAndFollowTheirSocket) {
    keeper_->AttachEffect(kSmoke, 2);
    EffectProxyAttach& first = keeper_->m_aSlots[0];
    ASSERT_NE(first.GetEffectContainerPtr(), nullptr);
    EXPECT_EQ(first.GetParent(), &instance_);
    ASSERT_NE(first.GetAttachment(), nullptr);
    EXPECT_EQ(first.GetAttachment()->m_pSocket, &sockets_[2]);
    // The attachment points at the slot's own matrix, and that is how the effect follows its
    // socket.
    EXPECT_EQ(first.GetAttachment()->m_pMatrix, first.GetMatrix());
    // One slot is taken already, so this fills the other six.
    for (int i = 1; i < EntityEffectKeeper::kNumSlots; ++i) keeper_->AttachEffect(kSparks, 1);
    EXPECT_EQ(Busy(), 7);
    // All seven busy: nothing changes.
    trace::Clear();
    // The empty trace shows that a full keeper gives up before it starts an effect, so there is
    // nothing to stop again.
    keeper_->AttachEffect(kSmoke, 3);
    EXPECT_TRUE(trace::Take().empty());
    EXPECT_EQ(keeper_->GetEffect(kSmoke, &sockets_[3]), nullptr);
    // A slot whose effect was stopped is free again.
    keeper_->m_aSlots[4].KillEffect();
    keeper_->AttachEffect(kSmoke, 3);
    // Slot 4 is now the first free one, so the new effect must land there.
    EXPECT_EQ(keeper_->GetEffect(kSmoke, &sockets_[3]), &keeper_->m_aSlots[4]);
}

TEST_F(EffectKeeper, AnEffectThatCannotStartOrBeAttachedLeavesTheSlotFree) {
    keeper_->AttachEffect(kNoEffect, 1);
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(keeper_->m_aSlots[0].GetAttachment(), nullptr);
    // The model has sockets 0 to 3. The slot keeps its parent after the refusal but has neither
    // container nor attachment, so it can be used again.
    keeper_->AttachEffect(kSmoke, 9);  // no such socket: refused
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(keeper_->m_aSlots[0].GetAttachment(), nullptr);
    EXPECT_EQ(keeper_->m_aSlots[0].GetParent(), &instance_);
    // Every attachment of the manager's pool taken: refused too.
    AM_RenObj hog;
    hog.m_pModel = &model_;
    CMatrix placed;
    std::vector<AM_Attachment*> taken;
    AM_Attachment* a = nullptr;
    // AddAttachment returns 0 on success. A second instance of the same model takes attachments
    // until the pool refuses, so the keeper's own request then has to fail.
    while (RV_AnimationManager::gAnimationManager.AddAttachment(&hog, 0, nullptr, &a, nullptr, nullptr, &placed) == 0)
        taken.push_back(a);
    keeper_->AttachEffect(kSmoke, 1);
    EXPECT_EQ(Busy(), 0);
    // The manager serves the whole program, so every attachment taken is handed back.
    for (AM_Attachment* t : taken) RV_AnimationManager::gAnimationManager.RemoveAttachment(&hog, t);
}

TEST_F(EffectKeeper, TheClosestSocketWinsAndTheLowerIndexOnATie) {
    // Socket 2 is 0.2 away and socket 3 is 0.8 away.
    EXPECT_EQ(keeper_->FindClosestSocketIndexToLocation(CVector(2.2f, 0, 0)), 2);
    // Both sockets are 0.5 away, so a later socket must be strictly closer to replace an earlier
    // one.
    EXPECT_EQ(keeper_->FindClosestSocketIndexToLocation(CVector(1.5f, 0, 0)), 1);  // 1 and 2 tie
    EXPECT_EQ(keeper_->FindClosestSocketIndexToLocation(CVector(-50.0f, 0, 0)), 0);
    keeper_->AttachEffectPickClosestSocketLocation(kSmoke, CVector(2.9f, 0.5f, 0));
    EXPECT_NE(keeper_->GetEffect(kSmoke, &sockets_[3]), nullptr);

    model_.m_numSockets = 0;
    EXPECT_EQ(keeper_->FindClosestSocketIndexToLocation(CVector(0, 0, 0)), -1);
    // With no socket to choose, nothing is attached, and the one effect from before is still the
    // only busy slot.
    keeper_->AttachEffectPickClosestSocketLocation(kSparks, CVector(0, 0, 0));
    EXPECT_EQ(Busy(), 1);
    owner_.m_pAnimInstance = nullptr;
    EXPECT_EQ(keeper_->FindClosestSocketIndexToLocation(CVector(0, 0, 0)), -1);
}

TEST_F(EffectKeeper, DetachAndKillStopsEveryMatchWhereGetEffectAnswersTheFirst) {
    keeper_->AttachEffect(kSmoke, 1);
    keeper_->AttachEffect(kSparks, 1);
    keeper_->AttachEffect(kSmoke, 1);
    keeper_->AttachEffect(kSmoke, 2);
    EXPECT_EQ(keeper_->GetEffect(kSmoke, &sockets_[1]), &keeper_->m_aSlots[0]);
    EXPECT_EQ(keeper_->GetEffect(kSparks, &sockets_[2]), nullptr);
    trace::Clear();
    // The socket is named here by its hash, where AttachEffect takes an index: 101 is socket 1.
    // Slots 0 and 2 match and are stopped. Slot 1 holds another effect and slot 3 another socket,
    // so both go on.
    keeper_->DetachAndKillEffect(kSmoke, 101);
    const std::vector<std::string> got = trace::Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "EffectProxy::KillEffect"), 2);
    EXPECT_EQ(keeper_->GetEffect(kSmoke, &sockets_[1]), nullptr);
    EXPECT_EQ(keeper_->m_aSlots[0].GetAttachment(), nullptr);
    EXPECT_NE(keeper_->GetEffect(kSparks, &sockets_[1]), nullptr);
    EXPECT_NE(keeper_->GetEffect(kSmoke, &sockets_[2]), nullptr);
    keeper_->DetachAndKillEffect(kSmoke, 999);  // no such socket
    EXPECT_EQ(Busy(), 2);

    keeper_->KillAllEffectsInstant();
    EXPECT_EQ(Busy(), 0);
    for (EffectProxyAttach& s : keeper_->m_aSlots) EXPECT_EQ(s.GetAttachment(), nullptr);
}

// Each class's light choice, told apart by distinct colours for the world,
// peds, props and sky.
class EntityLightingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
    }
    // The ambients differ in red and the sky colours in green, so one channel of each light read
    // back tells which colour was chosen.
    void SetUp() override {
        ASSERT_TRUE(CQvlLights::Create(nullptr));
        CQvlLights::ms_worldAmbient = RGBAReal(0.1f, 0.0f, 0.0f, 1.0f);
        CQvlLights::ms_pedAmbient = RGBAReal(0.2f, 0.0f, 0.0f, 1.0f);
        CQvlLights::ms_propAmbient = RGBAReal(0.3f, 0.0f, 0.0f, 1.0f);
        CQvlLights::ms_skyColour1 = RGBAReal(0.0f, 0.4f, 0.0f, 1.0f);
        CQvlLights::ms_skyColour2 = RGBAReal(0.0f, 0.5f, 0.0f, 1.0f);
        InstallGameEffects();  // the point lights, as the stages install them
        trace::Enable(true);
    }
    // Takes things down in the reverse of their setup: the point lights go first, and the lights
    // created at the start of SetUp go last.
    void TearDown() override {
        RemoveGameEffects();
        trace::Enable(false);
        trace::Clear();
        NrWorld::Reset();
        CQvlLights::Destroy();
    }
    // Lights set to a marker colour first, so that "left as they are" shows.
    struct Seen {
        float ambient;
        float sky1;
        bool pointLights;
        CVector where;  // the point lights' position, when asked for
    };
    // One strong point light below the origin: a model set up with the
    // point lights takes a custom light pointing from it to the model.
    static constexpr float kLightDepth = -50.0f;
    // Lets one entity set the lights and reports what it did. The colours, custom lights and point
    // lights are reset on each call, so a result owes nothing to the entity before it, and a test
    // may call this repeatedly for the same entity.
    static Seen Light(CEntity* e) {
        const RGBAReal marker(0.9f, 0.9f, 0.9f, 1.0f);
        CQvlLights::ms_pAmbient->SetColour(marker);
        CQvlLights::ms_pDirectional1->SetColour(marker);
        CQvlLights::RemoveAllCustomLights();
        // Emptied first so that the light added next is the only one, and emptied again after
        // SetupLighting.
        CPointLights::NumLights = 0;
        CPointLights::AddLight(CPointLights::kPoint, CVector(0, 0, kLightDepth), CVector(), 1000.0f, 0.5f, 0.5f, 0.5f,
                               0, false);
        e->SetupLighting();
        CPointLights::NumLights = 0;
        Seen seen{CQvlLights::ms_pAmbient->GetColour().red, CQvlLights::ms_pDirectional1->GetColour().green, false,
                  CVector()};
        // The custom lights were removed above, so any found now was added by this entity's
        // SetupLighting.
        if (CQvlLights::ms_nCustomLights > 0) {
            seen.pointLights = true;
            seen.where = CQvlLights::ms_apCustom[0]->m_pFrame->GetLocal().forward;
        }
        CQvlLights::RemoveAllCustomLights();
        return seen;
    }
    // The way the light points at a model standing there.
    static CVector From(const CVector& at) {
        // For a model at (1, 2, 3) the difference is (1, 2, 53), which is then scaled to length 1.
        CVector d = at - CVector(0, 0, kLightDepth);
        d.Normalize();
        return d;
    }
    static bool Near(const CVector& a, const CVector& b) { return (a - b).Magnitude() < 1e-4f; }
};

TEST_F(EntityLightingTest, EachClassChoosesItsLights) {
    auto* building = new CBuilding;
    auto* treadable = new CTreadable;
    auto* dummy = new CDummyObject;
    auto* basket = new CBikeAttachment;
    auto* ped = new CPed;
    auto* vehicle = new CAutomobile;
    auto* accessory = new CAccessory;
    auto* projectile = new CProjectile;
    auto* object = new CObject;
    auto* prop = new CPropAnim;
    // These are among the classes lit by the point lights. A place off the vertical axis gives a
    // direction that differs from the one at the origin.
    for (CEntity* e : std::initializer_list<CEntity*>{ped, vehicle, accessory}) e->SetPosition(CVector(1, 2, 3));

    struct Case {
        const char* name;
        CEntity* entity;
        float ambient;
        float sky1;
        bool pointLights;
    };
    // A sky value of 0.9 is the marker, so buildings and treadables leave that light alone. A
    // value of 0 means the marker was overwritten, so dummies and bike attachments do set both
    // lights.
    const Case cases[] = {
        {"building", building, 0.1f, 0.9f, false},
        {"treadable", treadable, 0.1f, 0.9f, false},
        {"dummy", dummy, 0.0f, 0.0f, false},
        {"bike attachment", basket, 0.0f, 0.0f, false},
        {"ped", ped, 0.2f, 0.4f, true},
        {"vehicle", vehicle, 0.2f, 0.4f, true},
        {"accessory", accessory, 0.2f, 0.4f, true},
        {"projectile", projectile, 0.3f, 0.4f, false},
        {"object", object, 0.3f, 0.4f, false},
        {"prop", prop, 0.3f, 0.4f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen seen = Light(c.entity);
        EXPECT_FLOAT_EQ(seen.ambient, c.ambient);
        EXPECT_FLOAT_EQ(seen.sky1, c.sky1);
        EXPECT_EQ(seen.pointLights, c.pointLights);
    }
    // A second call for the ped, now for the direction: the light must point at its own position.
    EXPECT_TRUE(Near(Light(ped).where, From(CVector(1, 2, 3))));

    // Own colours: the ambient takes the colour, the sky lights the sky's.
    object->m_nObjectFlags |= OBJECT_OWN_LIGHT_COLOUR;
    // Red is enough, since Light reports that channel of the ambient.
    object->m_lightColour[0] = 0.7f;
    EXPECT_FLOAT_EQ(Light(object).ambient, 0.7f);
    EXPECT_FLOAT_EQ(Light(object).sky1, 0.4f);
    // A prop whose light pulses is lit by the pulse; switched off, by the
    // props' ambient again.
    prop->SetLightPulsate(true);
    prop->m_LightColour = RGBAReal(0.6f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(Light(prop).ambient, 0.6f);
    prop->SetLightPulsate(false);
    EXPECT_FLOAT_EQ(Light(prop).ambient, 0.3f);
    // An accessory with its own lighting leaves the lights alone.
    accessory->m_nLightingSwitch = 1;
    // The 0.9 that comes back is the marker, which shows that the ambient was not touched.
    const Seen alone = Light(accessory);
    EXPECT_FLOAT_EQ(alone.ambient, 0.9f);
    EXPECT_FALSE(alone.pointLights);

    for (CEntity* e : std::initializer_list<CEntity*>{building, treadable, dummy, basket, ped, vehicle, accessory,
                                                      projectile, object, prop}) {
        // The objects are deleted as CEntity, so its destructor has to be virtual for the derived
        // parts to be destroyed.
        delete e;
    }
}

TEST_F(EntityLightingTest, ACutsceneObjectIsLitAtItsRootFrame) {
    auto* actor = new CCutsceneObject;
    actor->SetPosition(CVector(5, 6, 7));
    // Without a root frame the object's own position counts.
    Seen seen = Light(actor);
    EXPECT_FLOAT_EQ(seen.ambient, 0.2f);
    EXPECT_TRUE(Near(seen.where, From(CVector(5, 6, 7))));
    CFrame root;
    root.GetLocal().pos = CVector(-1, -2, -3);
    // Called after the position is set, so that the frame's derived values match it before the
    // light is chosen.
    root.UpdateElements();
    actor->m_animObject.m_pRootFrame = &root;
    seen = Light(actor);
    EXPECT_TRUE(Near(seen.where, From(CVector(-1, -2, -3))));
    // The frame is a local variable, so the actor lets go of it before it is deleted.
    actor->m_animObject.m_pRootFrame = nullptr;
    delete actor;
}

}  // namespace
