// The native geometry: its blocks copied into a cloned geometry's room on
// 32-byte boundaries, the actor built over the copy, and draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/render/device/QvlEngine.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/WiiGeometry.h"
#include "support/RenderTestSupport.h"
#include "formats/CharacterImage.h"
#include "writers/formats/SampleCharacter.h"

namespace {

// Null also counts as aligned, since 0 % 32 is 0; a caller that needs a block to exist must check
// that separately.
bool Aligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % 32 == 0; }

class WiiGeometryTest : public rendertest::RenderWorldTest {
protected:
    // The blocks are rebuilt for each test, so one that corrupts them does not affect the others.
    void SetUp() override {
        RenderWorldTest::SetUp();
        formats::SampleCharacter c = formats::BuildSampleCharacter(4, 3, 2, 1.0f, 1.0f);
        // Odd sizes, so that the copies must realign.
        m_layout = formats::WriteActorLayout(c.layout);
        // If the layout was a multiple of 32 before, it now ends 5 bytes past a boundary, and the
        // palette's copy must skip 27 bytes to start on the next one.
        m_layout.resize(m_layout.size() + 5);
        m_palette = formats::WriteGeoPalette(c.palette);
        m_palette.resize(m_palette.size() + 3);
        m_skin = formats::WriteSkinData(c.skin);
    }

    // A clone as the first clone of a freshly loaded model makes it.
    CGeometry* CloneOf(CWiiGeometry& image) {
        // The source is a temporary on the stack around the caller's image. The caller releases
        // the returned clone with CGeometry::DestroyDisplayList.
        CGeometry source;
        source.SetNative(&image);
        // The flag is global, so it is raised only for the one Clone call.
        g_bCloneGeometry = true;
        CGeometry* copy = source.Clone();
        g_bCloneGeometry = false;
        // The image belongs to the caller, so it is detached before the source goes out of scope
        // and its destructor runs.
        source.SetNative(nullptr);
        return copy;
    }

    std::vector<uint8_t> m_layout, m_palette, m_skin;
};

}  // namespace

TEST_F(WiiGeometryTest, CloneCopiesTheBlocksOnBoundariesAndBuildsTheActor) {
    // The second pass gives the skin a size of 0 with a valid pointer: the size alone decides
    // whether there is a skin block.
    for (bool skinned : {true, false}) {
        CWiiGeometry image;
        image.SetName("strip");
        image.SetBlocks(m_layout.data(), uint32_t(m_layout.size()), m_palette.data(), uint32_t(m_palette.size()),
                        m_skin.data(), skinned ? uint32_t(m_skin.size()) : 0);
        CBoundingSphere sphere;
        sphere.radius = 2.5f;
        image.SetBoundingSphere(sphere);
        EXPECT_FALSE(image.HasDisplayData());  // the image's own object is never built
        CGeometry* copy = CloneOf(image);
        ASSERT_NE(copy, nullptr);
        auto* native = dynamic_cast<CWiiGeometry*>(copy->GetNative());
        ASSERT_NE(native, nullptr);
        EXPECT_TRUE(Aligned(native->m_pLayout));
        EXPECT_TRUE(Aligned(native->m_pPalette));
        EXPECT_EQ(native->m_uLayoutSize, m_layout.size());
        EXPECT_EQ(0, std::memcmp(native->m_pPalette, m_palette.data(), m_palette.size()));
        EXPECT_FLOAT_EQ(native->GetBoundingSphere().radius, 2.5f);
        if (skinned) {
            EXPECT_TRUE(Aligned(native->m_pSkin));
            EXPECT_NE(native->GetSKNData(), nullptr);
        } else {
            EXPECT_EQ(native->m_pSkin, nullptr);
            EXPECT_EQ(native->GetSKNData(), nullptr);
        }
        // The copy lies inside the new geometry's data, not in the image.
        const auto* data = static_cast<const uint8_t*>(copy->GetData());
        // Together these two bounds place the copied blocks between the start and the end of the
        // clone's data; the first also rules out a null layout.
        EXPECT_GE(native->m_pLayout, data);
        EXPECT_LE(native->m_pPalette + m_palette.size(), data + copy->GetDataSize());
        // Asserted rather than expected, because GetActor is dereferenced below.
        ASSERT_TRUE(native->HasDisplayData());
        EXPECT_EQ(native->GetBoneCount(), 2);
        // True in both passes, so it does not depend on the skin block being present; only the
        // actor's skinData does.
        EXPECT_TRUE(native->IsSkinned());
        EXPECT_TRUE(native->HasSkeleton());
        EXPECT_EQ(native->GetActor()->skinData != nullptr, skinned);
        EXPECT_EQ(CGeometry::DestroyDisplayList(copy), 1);
    }
}

TEST_F(WiiGeometryTest, CopyWithoutRoomTakesNoBlocks) {
    CWiiGeometry image;
    image.SetBlocks(m_layout.data(), uint32_t(m_layout.size()), m_palette.data(), uint32_t(m_palette.size()),
                    nullptr, 0);
    // Aligning the layout costs at most 31 bytes, so it always fits, and no more than 32 bytes
    // remain after it.
    const uint32_t roomBytes = uint32_t(m_layout.size()) + 32;
    std::vector<uint8_t> room(sizeof(CWiiGeometry) + roomBytes + 32);
    // Moves the object up to a 32-byte boundary: an address 8 past one advances by 24. The outer %
    // 32 turns a step of 32 into 0 when the storage is already aligned. The extra 32 bytes in the
    // vector pay for this shift.
    auto* target = new (room.data() + (32 - reinterpret_cast<uintptr_t>(room.data()) % 32) % 32) CWiiGeometry;
    target->SetRoom(roomBytes);  // the layout fits, the palette does not
    *target = image;
    EXPECT_NE(target->m_pLayout, nullptr);
    // A block that does not fit is left out whole, with a null pointer and a zero size, never cut
    // short.
    EXPECT_EQ(target->m_pPalette, nullptr);
    EXPECT_EQ(target->m_uPaletteSize, 0u);
    // Placement new needs an explicit destructor call; the vector then frees the storage.
    target->~CWiiGeometry();
}

TEST_F(WiiGeometryTest, CorruptLayoutLeavesTheModelWithoutDisplayData) {
    // Flipping one bit keeps every size right, so cloning itself succeeds and only building the
    // actor fails.
    m_layout[3] ^= 1;  // the version
    CWiiGeometry image;
    image.SetBlocks(m_layout.data(), uint32_t(m_layout.size()), m_palette.data(), uint32_t(m_palette.size()),
                    m_skin.data(), uint32_t(m_skin.size()));
    CGeometry* copy = CloneOf(image);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->GetNative()->HasDisplayData());
    // The private copy is its atomics' alone: the last one frees it even
    // without display data.
    EXPECT_EQ(CGeometry::DestroyDisplayList(copy), 1);
}

TEST_F(WiiGeometryTest, RenderWithoutActorConvertsAndResetsWorldMatrixZero) {
    CWiiGeometry g;
    CMatrix bone;
    bone.pos = CVector(4.0f, 5.0f, 6.0f);
    CMaterialList materials;
    // Values other than zero, so that the reset done by Render can be seen.
    QvlMatrices::m_amWorld[0].pos = CVector(9.0f, 9.0f, 9.0f);
    g.Render(materials, 1, &bone, &bone, false);
    // Row 1, column 3 holds the y translation: bone matrices keep the position in their last
    // column, so 5 lands here. They are converted even though there is no actor to draw.
    EXPECT_FLOAT_EQ(CWiiGeometry::s_aBoneMatrices[0][1][3], 5.0f);
    EXPECT_FLOAT_EQ(QvlMatrices::m_amWorld[0].pos.x, 0.0f);
}
