// World points turned into screen points with their size scales, and the
// shared immediate 3D buffer drawing itself before it would overflow.
#include <gtest/gtest.h>

#include <cmath>

#include "support/RenderTestSupport.h"
#include "engine/render/Im3DBuffer.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/core/CameraService.h"
#include "game/visuals/Sprite.h"
#include "support/StandIns.h"

namespace {

// A camera service that answers a chosen field of view.
class FovCameraDouble : public standins::CameraServiceForwarder {
public:
    float FieldOfView() const override { return m_fov; }
    float m_fov = 70.0f;
};

// A scene camera at the origin looking along +z, near 0.5 and far 100.
class SpriteProjection : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        m_camera.m_fNearClip = 0.5f;
        m_camera.m_fFarClip = 100.0f;
        const CVector2D window(0.7f, 0.525f);
        m_camera.SetViewWindow(&window);
        m_camera.BeginUpdate(false);
        SetCameraService(&m_fov);
    }
    void TearDown() override {
        SetCameraService(m_fov.m_inner);
        m_camera.EndUpdate();
    }
    CCamera m_camera;
    FovCameraDouble m_fov;
};

TEST_F(SpriteProjection, SizeScalesFollowDepthAndFieldOfView) {
    struct Case {
        float fov, depth, width, height;
    };
    const Case cases[] = {{70.0f, 2.0f, 320.0f, 240.0f}, {70.0f, 10.0f, 64.0f, 48.0f}, {35.0f, 2.0f, 640.0f, 480.0f},
                          {35.0f, 10.0f, 128.0f, 96.0f}, {70.0f, 1.6f, 400.0f, 300.0f}};
    for (const Case& c : cases) {
        m_fov.m_fov = c.fov;
        CVector out;
        float w = 0.0f, h = 0.0f;
        ASSERT_TRUE(Sprite::CalcScreenCoords(CVector(0.0f, 0.0f, c.depth), &out, &w, &h, true, 0.0f, 0.0f, true))
            << c.depth;
        EXPECT_NEAR(out.x, 320.0f, 0.01f) << "on the axis: the middle of the screen";
        EXPECT_NEAR(out.y, 240.0f, 0.01f);
        EXPECT_NEAR(out.z, c.depth, 1e-4f);
        EXPECT_NEAR(w, c.width, 0.01f) << c.fov << " " << c.depth;
        EXPECT_NEAR(h, c.height, 0.01f) << c.fov << " " << c.depth;
    }
}

TEST_F(SpriteProjection, PointsTooNearTooFarOrBehindAreRejectedByBothForms) {
    struct Case {
        float depth;
        bool shown;
    };
    // Near clip 0.5: up to 1.5 is too near; the far clip itself is out.
    const Case cases[] = {{1.5f, false}, {1.51f, true}, {99.9f, true}, {100.0f, false}, {-5.0f, false}};
    for (const Case& c : cases) {
        CVector out;
        float w = 0.0f, h = 0.0f;
        const CVector p(0.0f, 0.0f, c.depth);
        EXPECT_EQ(Sprite::CalcScreenCoords(p, &out, &w, &h, true, 0.0f, 0.0f, true), c.shown) << c.depth;
        EXPECT_EQ(Sprite::CalcScreenCoordsNo2DClipping(p, &out, &w, &h, nullptr, 0.0f), c.shown) << c.depth;
    }
}

TEST_F(SpriteProjection, ScreenEdgesRejectBeyondOneAndAHalfMargins) {
    // At depth 10 one unit is 64 pixels of size scale; where a world x
    // lands is measured first, then points are put just inside and just
    // outside the right edge, bare and with a margin of one unit.
    CVector free;
    float w = 0.0f, h = 0.0f;
    ASSERT_TRUE(Sprite::CalcScreenCoordsNo2DClipping(CVector(1.0f, 0.0f, 10.0f), &free, &w, &h, nullptr, 0.0f));
    const float perUnit = free.x - 320.0f;
    ASSERT_GT(std::fabs(perUnit), 1.0f);
    struct Case {
        float screenX;
        float margin;
        bool shown;
    };
    const Case cases[] = {{639.0f, 0.0f, true},   {641.0f, 0.0f, false}, {-0.5f, 0.0f, false}, {0.5f, 0.0f, true},
                          {735.0f, 1.0f, true},   {737.0f, 1.0f, false}, {-95.0f, 1.0f, true}, {-97.0f, 1.0f, false}};
    for (const Case& c : cases) {
        const CVector p((c.screenX - 320.0f) / perUnit, 0.0f, 10.0f);
        CVector out;
        EXPECT_EQ(Sprite::CalcScreenCoords(p, &out, &w, &h, true, c.margin, c.margin, true), c.shown)
            << c.screenX << " with margin " << c.margin << " (landed at " << out.x << ")";
    }
}

// The immediate buffer flushes before an object would not fit, and refuses
// a primitive no flush could make room for.
class ImmediateBuffer : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        ASSERT_TRUE(Im3DBuffer::Initialize());
        RenderBuffer::Begin();
    }
    void TearDown() override { Im3DBuffer::Lock(); }
    // Room for a triangle fan-like object of n vertices and 3(n - 2)
    // indices, filled with a small triangle list.
    static bool Store(int vertices, int indices) {
        uint16_t* idx = nullptr;
        _tag_Wii_Unlit3DVertex* vtx = nullptr;
        int first = -1;
        if (!RenderBuffer::StartStoring(indices, vertices, &idx, &vtx, &first)) return false;
        for (int i = 0; i < vertices; ++i) vtx[i] = _tag_Wii_Unlit3DVertex{float(i), 0.0f, 1.0f, 255, 255, 255, 255, 0, 0};
        for (int i = 0; i < indices; ++i) idx[i] = static_cast<uint16_t>(first + (i % vertices));
        return true;
    }
};

TEST_F(ImmediateBuffer, FlushesBeforeTheNextObjectWouldOverflow) {
    struct Case {
        int firstVertices, firstIndices, nextVertices, nextIndices;
        bool flushes;
    };
    const Case cases[] = {
        {508, 600, 6, 12, true},    // vertices would reach 511
        {504, 600, 6, 12, false},   // 510 fits
        {100, 1020, 6, 3, true},    // indices would reach 1023
        {100, 1000, 6, 12, false},  // 1012 fits
    };
    for (const Case& c : cases) {
        RenderBuffer::Begin();
        ASSERT_TRUE(Store(c.firstVertices, c.firstIndices));
        const uint32_t before = RenderBuffer::FlushCount();
        ASSERT_TRUE(Store(c.nextVertices, c.nextIndices));
        EXPECT_EQ(RenderBuffer::FlushCount() - before, c.flushes ? 1u : 0u) << c.firstVertices << "/" << c.firstIndices;
        EXPECT_EQ(Im3DBuffer::VtxGetCount(), c.flushes ? c.nextVertices : c.firstVertices + c.nextVertices);
        EXPECT_EQ(Im3DBuffer::IdxGetCount(), c.flushes ? c.nextIndices : c.firstIndices + c.nextIndices);
    }
}

TEST_F(ImmediateBuffer, ALargeObjectGoesInSeveralFlushesOfWholePrimitivesAndAnOversizedOneIsRefused) {
    const uint32_t before = RenderBuffer::FlushCount();
    // 40 ribbons of 35 vertices: 1,400 vertices in all, never split.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(Store(35, 99));
        EXPECT_EQ(Im3DBuffer::VtxGetCount() % 35, 0) << "a primitive was split";
        EXPECT_LT(Im3DBuffer::VtxGetCount(), 511);
    }
    RenderBuffer::End();
    EXPECT_GE(RenderBuffer::FlushCount() - before, 3u);
    EXPECT_EQ(Im3DBuffer::VtxGetCount(), 0);

    ASSERT_TRUE(Store(10, 12));
    EXPECT_FALSE(Store(512, 12)) << "more vertices than the buffer holds";
    EXPECT_FALSE(Store(10, 1024)) << "more indices than the buffer holds";
    EXPECT_EQ(Im3DBuffer::VtxGetCount(), 10) << "a refused primitive takes no room";
    EXPECT_TRUE(Store(511, 12)) << "the largest primitive still fits, after a flush";
    EXPECT_EQ(Im3DBuffer::VtxGetCount(), 511);
}

}  // namespace
