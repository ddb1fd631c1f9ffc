// The cutscene camera's key-frame file: what the writer writes reads back,
// and broken files stop at the first fault with the lists before it kept.
#include <gtest/gtest.h>

#include <string>

#include "formats/CameraKeyFrameFile.h"
#include "writers/formats/CameraKeyFrameWriter.h"

using namespace formats;

namespace {

// Round-trips key-frame lists through the writer and reader, then feeds the reader handwritten
// text, both odd but accepted and broken. The text holds five blocks in a fixed order: fov, roll,
// position, target, fade; a count line opens a block and a ';' line closes it, except for fade,
// which may end the file. MarshKeys supplies the written keys and also the old contents that a
// later read must replace. ReadText splits the text into lines before parsing and passes the file
// name that error messages must contain.
CameraKeyFrameSet MarshKeys() {
    CameraKeyFrameSet keys;
    keys.fov.PushBack({0.0f, 55.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    keys.fov.PushBack({2.5f, 40.0f, -1.0f, 1.0f, 0.25f, 0.5f});
    Cut3dKeyFrame a;
    a.time = 0.0f;
    a.value = CVector(10.0f, -3.5f, 2.0f);
    a.outTangent = CVector(1.0f, 0.0f, 0.0f);
    a.easeOut = 0.125f;
    Cut3dKeyFrame b = a;
    b.time = 4.0f;
    // The value 1e-7 checks the writer's precision: with six fixed decimals it would come back as
    // 0, and the test compares it exactly.
    b.value = CVector(-7.25f, 1e-7f, 1234.5f);
    b.inTangent = CVector(0.0f, 2.0f, -3.0f);
    keys.position.PushBack(a);
    keys.position.PushBack(b);
    // The target list gets one key and roll gets none, so the written file also contains an empty
    // block.
    keys.target.PushBack(b);
    keys.fade.PushBack({3.0f, 0.0f, 1.5f});
    return keys;
}

bool ReadText(const std::string& text, CameraKeyFrameSet& keys, std::string* error) {
    return ReadCameraKeyFrames(SplitCameraKeyLines(text.data(), text.size()), "Cuts/TESTCUT.DAT", keys, error);
}

}  // namespace

TEST(CameraKeyFrameFile, WrittenKeysReadBackExactly) {
    const CameraKeyFrameSet keys = MarshKeys();
    const std::string text = WriteCameraKeyFrames(keys);
    CameraKeyFrameSet back;
    std::string error;
    ASSERT_TRUE(ReadText(text, back, &error)) << error;
    ASSERT_EQ(back.fov.GetSize(), 2u);
    EXPECT_EQ(back.fov[1].easeOut, 0.5f);
    EXPECT_EQ(back.roll.GetSize(), 0u);
    ASSERT_EQ(back.position.GetSize(), 2u);
    EXPECT_EQ(back.position[1].value.y, 1e-7f);
    EXPECT_EQ(back.position[1].inTangent.z, -3.0f);
    EXPECT_EQ(back.position[0].easeOut, 0.125f);
    ASSERT_EQ(back.fade.GetSize(), 1u);
    EXPECT_EQ(back.fade[0].duration, 1.5f);

    // A second read replaces every list: an empty fade block leaves no fade
    // of the first file behind.
    CameraKeyFrameSet noFades = MarshKeys();
    noFades.fade.Clear();
    ASSERT_TRUE(ReadText(WriteCameraKeyFrames(noFades), back, &error)) << error;
    EXPECT_EQ(back.fade.GetSize(), 0u);
    EXPECT_EQ(back.position.GetSize(), 2u);
}

TEST(CameraKeyFrameFile, LineFormsTheReaderAccepts) {
    // Empty blocks, a count line with no integer (0), a key line without its
    // last comma and with text after it, a fade block of 0 at the very end
    // without '\n', Windows line ends.
    const std::string text =
        "0,\n;fov\n"
        "none\n; roll\r\n"
        "1,\r\n1,2,3,4,5,6,7,8,9,10,11,12 trailing words\n;\n"
        "0,\n; target\n"
        "0,";
    CameraKeyFrameSet keys;
    std::string error;
    ASSERT_TRUE(ReadText(text, keys, &error)) << error;
    ASSERT_EQ(keys.position.GetSize(), 1u);
    EXPECT_EQ(keys.position[0].easeOut, 12.0f);
    // A 3D key line has twelve numbers. As the line counts from 1 to 12, a value names its own
    // column: outTangent.x is the eighth and easeOut the last.
    EXPECT_EQ(keys.position[0].outTangent.x, 8.0f);
    EXPECT_TRUE(keys.fov.IsEmpty());
    EXPECT_TRUE(keys.fade.IsEmpty());
}

TEST(CameraKeyFrameFile, BrokenFilesStopAtTheFirstFault) {
    // One complete fov block with its terminator. Cases that start with it fail in a later block,
    // so the one fov key must survive.
    const std::string goodFov = "1,\n0,60,0,0,0,0,\n;\n";
    const std::string key3d = "0,1,2,3,0,0,0,0,0,0,0,0,\n";
    struct Case {
        const char* what;
        std::string text;
        // Number of fov keys left after the failed read: 1 when the fov block was read whole, 0
        // when the fault lies in it or before it.
        uint32_t fovKept;
        const char* inError;
    };
    // The count of 500 is refused as a count, before its key lines are read, because fewer lines
    // remain. The integer too big to hold gives the same range error instead of wrapping to some
    // smaller count. The over-long line has 192 characters, one above the limit.
    const Case cases[] = {
        {"a key line one number short", goodFov + "0,\n;\n1,\n0,1,2,3,0,0,0,0,0,0,0,\n;\n", 1, "11 of its 12"},
        {"a float key five of six", "1,\n0,60,0,0,0,\n;\n", 0, "5 of its 6"},
        {"a fade key two of three", goodFov + "0,\n;\n0,\n;\n0,\n;\n1,\n0,1\n", 1, "2 of its 3"},
        {"a count past the lines left", goodFov + "0,\n;\n500,\n" + key3d + ";\n", 1, "not between 0"},
        {"a negative count", "-2,\n;\n", 0, "not between 0"},
        {"a count too big for an integer", "99999999999999999999,\n", 0, "not between 0"},
        {"a missing terminator", goodFov + "0,\nnot a terminator\n", 1, "';' line"},
        {"an empty roll block without its ';'", goodFov + "0,\n", 1, "file ends"},
        {"no fade count line", goodFov + "0,\n;\n0,\n;\n0,\n;\n", 1, "file ends"},
        {"an over-long line", goodFov + "0,\n;\n" + std::string(192, '7') + "\n", 1, "longer than 191"},
        {"an empty file", "", 0, "file ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The set starts filled with two fov keys, position keys and a fade. The emptiness checks
        // below therefore show that a failed read also clears lists it never reached, and that a
        // partly read key is not kept.
        CameraKeyFrameSet keys = MarshKeys();
        std::string error;
        EXPECT_FALSE(ReadText(c.text, keys, &error));
        EXPECT_NE(error.find("Cuts/TESTCUT.DAT"), std::string::npos) << error;
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
        EXPECT_EQ(keys.fov.GetSize(), c.fovKept);
        EXPECT_TRUE(keys.position.IsEmpty());
        EXPECT_TRUE(keys.fade.IsEmpty());
    }
}

TEST(CameraKeyFrameFile, ALineOfExactlyTheLimitReads) {
    std::string line = "0,60,0,0,0,0,";
    // The key takes 13 characters, so the limit of 191 leaves 178 spaces of padding. The '\n' is
    // added afterwards and does not count towards the limit.
    line += std::string(kCameraKeyLineMax - line.size(), ' ');
    const std::string text = "1,\n" + line + "\n;\n0,\n;\n0,\n;\n0,\n;\n0,\n";
    CameraKeyFrameSet keys;
    std::string error;
    EXPECT_TRUE(ReadText(text, keys, &error)) << error;
    EXPECT_EQ(keys.fov.GetSize(), 1u);
}
