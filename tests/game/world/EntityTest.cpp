/*
 * Exercises world entities through their public calls: placement and matrix borrowing, bounds and
 * collision, on-screen tests, drawing, animation and pre-render effects. The Entities fixture
 * gives each test a freshly initialised model table holding one box model, and EntityDrawing adds
 * an atomic and clump whose render callback records the render states seen at each draw. Tests
 * build an entity, attach or create its scene-graph object, call one method and compare fields,
 * recorded draws or trace lines. Matrix stock, timer, camera, weapon range and trace are global,
 * so order matters: tests take baselines first and put back much of what they change. Objects
 * owned by a test are detached before their entity is deleted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/BufferedStream.h"
#include "base/Quaternion.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/Shader.h"
#include "engine/render/scenegraph/Atomic.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimTrack.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/core/Progress.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/Dummy.h"
#include "game/physics/Object.h"
#include "game/world/Entity.h"
#include "game/core/ModelIndices.h"
#include "game/physics/Projectile.h"
#include "game/world/TempColModels.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/TimeCycle.h"
#include "game/camera/CameraServiceImpl.h"
#include "support/StageHooks.h"
#include "support/StreamingServices.h"
#include "formats/AnimFiles.h"
#include "support/StandIns.h"
#include "support/GameEffectsService.h"
#include "support/ProjectileTableService.h"

namespace {

// Base index of the test models. Tests that need further models add small offsets to it, so each
// stays clear of the box model the fixture registers here.
constexpr int kModel = 9000;

// The model refers to col_ itself and takes no copy, so a test can read back from col_ what an
// entity wrote into its collision model, such as the owner.
class Entities : public ::testing::Test {
protected:
    // Runs once per suite, not per test, so whatever a test does to the matrix stock carries over
    // to the next one. Tests that count matrices restart the array themselves.
    static void SetUpTestSuite() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CTempColModels::Initialise();
    }
    // The model table starts empty for each test, so a model index or flag set by one test cannot
    // leak into another through the box model.
    void SetUp() override {
        CModelInfo::Initialise();
        CBaseModelInfo* info = CModelInfo::AddSimpleModel(kModel, "crate_box");
        // The box spans x -1..1, y -2..2 and z -0.5..3, with a sphere of radius 2.5 centred one
        // unit up. Bounds, touch, frustum and sphere tests derive their expected numbers from
        // these, so changing them breaks those tests.
        col_.m_boundingBox.Set({-1, -2, -0.5f}, {1, 2, 3});
        col_.m_boundingSphere.Set(2.5f, CVector(0, 0, 1));
        info->SetColModel(col_, false);
        SetCameraService(&TheCameraService());  // the view, as the stages install it
    }
    void TearDown() override {
        stage_hooks::Remove();  // the hooks some tests install; the camera service too
        // The table is initialised again while col_ still exists, because the box model refers to
        // this member and col_ dies with the fixture right after.
        CModelInfo::Initialise();
    }
    CColModel col_;
};

// Pins the state straight after construction, before any model is set. The flag loop covers the
// full flag range, so a default that is added or dropped shows up with its index in the failure
// message.
TEST_F(Entities, NewEntityDefaults) {
    CBuilding* e = new CBuilding();
    EXPECT_EQ(e->GetStatus(), 4);
    EXPECT_EQ(e->m_nModelIndex, -1);
    EXPECT_EQ(e->m_nIplIndex, 255);
    // The entity's own defaults (0, 11, 55) and a building's (1, 3, 41).
    for (int i = 0; i < CEntityFlags::kNumFlags; ++i) {
        EXPECT_EQ(e->GetFlag(i), i == 0 || i == 11 || i == 55 || i == 1 || i == 3 || i == 41) << i;
    }
    // Indexes with no flag behind them answer false, so callers may ask without checking the range
    // first.
    EXPECT_FALSE(e->GetFlag(-1));
    EXPECT_FALSE(e->GetFlag(59));
    EXPECT_EQ(GetEntityAsPed(e), nullptr);
    // The cast accepts null and answers null, as it does for an entity of another type.
    EXPECT_EQ(GetEntityAsPed(nullptr), nullptr);
    EXPECT_TRUE(e->IsType(CEntity::GetCEntity()));
    EXPECT_TRUE(CEntity::IsEntityPointerValid(e));
    EXPECT_FALSE(CEntity::IsEntityPointerValid(nullptr));
    delete e;
}

TEST_F(Entities, HeadingZeroAddsAndLevelMatrixBorrowsNothing) {
    CBuilding* e = new CBuilding();
    e->SetPosition(10, 20, 30);
    // With no heading and no matrix, the transform is a plain sum: (10+1, 20+2, 30+3).
    EXPECT_EQ(e->TransformIntoWorldSpace(CVector(1, 2, 3)), CVector(11, 22, 33));
    CMatrix level;
    level.SetRotateZOnly(0.5f);
    level.pos = CVector(5, 6, 7);
    // A matrix that only turns about z can be held as heading plus position, so with false as the
    // second argument nothing is borrowed from the stock. With true, below, the entity takes a
    // matrix even for this level one.
    e->SetMatrix(level, false);
    EXPECT_EQ(e->GetMatrix(), nullptr);
    EXPECT_FLOAT_EQ(e->GetHeading(), 0.5f);
    EXPECT_EQ(e->GetPosition(), CVector(5, 6, 7));
    e->SetMatrix(level, true);
    ASSERT_NE(e->GetMatrix(), nullptr);
    EXPECT_EQ(e->GetPosition(), CVector(5, 6, 7));
    EXPECT_TRUE(e->IsWithinArea(6, 7, 4, 5));  // corners in either order, edges included
    // Read as corners (6, 7, 0) and (6, 7, 6), the volume is x 6..6, y 7..7 and z 0..6, so the
    // position (5, 6, 7) lies outside on each axis.
    EXPECT_FALSE(e->IsWithinArea(6, 7, 0, 6, 7, 6));
    delete e;
}

// A restart keeps links the stock grew by, so the stock is the 750 and any
// an earlier test grew.
int MatrixStock() { return CPlaceable::kNumMatrices + gMatrixList.m_nGrown; }

// Fills the whole stock with ordinary borrowers, then asks for one more. The answer must come from
// eviction, not growth, and the evicted entity must still know where it is and which way it faces.
TEST_F(Entities, Seven51stBorrowTakesTheOldestDynamicMatrix) {
    // Restarting the array makes the order of borrowing known, so owners[0] is certain to be the
    // oldest borrower when the stock runs out.
    CPlaceable::InitMatrixArray();
    const int grown = gMatrixList.m_nGrown;
    std::vector<CPlaceable*> owners;
    for (int i = 0, stock = MatrixStock(); i < stock; ++i) {
        owners.push_back(new CBuilding());
        owners.back()->AllocateMatrix();
    }
    // A tilt about x combined with a turn about z gives the first owner something heading and
    // position cannot hold, which is what makes the loss visible later.
    CMatrix tilted;
    tilted.SetRotateX(0.3f);
    tilted.RotateZ(1.0f);
    tilted.pos = CVector(1, 2, 3);
    owners[0]->SetMatrix(tilted, false);  // the first borrower: oldest
    // Read while the matrix is still held, because after the eviction the heading is the only part
    // of the orientation left to compare.
    const float heading = owners[0]->GetHeading();
    auto* late = new CBuilding();
    late->AllocateMatrix();
    ASSERT_NE(late->GetMatrix(), nullptr);
    // The evicted owner falls back to position and heading. Code that keeps a pointer from
    // GetMatrix across another entity's borrow would therefore be reading a matrix that now
    // belongs to someone else.
    EXPECT_EQ(owners[0]->GetMatrix(), nullptr);
    EXPECT_EQ(owners[0]->GetPosition(), CVector(1, 2, 3));
    EXPECT_FLOAT_EQ(owners[0]->GetHeading(), heading);
    EXPECT_EQ(owners[0]->GetUpVector(), CVector(0, 0, 1));  // pitch and roll lost
    EXPECT_EQ(gMatrixList.m_nGrown, grown);
    delete late;
    for (CPlaceable* p : owners) delete p;
}

// Static borrowers are not evicted, so when they hold the entire stock a further request has to
// add links instead.
TEST_F(Entities, StockGrowsWhenEveryBorrowerIsStatic) {
    CPlaceable::InitMatrixArray();
    std::vector<CPlaceable*> owners;
    for (int i = 0, stock = MatrixStock(); i < stock; ++i) {
        owners.push_back(new CBuilding());
        owners.back()->AllocateStaticMatrix();
    }
    const int grown = gMatrixList.m_nGrown;
    auto* late = new CBuilding();
    late->AllocateMatrix();
    EXPECT_NE(late->GetMatrix(), nullptr);
    // Only growth is checked, not its size, so the number of links added at a time may change
    // without breaking this test.
    EXPECT_GT(gMatrixList.m_nGrown, grown);
    // Growing must not disturb links already handed out: each static owner still holds its matrix.
    for (CPlaceable* p : owners) EXPECT_NE(p->GetMatrix(), nullptr);
    delete late;
    // The owners are deleted before the restart, so no entity still holds a link when the array is
    // rebuilt.
    for (CPlaceable* p : owners) delete p;
    // A restart keeps the grown links and hands them out again.
    CPlaceable::InitMatrixArray();
    // After the restart every link is back on the free list, the grown ones included. Losing them
    // here would make the free list shorter than the sum.
    EXPECT_EQ(CMatrixLinkList::Length(gMatrixList.freeHead, gMatrixList.freeTail),
              CPlaceable::kNumMatrices + gMatrixList.m_nGrown);
    // Only a shutdown drops the grown links. The array is then initialised again so that later
    // tests find a stock to borrow from.
    CPlaceable::ShutdownMatrixArray();
    EXPECT_EQ(gMatrixList.m_nGrown, 0);
    CPlaceable::InitMatrixArray();
}

// Walks one entity from its bounds to its collision set-up, with a quarter turn so that mistakes
// between the model's axes and the world's show up.
TEST_F(Entities, BoundsClosestPointAndCollisionSetUp) {
    CBuilding* e = new CBuilding();
    e->SetModelIndexNoCreate(kModel);
    e->SetPosition(100, 50, 0);
    // The quarter turn swaps the box's half sizes: 2 now runs along x and 1 along y. Around (100,
    // 50) that gives x 98..102 and y 49..51, with bottom as the lower y.
    e->SetHeading(static_cast<float>(M_PI / 2));
    const CRect r = e->GetBoundRect();
    EXPECT_NEAR(r.left, 98.0f, 1e-4f);
    EXPECT_NEAR(r.right, 102.0f, 1e-4f);
    EXPECT_NEAR(r.bottom, 49.0f, 1e-4f);
    EXPECT_NEAR(r.top, 51.0f, 1e-4f);
    EXPECT_EQ(e->GetBoundRadius(), 2.5f);
    // The 5 is twice the sphere's radius of 2.5. The box would give only 3.5 from its z range of
    // -0.5 to 3.
    EXPECT_FLOAT_EQ(e->GetHeight(), 5.0f);
    // The box reaches 0.5 below the model's origin, and that depth comes back as a positive
    // distance.
    EXPECT_FLOAT_EQ(e->GetDistanceFromCentreOfMassToBaseOfModel(), 0.5f);
    const CVector inside(100.5f, 50.2f, 1.0f);
    // A point inside the turned box is its own closest point, while the one at z 10 is pulled down
    // to the box's top at 3.
    const CVector closest = e->GetClosestPoint(inside);
    EXPECT_NEAR(closest.x, inside.x, 1e-4f);
    EXPECT_NEAR(closest.y, inside.y, 1e-4f);
    EXPECT_NEAR(e->GetClosestPoint(CVector(100, 50, 10)).z, 3.0f, 1e-4f);
    // Touching is measured against the sphere, not the box. Its centre is at z 1, so the point at
    // z 4 is 3 away, which is 0.5 outside the radius of 2.5: reach 0.6 touches and 0.4 does not.
    // The box top at 3 would be a full unit away and fail both.
    EXPECT_TRUE(e->GetIsTouching(CVector(100, 50, 4), 0.6f));
    EXPECT_FALSE(e->GetIsTouching(CVector(100, 50, 4), 0.4f));

    e->SetFlag(EF_USES_COLLISION, true);
    // Even though the flag is cleared, the entity has been recorded as owner of the collision
    // model, as the check on col_ shows.
    e->InitCollision();  // a model without volumes does not collide
    EXPECT_FALSE(e->GetFlag(EF_USES_COLLISION));
    EXPECT_EQ(col_.m_pOwner, e);
    delete e;
    EXPECT_EQ(col_.m_pOwner, nullptr);  // the owner let go at death

    // The shared box model takes a different path from one without volumes: the entity is marked
    // as using a bounding box and does not report collision.
    CModelInfo::GetModelInfo(kModel)->SetColModel(CTempColModels::ms_colModelBBox, false);
    CBuilding* boxed = new CBuilding();
    boxed->SetModelIndexNoCreate(kModel);
    boxed->SetFlag(EF_USES_COLLISION, true);
    boxed->InitCollision();
    EXPECT_TRUE(boxed->GetFlag(EF_BBOX_COLMODEL));
    EXPECT_FALSE(boxed->GetUsesCollision());
    // This collision model is static and outlives the entity, so its owner is cleared before the
    // entity goes.
    CTempColModels::ms_colModelBBox.SetEntity(nullptr);
    delete boxed;
}

// A test double of the player's progress at a chosen chapter.
class ChapterProgress final : public NoProgress {
public:
    // The one answer the collision test varies; whatever else is asked of the progress comes from
    // the base class.
    int CurrentChapter() const override { return chapter; }
    int chapter = 0;
};

// The model's mask holds one bit per chapter: 0x06 is binary 110, so bits 1 and 2 are set and bit
// 0 is not.
TEST_F(Entities, CollisionFollowsTheModelsChaptersAtTheCurrentChapter) {
    CModelInfo::GetModelInfo(kModel)->m_chapterMask = 0x06;  // chapters 1 and 2
    CBuilding* e = new CBuilding();
    e->SetModelIndexNoCreate(kModel);
    // Both flags are on, so in the cases below the chapter alone decides the answer.
    e->SetFlag(EF_USES_COLLISION, true);
    e->SetFlag(EF_COLLISION_PROCESSING, true);
    ChapterProgress progress;
    SetProgress(&progress);
    const struct {
        int chapter;
        // Chapters 8 and -1 have no bit in the mask and must answer false. A shift by a negative
        // count is undefined in C++, so -1 cannot simply be used as a shift.
        bool uses;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {8, false}, {-1, false}};
    for (const auto& c : cases) {
        progress.chapter = c.chapter;
        EXPECT_EQ(e->GetUsesCollision(), c.uses) << c.chapter;
    }
    // The double is a local variable, so it has to be uninstalled before the test returns and its
    // address goes stale.
    SetProgress(nullptr);
    EXPECT_FALSE(e->GetUsesCollision());  // the stand-still answer: chapter 0
    delete e;
}

// An interval of n is true on one frame in n, with the entity's seed shifting which frame that is
// so that entities spread their work. Intervals 0 and 1 are true on each frame.
TEST_F(Entities, CheckIntervalAndAreas) {
    CBuilding* e = new CBuilding();
    e->m_nRandomSeed = 3;
    int hits4 = 0;
    for (uint32_t f = 0; f < 64; ++f) {
        CTimer::m_FrameCounter = f;
        EXPECT_TRUE(e->CheckInterval(1));
        EXPECT_TRUE(e->CheckInterval(0));
        hits4 += e->CheckInterval(4) ? 1 : 0;
    }
    // 64 frames at one in four give 16 hits whatever the seed, because 64 is a multiple of 4.
    EXPECT_EQ(hits4, 16);
    // The frame counter wraps at 65535 in the sum: 65532 + 3 gives v = 1.
    CTimer::m_FrameCounter = 65532;
    EXPECT_FALSE(e->CheckInterval(2));
    CTimer::m_FrameCounter = 0;
    e->m_nAreaCode = 1;
    // An entity with area code 1 also counts as being in another area, here 5, whereas code 4
    // matches no area but its own in this check.
    EXPECT_TRUE(e->IsInArea(5));
    e->m_nAreaCode = 4;
    EXPECT_FALSE(e->IsInArea(5));
    delete e;
}

TEST_F(Entities, OnScreenFlagsAndShoreFoam) {
    CBuilding* e = new CBuilding();
    e->SetModelIndexNoCreate(kModel);
    e->SetPosition(500, 0, 0);
    g_CameraManager.m_vecPosition = CVector(0, 0, 0);
    standins::SetViewRange(100.0f);
    EXPECT_FALSE(e->GetIsOnScreen());
    e->SetFlag(EF_ALWAYS_ON_SCREEN, true);
    EXPECT_TRUE(e->GetIsOnScreen());
    EXPECT_TRUE(e->GetIsOnScreenVisi());
    // Being on screen is not enough to be visible: the flag still stands, but nothing is attached
    // to draw.
    EXPECT_FALSE(e->IsVisible());  // no scene-graph object
    standins::SetViewRange(0.0f);
    e->SetFlag(EF_OFF_SCREEN, true);
    EXPECT_FALSE(e->ShouldUpdateAnim());
    e->SetFlag(EF_ALWAYS_ANIMATE, true);
    // The always-animate flag wins over the off-screen flag, which stays set.
    EXPECT_TRUE(e->ShouldUpdateAnim());
    delete e;

    // Starts the first wave at 0.15 with the lowest speed, so the climb below does not depend on
    // what other tests left in these static values.
    CEntity::m_rWaveVOfs[0] = 0.15f;
    CEntity::m_rWaveVDir[0] = 0.003f;
    float prev = CEntity::m_rWaveVOfs[0];
    bool reachedTop = false;
    // On the way up the speed is at least 0.003, so the 0.85 to climb needs at most 284 frames and
    // the limit of 400 is enough. The limit only keeps a stuck wave from looping forever.
    for (int f = 0; f < 400 && !reachedTop; ++f) {
        const float speed = CEntity::m_rWaveVDir[0];
        CEntity::UpdateShoreFoam();
        // The frame that reaches the top turns the direction round, so it leaves before the step
        // checks, which hold only for the climb.
        if (CEntity::m_rWaveVOfs[0] >= 1.0f) {
            reachedTop = true;
            EXPECT_LT(CEntity::m_rWaveVDir[0], 0.0f);  // bounced
            break;
        }
        // The offset moves by the speed as it stood before the call; the new speed takes effect on
        // the next frame.
        EXPECT_FLOAT_EQ(CEntity::m_rWaveVOfs[0], prev + speed);
        EXPECT_GE(CEntity::m_rWaveVDir[0], 0.003f);
        if (prev + speed < 0.5f) {
            // In the lower half the speed grows by 2 percent a frame, for example 0.003 to
            // 0.00306, and is held at 0.003 from below.
            EXPECT_FLOAT_EQ(CEntity::m_rWaveVDir[0], std::fmax(speed * 1.02f, 0.003f));
        }
        prev = CEntity::m_rWaveVOfs[0];
    }
    EXPECT_TRUE(reachedTop);
    EXPECT_GE(CEntity::m_rWaveUOfs[1], 0.0f);
    EXPECT_LE(CEntity::m_rWaveUOfs[1], 1.0f);
}

// Corners may lie outside different planes while the box still crosses the view, so an entity is
// rejected only when a single plane has all eight corners on its outer side.
TEST_F(Entities, CornerTestIsOffScreenOnlyWhenOnePlaneHasEveryCorner) {
    CBuilding* e = new CBuilding();
    ASSERT_NE(e, nullptr);
    e->SetModelIndexNoCreate(kModel);  // box x -1..1, y -2..2, z -0.5..3
    g_CameraManager.m_vecPosition = CVector(0, 0, 0);
    standins::SetViewRange(1.0f);  // the centre alone never passes
    CMatrix facingBack;
    facingBack.SetRotateZOnly(static_cast<float>(M_PI));
    // The side planes of a 70-degree view.
    const float fov = g_CameraManager.m_fFOV;
    g_CameraManager.m_fFOV = 70.0f;
    // The planes are derived from the field of view, so they must be rebuilt after the field
    // changes; the same pair of steps at the end puts the old view back.
    g_CameraManager.UpdateFrustum();
    struct Case {
        float x, y;
        bool facingBack;
        bool onScreen;
    };
    // Half of 70 degrees is 35, so at 50 ahead the side plane lies near x = 50 * tan(35) = 35.01,
    // and a box at x 34..36 has corners on both sides of it. At y 1.5 the box runs from -0.5 to
    // 3.5 and so crosses the near plane.
    const Case cases[] = {
        {0, 50, false, true},      {0, -50, false, false},  // behind the near plane
        {0, 3000, false, false},                            // past the far plane
        {200, 50, false, false},   {-200, 50, false, false},  // beyond a side plane
        {0, 1.5f, false, true},                             // straddles the near plane
        {35, 50, false, true},                              // straddles a side plane
        {0, -50, true, true},      {0, 50, true, false},
    };
    for (const Case& c : cases) {
        // Turning the camera by half a circle swaps ahead and behind, so the last two cases are
        // the first two with the answers exchanged.
        g_CameraManager.m_cameraMatrix = c.facingBack ? facingBack : CMatrix();
        e->SetPosition(c.x, c.y, 0.0f);
        EXPECT_EQ(e->GetIsOnScreenComplex(), c.onScreen) << c.x << "," << c.y << " back " << c.facingBack;
    }
    // A visible centre answers at once.
    g_CameraManager.m_cameraMatrix = CMatrix();
    standins::SetViewRange(0.0f);
    e->SetPosition(0, -50, 0);
    EXPECT_TRUE(e->GetIsOnScreenComplex());
    g_CameraManager.m_fFOV = fov;
    g_CameraManager.UpdateFrustum();
    delete e;
}

TEST_F(Entities, MotionDeltaMovesAlongOwnAxesAndTurnsAfterTheOrientation) {
    // A quaternion holds half the angle, so sine and cosine of 45 degrees make a turn of 90.
    const float s = std::sin(static_cast<float>(M_PI / 4)), c = std::cos(static_cast<float>(M_PI / 4));
    const CQuaternion quarterTurn(0, 0, s, c);  // 90 degrees about z
    const CQuaternion none(0, 0, 0, 1);

    CBuilding* flat = new CBuilding();
    ASSERT_NE(flat, nullptr);
    flat->SetPosition(10, 20, 0);
    flat->SetHeading(static_cast<float>(M_PI / 2));  // forward is -x, right is +y
    // The delta's x runs along right and its y along forward: 3 along +y and 2 along -x take (10,
    // 20) to (8, 23). Turning before moving would end elsewhere, so the move has to use the old
    // heading.
    flat->ApplyMotionDelta(quarterTurn, CVector(3, 2, 0.5f));
    EXPECT_EQ(flat->GetMatrix(), nullptr);
    EXPECT_NEAR(flat->GetPosition().x, 8.0f, 1e-4f);
    EXPECT_NEAR(flat->GetPosition().y, 23.0f, 1e-4f);
    EXPECT_NEAR(flat->GetPosition().z, 0.5f, 1e-4f);
    // Two quarter turns make half a circle. The cosine is compared because the heading may come
    // back as either +pi or -pi, and both give -1.
    EXPECT_NEAR(std::cos(flat->GetHeading()), -1.0f, 1e-4f);
    delete flat;

    // A tilted entity moves along its tilted forward axis; d.z stays world z.
    CBuilding* tilted = new CBuilding();
    ASSERT_NE(tilted, nullptr);
    CMatrix m;
    m.SetRotateX(0.4f);
    m.pos = CVector(1, 2, 3);
    tilted->SetMatrix(m, true);
    ASSERT_NE(tilted->GetMatrix(), nullptr);
    // Copied before the move, because the expected position is built from the axis as it was.
    const CVector forward = tilted->GetMatrix()->forward;
    tilted->ApplyMotionDelta(none, CVector(0, 2, 1));
    EXPECT_NEAR(tilted->GetPosition().x, 1.0f + 2.0f * forward.x, 1e-4f);
    // With a tilt of 0.4 the forward y is cos(0.4), about 0.921, so two units forward end near y
    // 3.842.
    EXPECT_NEAR(tilted->GetPosition().y, 2.0f + 2.0f * forward.y, 1e-4f);
    EXPECT_NEAR(tilted->GetPosition().z, 4.0f + 2.0f * forward.z, 1e-4f);
    EXPECT_NEAR(tilted->GetMatrix()->forward.z, forward.z, 1e-4f);
    EXPECT_NEAR(tilted->GetMatrix()->up.Magnitude(), 1.0f, 1e-4f);
    // The turn is about the entity's own up axis: forward swings to where
    // the left side was, up stays.
    const CVector right = tilted->GetMatrix()->right;
    const CVector up = tilted->GetMatrix()->up;
    tilted->ApplyMotionDelta(quarterTurn, CVector(0, 0, 0));
    for (int k = 0; k < 3; ++k) {
        // Indexing from x walks the x, y and z of the axis in turn, so one loop compares all three
        // components.
        EXPECT_NEAR((&tilted->GetMatrix()->forward.x)[k], -(&right.x)[k], 1e-4f) << k;
        EXPECT_NEAR((&tilted->GetMatrix()->up.x)[k], (&up.x)[k], 1e-4f) << k;
    }
    delete tilted;
}

// Alpha lives in the materials of the geometry, so setting it on an entity has to walk its object:
// one geometry for an atomic, the geometry of each atomic for a clump.
TEST_F(Entities, ObjectAlphaReachesEveryMaterialAndKeepsTheColour) {
    CGeometry geometries[2];
    CAtomic atomics[2];
    for (int g = 0; g < 2; ++g) {
        ASSERT_TRUE(geometries[g].m_materials.SetNumMaterials(2));
        for (uint32_t m = 0; m < 2; ++m) {
            RGBA& colour = geometries[g].m_materials.m_pMaterials[m].m_colour;
            // Red differs by material and blue by geometry, so a colour copied from the wrong
            // place would be caught and not just a lost one.
            colour.red = static_cast<uint8_t>(10 + m);
            colour.green = 20;
            colour.blue = static_cast<uint8_t>(30 + g);
            colour.alpha = 255;
        }
        atomics[g].m_pGeometry = &geometries[g];
    }
    CClump clump;
    clump.AddAtomic(&atomics[0]);
    clump.AddAtomic(&atomics[1]);

    CBuilding* e = new CBuilding();
    ASSERT_NE(e, nullptr);
    e->SetQvlObjectAlpha(7);  // no object: nothing
    e->AttachToQvlObject(&atomics[0]);
    e->SetQvlObjectAlpha(100);
    EXPECT_EQ(geometries[0].m_materials.m_pMaterials[1].m_colour.alpha, 100);
    EXPECT_EQ(geometries[1].m_materials.m_pMaterials[0].m_colour.alpha, 255);  // another atomic
    e->DetachFromQvlObject();

    e->AttachToQvlObject(&clump);
    // 300 becomes 255. Cut to its low byte it would have been 44, and an object meant to be opaque
    // would turn nearly transparent.
    e->SetQvlObjectAlpha(300);  // held to a byte
    for (int g = 0; g < 2; ++g) {
        for (uint32_t m = 0; m < 2; ++m) {
            const RGBA& colour = geometries[g].m_materials.m_pMaterials[m].m_colour;
            EXPECT_EQ(colour.alpha, 255);
            EXPECT_EQ(colour.red, 10 + m);
            EXPECT_EQ(colour.blue, 30 + g);
        }
    }
    e->SetQvlObjectAlpha(0);
    EXPECT_EQ(geometries[1].m_materials.m_pMaterials[1].m_colour.alpha, 0);
    // The clump and atomics live on the stack, so the entity lets go of them before it is deleted;
    // its destructor gives back whatever object it still holds.
    e->DetachFromQvlObject();
    delete e;
}

// The matrix query fails without an animation instance or a matching socket hash. The skip applies
// only when three conditions meet, and the cases drop them one at a time.
TEST_F(Entities, SocketMatrixNeedsTheSocketAndMaySkipOffScreen) {
    AM_SocketOffSet sockets[2];
    sockets[0].m_hash = 0x1111;
    sockets[0].m_offset = CVector(1, 2, 3);
    sockets[1].m_hash = 0x2222;
    sockets[1].m_bUpdate = true;
    sockets[1].m_offset = CVector(4, 5, 6);
    AM_Model model;
    model.m_pSockets = sockets;
    model.m_numSockets = 2;
    AM_RenObj instance;
    instance.m_pModel = &model;

    CBuilding* e = new CBuilding();
    ASSERT_NE(e, nullptr);
    CMatrix out;
    EXPECT_FALSE(G_GetSocketMat(e, 0x1111, &out, false));  // no instance
    e->m_pAnimInstance = &instance;
    EXPECT_FALSE(G_GetSocketMat(e, 0x3333, &out, false));  // no such socket
    // Skipping is allowed here and the socket updates, but the entity is not yet marked off
    // screen, so the matrix is still given.
    ASSERT_TRUE(G_GetSocketMat(e, 0x2222, &out, true));
    EXPECT_EQ(out.pos, CVector(4, 5, 6));
    e->SetFlag(EF_OFF_SCREEN, true);
    struct Case {
        uint32_t hash;
        bool skip;
        bool answer;
    };
    // Skipped only when asked, off screen and the socket updates.
    const Case cases[] = {{0x2222, true, false}, {0x2222, false, true}, {0x1111, true, true}};
    for (const Case& c : cases) EXPECT_EQ(G_GetSocketMat(e, c.hash, &out, c.skip), c.answer) << c.hash << c.skip;
    // The last case is the one for 0x1111, so the output holds that socket's offset of (1, 2, 3).
    EXPECT_EQ(out.pos, CVector(1, 2, 3));
    // The instance is a local of the test, so it is unhooked before the destructor could reach it.
    e->m_pAnimInstance = nullptr;
    delete e;
}


// What an atomic's draw saw: depth write, source and destination blend,
// alpha compare, the UV offsets and the first material's alpha (-1 without
// one).
struct DrawnAtomic {
    int zwrite, src, dst, cmp;
    float u, v;
    int alpha;
    bool operator==(const DrawnAtomic&) const = default;
};
// GoogleTest finds this operator for the type and prints the fields when a comparison of draws
// fails.
std::ostream& operator<<(std::ostream& os, const DrawnAtomic& d) {
    return os << "{" << d.zwrite << ", " << d.src << ", " << d.dst << ", " << d.cmp << ", " << d.u << ", " << d.v
              << ", " << d.alpha << "}";
}
// The render callback is a plain function that receives only the atomic, so the records have to be
// kept outside the fixture.
std::vector<DrawnAtomic> g_drawnAtomics;

// The atomics' render callback: records the states of the draw, then lets
// it go on.
CAtomic* RecordAtomicDraw(CAtomic* atomic) {
    // The offsets are copied during the draw, because they are back at zero by the time Render
    // returns.
    DrawnAtomic d{0, 0, 0, 0, gUVAnimOfs[0], gUVAnimOfs[1], -1};
    QvlRenderStateGet(QVLRS_ZWRITE, &d.zwrite);
    QvlRenderStateGet(QVLRS_SRCBLEND, &d.src);
    QvlRenderStateGet(QVLRS_DESTBLEND, &d.dst);
    QvlRenderStateGet(QVLRS_ALPHACOMPARE0, &d.cmp);
    if (atomic->m_pGeometry != nullptr && atomic->m_pGeometry->m_materials.m_numMaterials > 0)
        d.alpha = atomic->m_pGeometry->m_materials.m_pMaterials[0].m_colour.alpha;
    g_drawnAtomics.push_back(d);
    return atomic;
}

// Gives drawing tests one atomic with a single opaque material, inside a clump, and render states
// with known values. Each draw goes through the recording callback, so tests compare what was in
// force while drawing, not what was left afterwards.
class EntityDrawing : public Entities {
protected:
    void SetUp() override {
        Entities::SetUp();
        ASSERT_TRUE(geometry_.m_materials.SetNumMaterials(1));
        geometry_.m_materials.m_pMaterials[0].m_colour.alpha = 255;
        atomic_.m_pGeometry = &geometry_;
        atomic_.SetRenderCallback(RecordAtomicDraw);
        g_drawnAtomics.clear();
        clump_.AddAtomic(&atomic_);
        // These values are the reference for Draw, which expects to find exactly them again after
        // each render.
        QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
        QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
        QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        // The draw switches are static and some tests return with one still changed, so they go
        // back to their defaults here, even after a failed assertion has ended the test early.
        CEntity::bRenderAdditiveEntities = true;
        CEntity::bDisableTwoPassRendering = false;
        Shader::m_bRenderOnlyOpaque = Shader::m_bRenderOnlyAlpha = false;
        standins::SetEntityAlpha(1.0f);
        Entities::TearDown();
    }
    static int State(QvlRenderState s) {
        int v = 0;
        QvlRenderStateGet(s, &v);
        return v;
    }
    // Hands over the records and leaves an empty list behind, so each call sees only the draws
    // since the last one.
    static std::vector<DrawnAtomic> TakeDraws() { return std::exchange(g_drawnAtomics, {}); }
    // Draws e and answers the atomics' draws; the states and marks must be
    // back as they were.
    std::vector<DrawnAtomic> Draw(CEntity* e) {
        e->Render();
        EXPECT_FALSE(e->GetFlag(EF_BEING_DRAWN));
        EXPECT_EQ(State(QVLRS_ZWRITE), 1);
        EXPECT_EQ(State(QVLRS_SRCBLEND), QVLBLEND_SRCALPHA);
        EXPECT_EQ(State(QVLRS_DESTBLEND), QVLBLEND_INVSRCALPHA);
        EXPECT_EQ(gUVAnimOfs[0], 0.0f);
        EXPECT_EQ(gUVAnimOfs[1], 0.0f);
        EXPECT_FALSE(Shader::m_bDualAlphaPass);
        trace::Clear();
        return TakeDraws();
    }
    CGeometry geometry_;
    CAtomic atomic_;
    // Members are destroyed in reverse order, so the clump goes before its atomic and the atomic
    // before its geometry.
    CClump clump_;
};

// Model flag 0x80 selects additive drawing. The test separates the switches that merely hide such
// an entity from the pass filter that turns it away before it is even counted.
TEST_F(EntityDrawing, AdditiveAtomicsDrawWithAdditiveStatesAndObeyTheSwitches) {
    CModelInfo::GetSimpleModelInfo(kModel)->m_flags = 0x80;
    CBuilding* e = new CBuilding();
    e->SetModelIndexNoCreate(kModel);
    e->AttachToQvlObject(&atomic_);
    // The counter runs on across tests, so only its growth from this baseline is compared.
    const int drawn = CEntity::numEntitiesRendered;
    // Depth writing is off and both blend factors are 2, in place of the fixture's depth write and
    // alpha blending.
    EXPECT_EQ(Draw(e), (std::vector<DrawnAtomic>{{0, 2, 2, 4, 0.0f, 0.0f, 255}}));
    EXPECT_EQ(CEntity::numEntitiesRendered, drawn + 1);
    EXPECT_EQ(atomic_.m_pFrame, nullptr);  // detached from the shared frame

    CEntity::bRenderAdditiveEntities = false;
    EXPECT_TRUE(Draw(e).empty());
    EXPECT_EQ(CEntity::numEntitiesRendered, drawn + 2);  // counted, not drawn
    CEntity::bRenderAdditiveEntities = true;

    Shader::m_bRenderOnlyOpaque = true;  // additive geometry waits for the translucent pass
    EXPECT_TRUE(Draw(e).empty());
    // Still two more than the baseline: unlike the switch above, the opaque-only filter stops the
    // entity before the count.
    EXPECT_EQ(CEntity::numEntitiesRendered, drawn + 2);
    Shader::m_bRenderOnlyOpaque = false;
    Shader::m_bRenderOnlyAlpha = true;  // switched off for the draw, back after
    EXPECT_EQ(Draw(e).size(), 1u);
    EXPECT_TRUE(Shader::m_bRenderOnlyAlpha);

    e->SetFlag(EF_NOT_DRAWN, true);
    EXPECT_TRUE(Draw(e).empty());
    e->DetachFromQvlObject();
    delete e;
}

// A vehicle with full alpha is drawn once with the fixture's blending. As soon as its alpha drops,
// it is drawn twice with alpha compare at 7 instead of 4.
TEST_F(EntityDrawing, TranslucentVehiclesDrawTwiceWithCameraAlpha) {
    CModelInfo::AddVehicleModel(kModel + 1, "kart_red", false);
    CBuilding* e = new CBuilding();
    e->SetModelIndexNoCreate(kModel + 1);
    e->AttachToQvlObject(&clump_);
    // The clump draws its atomic.
    EXPECT_EQ(Draw(e), (std::vector<DrawnAtomic>{{1, 5, 6, 4, 0.0f, 0.0f, 255}}));

    // The clump's 200 and the camera's 0.5 multiply to the 100 seen in both passes.
    clump_.m_alpha = 200;
    e->SetFlag(EF_CAMERA_ALPHA, true);
    standins::SetEntityAlpha(0.5f);
    // First the depth pass with plain blending, then the blended pass.
    // The vehicle's own fade and the camera's alpha, both.
    EXPECT_EQ(Draw(e), (std::vector<DrawnAtomic>{{1, 1, 2, 7, 0.0f, 0.0f, 100}, {1, 5, 6, 7, 0.0f, 0.0f, 100}}));
    EXPECT_EQ(State(QVLRS_ALPHACOMPARE0), 6);
    // The faded alpha is written into the material only for the draw; leaving it there would fade
    // whatever else uses the same geometry.
    EXPECT_EQ(geometry_.m_materials.m_pMaterials[0].m_colour.alpha, 255);

    CEntity::bDisableTwoPassRendering = true;
    // With two passes disabled a translucent vehicle is left out entirely; it does not fall back
    // to a single pass.
    EXPECT_TRUE(Draw(e).empty());
    e->DetachFromQvlObject();
    delete e;
}

// The alpha belongs to the clump but reaches the draw through the shared material, so it must be
// set and put back around each draw. Drawing in both orders shows that neither vehicle leaves a
// trace on the other.
TEST_F(EntityDrawing, AFadingVehicleLeavesTheOthersOfItsModelOpaque) {
    CModelInfo::AddVehicleModel(kModel + 1, "kart_red", false);
    // Two vehicles of the model: each its own clump, one geometry and its
    // materials between them.
    CAtomic otherAtomic;
    otherAtomic.m_pGeometry = &geometry_;
    otherAtomic.SetRenderCallback(RecordAtomicDraw);
    CClump otherClump;
    otherClump.AddAtomic(&otherAtomic);
    CBuilding* fading = new CBuilding();
    CBuilding* other = new CBuilding();
    fading->SetModelIndexNoCreate(kModel + 1);
    other->SetModelIndexNoCreate(kModel + 1);
    fading->AttachToQvlObject(&clump_);
    other->AttachToQvlObject(&otherClump);
    clump_.m_alpha = 60;
    EXPECT_EQ(Draw(fading), (std::vector<DrawnAtomic>{{1, 1, 2, 7, 0.0f, 0.0f, 60}, {1, 5, 6, 7, 0.0f, 0.0f, 60}}));
    EXPECT_EQ(Draw(other), (std::vector<DrawnAtomic>{{1, 5, 6, 4, 0.0f, 0.0f, 255}}));
    EXPECT_EQ(geometry_.m_materials.m_pMaterials[0].m_colour.alpha, 255);
    // Drawn the other way round, too.
    EXPECT_EQ(Draw(other), (std::vector<DrawnAtomic>{{1, 5, 6, 4, 0.0f, 0.0f, 255}}));
    // The last record is the blended pass, the second of the two for the fading vehicle.
    EXPECT_EQ(Draw(fading).back().alpha, 60);
    fading->DetachFromQvlObject();
    other->DetachFromQvlObject();
    delete fading;
    delete other;
}

// The offset is kept in the model, not in the entity. The first entity drawn in a frame advances
// it and later ones reuse it; otherwise the texture would run faster the more entities share the
// model.
TEST_F(EntityDrawing, ModelUVAnimationAdvancesOncePerFrameForEveryEntity) {
    CSimpleModelInfo* mi = CModelInfo::GetSimpleModelInfo(kModel);
    // Steps are in units of 1/128 of the texture: 16 gives 0.125 and -32 gives -0.25.
    mi->SetAnimUVInfo(16, -32, 0);
    CSimpleModelInfo::ResetUpdatedUVAs();  // a new frame
    CBuilding* a = new CBuilding();
    CBuilding* b = new CBuilding();
    a->SetModelIndexNoCreate(kModel);
    b->SetModelIndexNoCreate(kModel);
    a->AttachToQvlObject(&atomic_);
    CAtomic other;
    other.SetRenderCallback(RecordAtomicDraw);
    b->AttachToQvlObject(&other);
    EXPECT_EQ(Draw(a), (std::vector<DrawnAtomic>{{1, 5, 6, 4, 0.125f, -0.25f, 255}}));
    // The second entity gets the same offsets, without a second step. Its atomic has no geometry,
    // hence the -1 for alpha.
    EXPECT_EQ(Draw(b), (std::vector<DrawnAtomic>{{1, 5, 6, 4, 0.125f, -0.25f, -1}}));
    CSimpleModelInfo::ResetUpdatedUVAs();  // the next frame
    EXPECT_EQ(Draw(a), (std::vector<DrawnAtomic>{{1, 5, 6, 4, 0.25f, -0.5f, 255}}));
    // Offsets wrap into -128..128.
    for (int frame = 0; frame < 6; ++frame) {
        CSimpleModelInfo::ResetUpdatedUVAs();
        a->Render();
    }
    // Eight steps of 16 make 128, and the limit itself is kept. V passed -128 on the fifth step,
    // where -160 folded back by 128 to -32, and three more steps bring it to -128 again.
    EXPECT_EQ(mi->m_uvOffset[0], 128);
    EXPECT_EQ(mi->m_uvOffset[1], -128);
    CSimpleModelInfo::ResetUpdatedUVAs();
    a->Render();
    // The ninth step takes 128 to 144, which folds to 16, and -160 folds to -32.
    EXPECT_EQ(mi->m_uvOffset[0], 16);
    EXPECT_EQ(mi->m_uvOffset[1], -32);

    // A period of 2 steps every second frame; -1 follows the shore foam.
    mi->SetAnimUVInfo(8, 0, 2);
    // The renders above went straight to the entity and left their records in the list; they are
    // thrown away so that only the next three frames are compared.
    TakeDraws();
    for (int frame = 0; frame < 3; ++frame) {
        CSimpleModelInfo::ResetUpdatedUVAs();
        a->Render();
    }
    // Setting new steps also starts the offset again from 0: the 16 left from before does not
    // show. Only the second frame steps, and 8/128 is 0.0625.
    EXPECT_EQ(TakeDraws(), (std::vector<DrawnAtomic>{{1, 5, 6, 4, 0.0f, 0.0f, 255},
                                                     {1, 5, 6, 4, 0.0625f, 0.0f, 255},
                                                     {1, 5, 6, 4, 0.0625f, 0.0f, 255}}));
    mi->SetAnimUVInfo(127, 127, -1);
    CEntity::m_rWaveU[0] = 0.5f;
    CEntity::m_rWaveVOfs[0] = 0.25f;
    // With period -1 the steps of 127 are ignored: U is the foam's U as it stands and V is the
    // foam's offset with its sign turned.
    EXPECT_EQ(Draw(a), (std::vector<DrawnAtomic>{{1, 5, 6, 4, 0.5f, -0.25f, 255}}));
    a->DetachFromQvlObject();
    b->DetachFromQvlObject();
    delete a;
    delete b;
}

// Follows one entity through models that hand it nothing, an atomic, a shared atomic and a clump.
// Each time an object is made, the model's reference count and the building count rise together,
// and giving it back lowers both.
TEST_F(Entities, SceneGraphObjectComesFromTheModelAndIsGivenBack) {
    CSimpleModelInfo* mi = CModelInfo::GetSimpleModelInfo(kModel);
    mi->m_flags = 0x10000;  // has an obstacle
    const int buildings = CEntity::gBuildings;
    CBuilding* e = new CBuilding();
    e->SetFlag(EF_USES_COLLISION, true);
    stage_hooks::Install();  // the AI's obstacles, as the stages hook them
    trace::Enable(true);
    trace::Clear();

    // The model index is taken even though no object can be made, and neither counter moves, so
    // there is nothing to give back later.
    e->SetModelIndex(kModel, false);  // the model was handed nothing: no object
    EXPECT_EQ(e->m_pQvlObject, nullptr);
    EXPECT_EQ(mi->m_nRefCount, 0);
    EXPECT_EQ(CEntity::gBuildings, buildings);

    auto* held = new CAtomic;
    held->m_nRefCount = 1;
    mi->SetAtomic(held);
    // Setting the same index again is enough to make the object now that the model has its atomic.
    e->SetModelIndex(kModel, false);
    ASSERT_NE(e->m_pQvlObject, nullptr);
    EXPECT_EQ(e->m_pQvlObject->m_type, 2);
    EXPECT_EQ(mi->m_nRefCount, 1);
    EXPECT_EQ(CEntity::gBuildings, buildings + 1);
    e->DeleteQvlObject();
    EXPECT_EQ(e->m_pQvlObject, nullptr);
    EXPECT_EQ(mi->m_nRefCount, 0);
    EXPECT_EQ(CEntity::gBuildings, buildings);
    // Creating the object defers the obstacle's registration and deleting it deregisters, one call
    // each and in that order.
    EXPECT_EQ(trace::Take(), (std::vector<std::string>{"CObstacleManager::DeferRegistration",
                                                      "CObstacleManager::DeregisterEntity"}));
    e->CreateQvlObject(false, false);  // no obstacle registration asked
    EXPECT_TRUE(trace::Take().empty());
    e->DeleteQvlObject();
    trace::Take();

    // A unique simple model lends its own atomic to every entity and keeps it.
    mi->m_flags = 0x100;
    CBuilding* f = new CBuilding();
    // The entity still carries the model index from before, so the object can be made without
    // setting it again.
    e->CreateQvlObject(true, false);
    f->SetModelIndex(kModel, false);
    ASSERT_NE(e->m_pQvlObject, nullptr);
    EXPECT_EQ(e->m_pQvlObject, f->m_pQvlObject);
    EXPECT_EQ(mi->m_nRefCount, 2);
    // The atomic belongs to the model here. Destroying it with one entity would leave the other
    // holding a dead pointer.
    delete f;  // gives its reference back without destroying the atomic
    EXPECT_EQ(mi->m_nRefCount, 1);
    EXPECT_EQ(e->m_pQvlObject, mi->m_pAtomic);
    e->DeleteQvlObject();

    // A model handed a clump makes clumps, one per entity.
    CClumpModelInfo* cart = CModelInfo::AddVehicleModel(kModel + 3, "cart_toy", false);
    auto* clump = new CClump;
    clump->SetFrame(new CFrame);
    cart->SetClump(clump, false);
    // The old object was given back just before, so the entity changes model with empty hands and
    // the counts stay true.
    e->SetModelIndex(kModel + 3, false);
    ASSERT_NE(e->m_pQvlObject, nullptr);
    EXPECT_EQ(e->m_pQvlObject->m_type, 1);
    EXPECT_EQ(cart->m_nRefCount, 1);
    delete e;  // the destructor gives the object back
    EXPECT_EQ(cart->m_nRefCount, 0);
    EXPECT_EQ(CEntity::gBuildings, buildings);
    trace::Enable(false);
    trace::Clear();
}

// A track that records the steps the animation manager advances it by and
// the motion-only passes of an off-screen blend.
class StepRecordingTrack : public AM_AnimTrack {
public:
    // Keeps each step instead of a sum, so a track advanced twice in one call would be noticed.
    bool Update(float step) override {
        m_steps.push_back(step);
        return true;
    }
    bool UpdateMotionOnly(AM_RenObj*, CVector&, CQuaternion&) override {
        ++m_motionOnly;
        return false;
    }
    std::vector<float> m_steps;
    int m_motionOnly = 0;
};

// What one entity call asked of the animation manager, seen in the instance
// it stepped: the steps its track took, whether the blend was off screen
// (motion only), and whether the object counts as animated this frame (after
// a pre-render alone: placed off screen).
struct AnimStepSeen {
    std::vector<float> steps;
    bool offScreenBlend;
    bool animated;
    bool operator==(const AnimStepSeen&) const = default;
};
// Prints the steps and both marks, so a failed comparison shows which kind of update took place.
std::ostream& operator<<(std::ostream& os, const AnimStepSeen& a) {
    os << "{steps";
    for (float f : a.steps) os << " " << f;
    return os << ", off-screen blend " << a.offScreenBlend << ", animated " << a.animated << "}";
}

// Cuts each trace line at its first bracket so that arguments do not matter. A line without a
// bracket stays whole, because find then returns npos and substr takes everything.
std::vector<std::string> AnimTraceNames(std::vector<std::string> calls) {
    for (std::string& c : calls) c = c.substr(0, c.find('('));
    return calls;
}

// One instance passes from entity to entity, so the differences in step, blend and trace come from
// the entity's type and flags alone.
TEST_F(Entities, AnimationStepsFollowTheTypeAndTheOffScreenFlag) {
    // The two clocks differ so that the step shows which one was read: the track gets the time
    // step divided by 50, so 1.0 becomes 0.02 and 2.5 becomes 0.05.
    CTimer::ms_fTimeStep = 1.0f;
    CTimer::ms_fTimeStepNonClipped = 2.5f;
    // An instance with a model but no skeleton: the manager steps its track,
    // blends on or off screen and places its attachments, and nothing more.
    AM_Hierarchy hierarchy;
    AM_Model model;
    model.m_pHierarchy = &hierarchy;
    StepRecordingTrack track;
    AM_RenObj instance;
    instance.m_pModel = &model;
    instance.m_nFlags |= AM_RenObj::kMayBlendOnScreen;
    instance.m_apAnimTracks[0] = &track;
    CAtomic atomic;
    CAtomic shown;  // the instance's own clump, whose sphere the props set
    CClump clump;
    clump.AddAtomic(&shown);
    g_CameraManager.m_vecPosition = CVector(0, 0, 0);
    standins::SetViewRange(100.0f);
    trace::Enable(true);
    trace::Clear();
    // Runs one entity call on a fresh frame of the instance.
    auto seen = [&](auto&& call) {
        // Both marks are per frame. Left over from the previous call, they could make the manager
        // skip work or make the result look animated.
        instance.m_nFlags &= ~(AM_RenObj::kAnimatedThisFrame | AM_RenObj::kMotionOnlyDone);
        track.m_steps.clear();
        track.m_motionOnly = 0;
        call();
        return AnimStepSeen{track.m_steps, track.m_motionOnly > 0,
                            (instance.m_nFlags & AM_RenObj::kAnimatedThisFrame) != 0};
    };

    CBuilding* plain = new CBuilding();
    plain->SetModelIndexNoCreate(kModel);
    plain->m_pAnimInstance = &instance;
    EXPECT_EQ(seen([&] { plain->UpdateAnim(); }), (AnimStepSeen{{}, false, false})) << "no object: nothing";
    EXPECT_TRUE(trace::Take().empty());
    plain->AttachToQvlObject(&atomic);
    plain->SetPosition(500, 0, 0);  // off screen: kept still
    EXPECT_EQ(seen([&] { plain->UpdateAnim(); }), (AnimStepSeen{{0.02f}, true, true}));
    EXPECT_TRUE(plain->GetFlag(EF_OFF_SCREEN));
    plain->SetFlag(EF_ALWAYS_ANIMATE, true);
    EXPECT_EQ(seen([&] { plain->UpdateAnimPreRender(); }), (AnimStepSeen{{}, false, false})) << "posed on screen";
    // The entity is still at x 500, beyond the view range of 100. The flag alone makes the update
    // blend on screen and clear the off-screen mark.
    plain->SetFlag(EF_NEVER_OFF_SCREEN, true);
    plain->SetFlag(EF_ALWAYS_ANIMATE, false);
    EXPECT_EQ(seen([&] { plain->UpdateAnim(); }), (AnimStepSeen{{0.02f}, false, true}));
    EXPECT_FALSE(plain->GetFlag(EF_OFF_SCREEN));
    EXPECT_EQ(AnimTraceNames(trace::Take()),
              (std::vector<std::string>{"RV_AnimationManager::UpdateAnim", "RV_AnimationManager::UpdatePreRender",
                                        "RV_AnimationManager::UpdateAnim"}));
    plain->DetachFromQvlObject();
    delete plain;

    // Objects step by the unclipped time and always update; bikes always
    // update with their root offset; prop anims also move their sphere.
    CObject* object = new CObject();
    object->SetModelIndexNoCreate(kModel);
    object->m_pAnimInstance = &instance;
    object->AttachToQvlObject(&atomic);
    object->SetPosition(500, 0, 0);
    EXPECT_EQ(seen([&] { object->UpdateAnim(); }), (AnimStepSeen{{0.05f}, false, true}));
    object->DetachFromQvlObject();
    delete object;
    CVehicle* bike = new CAutomobile();
    // The class is an automobile; the type field is what picks the bike's way of updating.
    bike->m_vehicleType = VEHICLE_TYPE_BIKE;
    bike->SetModelIndexNoCreate(kModel);
    bike->m_pAnimInstance = &instance;
    bike->AttachToQvlObject(&atomic);
    bike->SetPosition(500, 0, 0);
    EXPECT_EQ(seen([&] { bike->UpdateAnim(); }), (AnimStepSeen{{0.02f}, false, true}));
    bike->DetachFromQvlObject();
    delete bike;
    CPropAnim* prop = new CPropAnim();
    prop->SetModelIndexNoCreate(kModel);
    prop->m_pAnimInstance = &instance;
    prop->AttachToQvlObject(&atomic);
    prop->SetPosition(0, 0, 5);
    instance.m_pClump = &clump;
    EXPECT_EQ(seen([&] { prop->UpdateAnim(); }), (AnimStepSeen{{0.02f}, false, true}));
    // The sphere sits at the prop's z of 5 plus the collision sphere's centre height of 1, and its
    // radius of 5 is twice the collision radius of 2.5.
    EXPECT_FLOAT_EQ(shown.m_bsphere.z, 6.0f);
    EXPECT_FLOAT_EQ(shown.m_bsphere.w, 5.0f);
    // Wiped so that the next check proves the pre-render writes the sphere itself and does not
    // just find the earlier values.
    shown.m_bsphere = CVector(0, 0, 0);
    shown.m_bsphere.w = 0.0f;
    EXPECT_EQ(seen([&] { prop->UpdateAnimPreRender(); }), (AnimStepSeen{{}, false, false}));
    EXPECT_FLOAT_EQ(shown.m_bsphere.z, 6.0f);
    EXPECT_FLOAT_EQ(shown.m_bsphere.w, 5.0f);
    instance.m_pClump = nullptr;
    prop->DetachFromQvlObject();
    delete prop;
    // In call order: one line for the object, one for the bike, then two for each of the prop's
    // calls, and the last from its deletion.
    EXPECT_EQ(AnimTraceNames(trace::Take()),
              (std::vector<std::string>{"RV_AnimationManager::Update", "RV_AnimationManager::UpdateAnim",
                                        "RV_AnimationManager::Update", "RV_AnimationManager::UpdateVisSphere",
                                        "RV_AnimationManager::UpdatePreRender",
                                        "RV_AnimationManager::UpdateVisSphere",
                                        // the prop's tree is stopped as it goes
                                        "CPropAnim::PreActionTreeUsage"}));
    // These locals point at one another; the links are cut before the locals are destroyed at the
    // end of the test.
    clump.RemoveAtomic(&shown);
    instance.m_apAnimTracks[0] = nullptr;
    instance.m_pModel = nullptr;
    trace::Enable(false);
    standins::SetViewRange(0.0f);
}

// An entity whose model names a registered animation model takes a model
// instance of the model's clump (once the clump is in) and gives it back;
// one whose model no list registered makes its object through its
// description.
TEST_F(Entities, AnimatedModelsGiveTheirEntitiesAModelInstance) {
    InstallStreamingServices();  // descriptions find their animation models through it
    RV_AnimationManager::gAnimationManager.Init();
    formats::MxdModel awning;
    awning.name = "MODELS/WPROPS/STALL_AWNING";
    const std::vector<uint8_t> mxd = formats::WriteMxd(awning);
    AM_Model* model = nullptr;
    // Registered once per program, as start-up registers its lists.
    if (!RV_AnimationManager::gAnimationManager.FindModel(0, awning.name.c_str(), &model)) {
        BufferedStream* stream = BufferedStream::OpenFromMemory(mxd.data(), static_cast<int32_t>(mxd.size()));
        // Zero is the answer for success. The stream reads from the bytes in mxd, so they have to
        // stay alive until it is closed.
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.RegisterModel(awning.name.c_str(), &model, stream), 0);
        stream->Close();
    }
    // The description looks up its animation model by name as it is added, so the registration
    // above has to come first.
    CPAnimModelInfo* mi = CModelInfo::AddPAnimModel(kModel + 5, "stall_awning");
    ASSERT_NE(mi, nullptr);
    ASSERT_EQ(mi->m_pAnimModel, model) << "the description names the registered model";

    CPropAnim* prop = new CPropAnim();
    ASSERT_NE(prop->m_pAnimInstance, nullptr) << "a prop owns its instance";
    prop->SetModelIndex(kModel + 5, true);
    EXPECT_EQ(prop->m_pQvlObject, nullptr) << "no object while the model's clump is not in";
    auto* clump = new CClump;
    clump->SetFrame(new CFrame);
    mi->SetClump(clump, false);
    const int objects = RV_AnimationManager::gAnimationManager.RenderObjectCount();
    // The entity already has its model index, so once the clump is in, the object is made by
    // asking for it directly.
    prop->CreateQvlObject(true, true);
    ASSERT_NE(prop->m_pQvlObject, nullptr);
    EXPECT_NE(prop->m_pQvlObject, static_cast<NrBase*>(clump)) << "a clone of the model's clump";
    // The entity's object and the instance's clump are the same thing seen from two sides, so
    // giving back one must also clear the other.
    EXPECT_EQ(prop->m_pQvlObject, static_cast<NrBase*>(prop->m_pAnimInstance->m_pClump));
    EXPECT_NE(prop->m_pAnimInstance->m_nFlags & AM_RenObj::kHasInstance, 0u);
    EXPECT_EQ(prop->m_pAnimInstance->m_pModel, model);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RenderObjectCount(), objects + 1);
    EXPECT_EQ(mi->m_nRefCount, 1);
    prop->DeleteQvlObject();
    EXPECT_EQ(prop->m_pQvlObject, nullptr);
    EXPECT_EQ(prop->m_pAnimInstance->m_nFlags & AM_RenObj::kHasInstance, 0u) << "the instance went back";
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RenderObjectCount(), objects);
    EXPECT_EQ(mi->m_nRefCount, 0);
    EXPECT_EQ(mi->GetClump(), clump) << "the model keeps its own clump";

    CPAnimModelInfo* sign = CModelInfo::AddPAnimModel(kModel + 6, "stall_sign");
    // No animation model was registered under this name. The entity still gets an object from the
    // clump, but no instance is taken and the manager's count stays put.
    ASSERT_NE(sign, nullptr);
    auto* signClump = new CClump;
    signClump->SetFrame(new CFrame);
    sign->SetClump(signClump, false);
    CPropAnim* plain = new CPropAnim();
    plain->SetModelIndex(kModel + 6, true);
    ASSERT_NE(plain->m_pQvlObject, nullptr);
    EXPECT_EQ(plain->m_pAnimInstance->m_nFlags & AM_RenObj::kHasInstance, 0u) << "a model no list holds gives no instance";
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RenderObjectCount(), objects);
    delete plain;
    // Made once more so that the destructor, and not an explicit delete call, has to return the
    // instance.
    prop->CreateQvlObject(true, true);
    delete prop;  // gives the instance back with the object
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RenderObjectCount(), objects);
    // Both props are gone by now, so the models can drop their clumps without pulling them from
    // under an entity.
    sign->SetClump(nullptr, false);
    mi->SetClump(nullptr, false);
}

// Which pre-render effects each kind of entity asks for: the model's lights,
// a pickup's effects, and a thrown weapon's shadow fading with the camera's
// distance and scaled by the time of day.
TEST_F(Entities, PreRenderAsksForLightsPickupEffectsAndProjectileShadows) {
    // The projectile's record and shadow, as the stages install them.
    InstallGameEffects();
    InstallProjectileTable();
    constexpr int kLamp = kModel + 1, kDart = kModel + 2;
    CModelInfo::AddSimpleModel(kLamp, "lamp_hook")->Add2dEffect(new C2dEffect);
    CModelInfo::AddSimpleModel(kDart, "dart_toy");
    const int32_t firstWeapon = MI_FIRSTWEAPON, lastWeapon = MI_LASTWEAPON;
    // Narrows the weapon range to the dart's model alone. The old ends are saved, because these
    // indices are global and other tests read the same ones.
    MI_FIRSTWEAPON = MI_LASTWEAPON = kDart;
    CTimeCycle::m_currentCycle.shadowStrength = 100;
    g_CameraManager.m_vecPosition = CVector(0, 0, 0);
    trace::Enable(true);
    trace::Clear();

    CBuilding* none = new CBuilding();
    // Without a model index there is no description to ask for lights, so the call must return
    // early.
    none->PreRender();  // no model
    EXPECT_TRUE(trace::Take().empty());
    CBuilding* lamp = new CBuilding();
    lamp->SetFlag(EF_PROJECTILE, true);  // not an object: lights only
    lamp->SetModelIndexNoCreate(kLamp);
    lamp->PreRender();
    const std::vector<std::string> lit = trace::Take();
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(lit[0], "CEntity::ProcessLightsForEntity(" + std::to_string(kLamp) + ")");
    delete none;
    delete lamp;

    CObject* pickup = new CObject();
    pickup->m_nObjectFlags |= OBJECT_PICKUP;
    pickup->SetModelIndexNoCreate(kModel);
    EXPECT_TRUE(pickup->GetFlag(EF_HAS_PRE_RENDER));
    pickup->PreRender();
    EXPECT_EQ(trace::Take(), (std::vector<std::string>{"CPickups::DoPickUpEffects"}));
    // The model and the pickup mark are unchanged; clearing this flag alone silences the effects.
    pickup->SetFlag(EF_HAS_PRE_RENDER, false);
    pickup->PreRender();
    EXPECT_TRUE(trace::Take().empty());
    delete pickup;

    CProjectileInfo& record = CProjectileInfo::ms_aProjectileInfo[5];
    CProjectile* dart = new CProjectile();
    dart->SetFlag(EF_PROJECTILE, true);
    dart->SetModelIndexNoCreate(kDart);
    dart->SetPosition(0, 6, 0);
    Shadows::Init();  // no shadows stored yet
    const int shadowsBefore = Shadows::StoredShadowCount();
    // The dart has no record index yet, so no shadow is stored even though its model and flag
    // qualify.
    dart->PreRender();  // no record drives it
    EXPECT_EQ(Shadows::StoredShadowCount(), shadowsBefore);
    dart->m_nInfoIndex = 5;
    record.m_weaponData = CProjectileWeaponData{2.0f, {0.5f, 0.0f, 0.0f, -0.5f, 15.0f}};
    struct Case {
        float strength, y;
        int intensity;  // -1: no shadow
    };
    // The rows fit strength * (1 - distance / 12) * 100, where 100 is the time of day's strength.
    // At distance 6 that is 2 * 0.5 * 100 = 100; at 11 it is 16.67, cut to 16; at 12 nothing is
    // left. The last row would give 1e11 and is held at 32767.
    const Case cases[] = {
        {2.0f, 6.0f, 100},
        {2.0f, 11.0f, 16},
        {2.0f, 12.0f, -1},     // at the range: gone
        {0.0f, 1.0f, -1},      // a weapon without a shadow
        {1.0e9f, 0.0f, 32767},  // held, not overflowed
    };
    for (const Case& c : cases) {
        record.m_weaponData.m_fShadowStrength = c.strength;
        dart->SetPosition(0, c.y, 0);
        // Stored shadows pile up over the loop, so the count before the call is also the index of
        // the one it adds.
        const int before = Shadows::StoredShadowCount();
        dart->PreRender();
        trace::Take();
        if (c.intensity < 0) {
            EXPECT_EQ(Shadows::StoredShadowCount(), before) << c.y;
            continue;
        }
        ASSERT_EQ(Shadows::StoredShadowCount(), before + 1) << c.y;
        // The record's shadow shape at the dart, in white, as strong as the
        // distance and the time of day leave it.
        const CStoredShadow& shadow = Shadows::StoredShadow(before);
        EXPECT_EQ(shadow.m_ShadowType, 1);
        EXPECT_EQ(shadow.m_vecPos, CVector(0.0f, c.y, 0.0f));
        EXPECT_EQ((std::vector<float>{shadow.m_fFrontX, shadow.m_fFrontY, shadow.m_fSideX, shadow.m_fSideY,
                                      shadow.m_fZDistance}),
                  (std::vector<float>{0.5f, 0.0f, 0.0f, -0.5f, 15.0f}));
        EXPECT_EQ(shadow.m_nIntensity, c.intensity) << c.y;
        EXPECT_EQ((std::vector<int>{shadow.m_nRed, shadow.m_nGreen, shadow.m_nBlue}), (std::vector<int>{100, 100, 100}));
    }
    // Only weapon models cast it.
    MI_FIRSTWEAPON = MI_LASTWEAPON = kLamp;
    const int beforeOther = Shadows::StoredShadowCount();
    dart->PreRender();
    EXPECT_TRUE(trace::Take().empty());
    EXPECT_EQ(Shadows::StoredShadowCount(), beforeOther);

    // The record, the weapon range and the shadow strength are global, so they are put back for
    // the tests that follow.
    record = CProjectileInfo();
    MI_FIRSTWEAPON = firstWeapon;
    MI_LASTWEAPON = lastWeapon;
    CTimeCycle::m_currentCycle.shadowStrength = 0;
    trace::Enable(false);
    delete dart;
}

}  // namespace
