// The sample disc's skinned character, loaded by name from the disc (its
// layout names the palette, whose skin file and texture palette follow)
// and drawn into the frame buffer, straight and bent.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <vector>

#include "base/FileMgr.h"
#include "engine/render/character/Actor.h"
#include "engine/render/character/CharacterFiles.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/scenegraph/Material.h"
#include "engine/render/scenegraph/WiiGeometry.h"
#include "host/Disc.h"
#include "host/Png.h"
#include "support/RenderTestSupport.h"
#include "writers/formats/SampleCharacter.h"

namespace {

constexpr int kRows = 12, kBones = 6;
constexpr float kWidth = 1.0f, kHeight = 3.0f;
// The model is drawn at this scale and offset in the 2D view.
constexpr float kScale = 0.2f, kBaseY = -0.3f;

void Mul(const Mtx a, const Mtx b, Mtx out) { qvlmtx::Concat(a, b, out); }

// The chain's bone matrices: the root scaled into the view, each bone one
// bone length above its parent, every joint turned by bend degrees about z.
std::vector<CMatrix> Pose(float bendDegrees, std::vector<std::array<float, 12>>* gx = nullptr) {
    const float length = kHeight / kBones, a = bendDegrees * 0.017453292f;
    Mtx turn = {{std::cos(a), -std::sin(a), 0, 0}, {std::sin(a), std::cos(a), 0, 0}, {0, 0, 1, 0}};
    Mtx up = {{1, 0, 0, 0}, {0, 1, 0, length}, {0, 0, 1, 0}};
    Mtx m = {{kScale, 0, 0, 0}, {0, kScale, 0, kBaseY}, {0, 0, kScale, 0}};
    std::vector<CMatrix> out;
    for (int b = 0; b < kBones; ++b) {
        if (b > 0) Mul(m, up, m);
        Mul(m, turn, m);
        CMatrix c;
        c.right = CVector(m[0][0], m[1][0], m[2][0]);
        c.forward = CVector(m[0][1], m[1][1], m[2][1]);
        c.up = CVector(m[0][2], m[1][2], m[2][2]);
        c.pos = CVector(m[0][3], m[1][3], m[2][3]);
        out.push_back(c);
        if (gx) {
            std::array<float, 12> g;
            for (int i = 0; i < 12; ++i) g[size_t(i)] = m[i / 4][i % 4];
            gx->push_back(g);
        }
    }
    return out;
}

// The pixel a view point lands on (the 2D projection: x over ±0.7, y over
// ±0.7 / 1.7777778, y up).
void ToPixel(float x, float y, int& px, int& py) {
    px = int(std::lround((x / 0.7f + 1.0f) * 320.0f));
    py = int(std::lround((1.0f - y / (0.7f / 1.7777778f)) * 240.0f));
}

// Where a point of the strip (model units, rest pose) ends up under a pose.
void Place(const std::vector<std::array<float, 12>>& gx, float x, float y, int& px, int& py) {
    const float length = kHeight / kBones;
    int bone = int(y / length);
    if (bone >= kBones) bone = kBones - 1;
    const std::array<float, 12>& m = gx[size_t(bone)];
    const float ly = y - float(bone) * length;
    ToPixel(m[0] * x + m[1] * ly + m[3], m[4] * x + m[5] * ly + m[7], px, py);
}

bool Drawn(int x, int y) {
    GXColor c = rendertest::EfbPixel(x, y), bg = rendertest::EfbPixel(2, 2);
    return c.r != bg.r || c.g != bg.g || c.b != bg.b;
}

class SampleCharacterDraw : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
        RenderWorldTest::SetUp();
        rendertest::SetUpFlatDrawing();
        QvlSetViewMatrix(CMatrix());
        g_doState = DOPipelineState{};
        ASSERT_TRUE(m_materials.SetNumMaterials(1));
        m_materials.m_pMaterials[0].m_colour = RGBA{220, 120, 40, 255};
        // The layout file is the native geometry's layout block; the
        // palette and skin come from the disc by the name it holds.
        int size = 0;
        int handle = CFileMgr::OpenFile(formats::kSampleCharacterLayout, "rb");
        ASSERT_NE(handle, 0);
        size = CFileMgr::GetFileSize(handle);
        m_layout.resize(size_t(size));
        ASSERT_EQ(CFileMgr::Read(handle, reinterpret_cast<char*>(m_layout.data()), size), size);
        CFileMgr::CloseFile(handle);
        m_geometry.SetName("quillby");
        m_geometry.SetBlocks(m_layout.data(), uint32_t(m_layout.size()), nullptr, 0, nullptr, 0);
        ASSERT_TRUE(m_geometry.InitActor());
    }

    void Draw(float bend, std::vector<std::array<float, 12>>* gx) {
        std::vector<CMatrix> bones = Pose(bend, gx);
        m_geometry.Render(m_materials, int(bones.size()), bones.data(), bones.data(), false);
        if (const char* dir = std::getenv("MARROWFEN_DUMP_PICTURES")) {
            std::vector<uint32_t> pixels(640 * 480);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) pixels[size_t(y * 640 + x)] = GXHostEfbColor()[y * 640 + x];
            std::vector<uint8_t> png = platform::EncodePng(640, 480, pixels.data());
            std::string path = std::string(dir) + "/quillby_" + std::to_string(int(bend)) + ".png";
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(png.data(), 1, png.size(), f);
                std::fclose(f);
            }
        }
    }

    std::vector<uint8_t> m_layout;
    CWiiGeometry m_geometry;
    CMaterialList m_materials;
};

}  // namespace

TEST_F(SampleCharacterDraw, LoadsFromTheDiscWithItsSkinAndTexturePalette) {
    ACTActor* actor = m_geometry.GetActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->numBones, kBones);
    ASSERT_NE(actor->skinObject, nullptr);
    ASSERT_NE(actor->skinData, nullptr);
    EXPECT_TRUE(actor->skinData->HasGroups());
    ASSERT_EQ(actor->palette->objects.size(), 1u);
    ASSERT_NE(actor->palette->objects[0].texCoords[0].palette, nullptr);
    EXPECT_EQ(actor->palette->objects[0].texCoords[0].palette->tpl.numDescriptors, 1u);
}

TEST_F(SampleCharacterDraw, StraightStripCoversItsRestShape) {
    std::vector<std::array<float, 12>> gx;
    Draw(0.0f, &gx);
    int x, y;
    // Inside: the middle of the strip at several heights.
    for (float h : {0.2f, 1.0f, 1.5f, 2.4f, 2.9f}) {
        Place(gx, 0.0f, h, x, y);
        EXPECT_TRUE(Drawn(x, y)) << "height " << h;
        Place(gx, -0.4f, h, x, y);
        EXPECT_TRUE(Drawn(x, y)) << "left edge at " << h;
    }
    // Outside: beside it and above its top.
    Place(gx, 1.0f, 1.5f, x, y);
    EXPECT_FALSE(Drawn(x, y));
    Place(gx, 0.0f, 3.3f, x, y);
    EXPECT_FALSE(Drawn(x, y));
}

TEST_F(SampleCharacterDraw, BentStripFollowsItsBones) {
    std::vector<std::array<float, 12>> gx;
    Draw(20.0f, &gx);
    int x, y;
    // The skinned strip curls left: its top lies where the bones put it...
    for (float h : {0.3f, 1.4f, 2.2f, 2.8f}) {
        Place(gx, 0.0f, h, x, y);
        EXPECT_TRUE(Drawn(x, y)) << "height " << h;
    }
    // ...and not where the straight strip's top was.
    std::vector<std::array<float, 12>> straight;
    Pose(0.0f, &straight);
    Place(straight, 0.0f, 2.8f, x, y);
    EXPECT_FALSE(Drawn(x, y));
}
