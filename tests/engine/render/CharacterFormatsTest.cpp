// The character pipeline's disc path: versions checked when a file is read
// or bound, texture palettes, skin file names, and the bone controls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/character/CharacterFiles.h"
#include "formats/CharacterImage.h"
#include "engine/render/character/Controls.h"
#include "support/CacheDisc.h"
#include "formats/CharacterImage.h"
#include "writers/formats/SampleCharacter.h"

using namespace formats;

TEST(CharacterFormats, TexturePaletteVersionIsChecked) {
    TEXPalette tex;
    // The image is 4 by 4 with four bytes a pixel, hence 64 bytes; the version is the one thing
    // that differs from the accepted palette below.
    tex.bytes = WriteTexPalette(4, 4, std::vector<uint8_t>(64, 200), kChrTexPaletteVersion + 5);
    EXPECT_FALSE(UnpackTexPalette(tex, "wrong.tpl"));
    tex.bytes = WriteTexPalette(4, 4, std::vector<uint8_t>(64, 200));
    EXPECT_TRUE(UnpackTexPalette(tex, "right.tpl"));
    EXPECT_EQ(tex.tpl.numDescriptors, 1u);
}

TEST(CharacterFormats, WrongPaletteVersionIsReportedWithTheFileWhenReadFromDisc) {
    SampleCharacter c = BuildSampleCharacter(4, 3, 3, 1.0f, 2.0f);
    c.palette.version = kChrPaletteVersion + 3;
    const std::vector<uint8_t> bytes = WriteGeoPalette(c.palette);
    // Both messages end with this same second line, and its leading spaces are part of the match.
    const std::string since = "                the library version number is " + std::to_string(kChrPaletteVersion) + ".\n";
    testing::internal::CaptureStderr();
    GEOPalette read;
    EXPECT_FALSE(LoadGeoPaletteFixup(read, bytes.data(), uint32_t(bytes.size()), "test palette"));
    std::string err = testing::internal::GetCapturedStderr();
    // Searching instead of comparing the whole text allows other output on stderr. A palette read
    // from memory is reported without a name; the load by file name further down must add it.
    EXPECT_NE(err.find("LoadGeoPalette: Incompatible version number " + std::to_string(kChrPaletteVersion + 3) +
                       ", since\n" + since),
              std::string::npos)
        << err;

    // Serves the same bytes as a file, so the version is the reason for the null result and not a
    // missing file.
    CacheDisc disc({{"Chr/oldcoat.geo", bytes}});
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadGeoPalette("Chr/oldcoat.geo"), nullptr);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("LoadGeoPalette: Incompatible version number " + std::to_string(kChrPaletteVersion + 3) +
                       " for Chr/oldcoat.geo, since\n" + since),
              std::string::npos)
        << err;
}

TEST(CharacterFormats, TexturePaletteThatDidNotOpenIsRefused) {
    TEXPalette tex;
    // The palette's bytes are still empty here, as after a failed open, and unpacking must refuse
    // them.
    EXPECT_FALSE(UnpackTexPalette(tex, "Chr/nowhere.tpl"));
    EXPECT_EQ(LoadTexPalette("Chr/nowhere.tpl"), nullptr);
}

TEST(CharacterFormats, SkinFileNameReplacesTheExtension) {
    char out[64];
    SkinFileName("Chr/quillby.geo", out, sizeof out);
    EXPECT_STREQ(out, "Chr/quillby.skn");
    SkinFileName("quillby", out, sizeof out);
    // A name without a dot gives an empty string, not the name unchanged.
    EXPECT_STREQ(out, "");
    SkinFileName("a.g", out, sizeof out);
    // Everything from the dot on is replaced, so the result can be longer than the input: three
    // characters become five.
    EXPECT_STREQ(out, "a.skn");
}

TEST(CharacterControls, InverseQuaternionTurnsBackNinetyDegrees) {
    CTRLControl c;
    c.type = CTRLControl::kQuat;
    // Values 3 to 6 hold the quaternion as x, y, z, w. Here z and w are the sine and cosine of 45
    // degrees, which is a turn of +90 degrees about z.
    c.f[3] = 0, c.f[4] = 0, c.f[5] = 0.7071068f, c.f[6] = 0.7071068f;
    Mtx inv;
    CTRLBuildInverseMatrix(c, inv);
    // (1, 0, 0) turns to (0, -1, 0): -90 degrees about z.
    EXPECT_NEAR(inv[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(inv[1][0], -1.0f, 1e-6f);
    EXPECT_NEAR(inv[2][0], 0.0f, 1e-6f);
}

TEST(CharacterControls, InverseUndoesEveryKindOfControl) {
    struct Case {
        const char* what;
        uint8_t type;
        float f[12];
    } cases[] = {
        {"scale, euler and translation", CTRLControl::kScale | CTRLControl::kEuler | CTRLControl::kTranslate,
         {2, 0.5f, 4, 30, -45, 60, 0, 1, -2, 3, 0, 0}},
        {"quaternion and translation", CTRLControl::kQuat | CTRLControl::kTranslate,
         {1, 1, 1, 0.2f, 0.4f, 0.4f, 0.8f, 5, 6, 7, 0, 0}},
        {"translation alone", CTRLControl::kTranslate, {1, 1, 1, 0, 0, 0, 1, -1, 0.5f, 2, 0, 0}},
        {"stored matrix", CTRLControl::kMatrix, {0, -2, 0, 1, 2, 0, 0, 2, 0, 0, 1, 3}},
    };
    // The control values are scale in 0 to 2, Euler degrees in 3 to 5 or a quaternion in 3 to 6,
    // and translation in 7 to 9. A stored matrix uses all twelve as three rows of four. Two cases
    // include scaling, so an inverse that merely transposed the rotation would fail.
    for (const Case& k : cases) {
        CTRLControl c;
        c.type = k.type;
        std::memcpy(c.f, k.f, sizeof c.f);
        // Unit length matters for quaternions alone; in the other cases these slots hold angles or
        // matrix entries that must stay as given.
        if (k.type & CTRLControl::kQuat) {
            float* q = c.f + 3;
            float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (int i = 0; i < 4; ++i) q[i] /= n;
        }
        Mtx m, inv;
        CTRLBuildMatrix(c, m);
        CTRLBuildInverseMatrix(c, inv);
        // inv × m applied to a point gives the point back.
        const float p[3] = {0.3f, -1.7f, 2.2f};
        float q[3], r[3];
        // For the stored matrix the point goes to (4.4, 2.6, 5.2), and the inverse must bring it
        // back to (0.3, -1.7, 2.2).
        for (int i = 0; i < 3; ++i) q[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
        for (int i = 0; i < 3; ++i) r[i] = inv[i][0] * q[0] + inv[i][1] * q[1] + inv[i][2] * q[2] + inv[i][3];
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], p[i], 1e-4f) << k.what;
    }
}

TEST(CharacterControls, EulerAnglesApplyXThenYThenZ) {
    CTRLControl c;
    c.type = CTRLControl::kEuler;
    // The order shows in the result: turning about z first would send (0, 1, 0) to (-1, 0, 0),
    // which the turn about x then leaves alone.
    c.f[3] = 90, c.f[4] = 0, c.f[5] = 90;  // x first, then z
    Mtx m;
    CTRLBuildMatrix(c, m);
    // (0, 1, 0) -> about x by 90: (0, 0, 1) -> about z: unchanged.
    EXPECT_NEAR(m[0][1], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1][1], 0.0f, 1e-6f);
    EXPECT_NEAR(m[2][1], 1.0f, 1e-6f);
}
