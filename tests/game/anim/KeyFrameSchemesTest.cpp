/*
 * Covers the packed key-frame formats from single bit fields up to whole animations. The first
 * tests decode hand-made words, compute data sizes and blend two decoded keys; the later ones
 * encode a clip, load it, and sample it, write it out or damage it before loading it again.
 * Interpolation and loading depend on global pointers in RV_AnimationManager, such as g_pCurAnim,
 * which have to be set before the call. The tests clear them at the end, because they point at
 * local objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/render/scenegraph/AnimHierarchy.h"
#include "game/anim/AnimTestData.h"

namespace {

using animtest::Key;
using animtest::LoadedAnim;

uint8_t g_frame[36];

// Writes the most significant byte first, the order in which the decoders below read a frame.
void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}

TEST(KeyFrameSchemes, PackedRotationsAndTimesDecodeAtTheirExtremes) {
    // Every magnitude 1023 and every sign set.
    CQuaternion q;
    // Four components of one sign and ten magnitude bits make 44 bits: the top 12 of the first
    // word and all 32 of the second. The nine bits set through 511 << 11 are the key time, and the
    // lowest 11 bits play no part in the rotation.
    AMKeyFrame3xNoT::GetQuat(0xFFF00000u | (511u << 11), 0xFFFFFFFFu, &q);
    EXPECT_EQ(q.x, -1.0f);
    EXPECT_EQ(q.y, -1.0f);
    EXPECT_EQ(q.z, -1.0f);
    EXPECT_EQ(q.w, -1.0f);
    // Magnitude 0 with the sign set is negative zero.
    AMKeyFrame3xNoT::GetQuat(1u << 20, 0, &q);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_TRUE(std::signbit(q.x));
    EXPECT_FALSE(std::signbit(q.y));

    // The largest nine-bit time, 511, has to give exactly 1, or the last key would fall short of
    // the clip's end.
    Put32(g_frame, 511u << 11);
    EXPECT_EQ(AMKeyFrames::DecodeTime(kScheme3x, g_frame), 1.0f);
    // In the 2x scheme the time fills the low 16 bits. The upper half is zero here, which is why
    // DecodePrev gives 0 next to a full time.
    Put32(g_frame, 0x0000FFFFu);
    EXPECT_EQ(AMKeyFrames::DecodeTime(kScheme2x, g_frame), 1.0f);
    EXPECT_EQ(AMKeyFrames::DecodePrev(kScheme2x, g_frame), 0u);

    // 3x translations: 10 bits for x and y, 9 for z.
    CVector t;
    AMKeyFrame3x::GetTran(0xFFFFFFFFu, &t);
    // Steps of a hundredth: 1023 / 100 and 511 / 100, with a sign bit for each axis. The fields
    // use 11 + 11 + 10 = 32 bits.
    EXPECT_FLOAT_EQ(t.x, -10.23f);
    EXPECT_FLOAT_EQ(t.y, -10.23f);
    EXPECT_FLOAT_EQ(t.z, -5.11f);
}

TEST(KeyFrameSchemes, SizesCountTheTranslationTableParts) {
    AM_Animation a;
    a.m_nTransFirst = 4;
    a.m_nTransSecond = 3;
    a.m_nFlags = AM_Animation::kMotionJoint;
    // Ten frames of 8 bytes and 4 + 3 table records of 8 bytes: 80 + 56 = 136. Without the motion
    // joint flag the second part is not counted, which leaves 80 + 32 = 112.
    EXPECT_EQ(AMKeyFrames::DataSize(kScheme3xNoT, 10, &a), 136u);
    a.m_nFlags = 0;
    EXPECT_EQ(AMKeyFrames::DataSize(kScheme3xNoT, 10, &a), 112u);
    EXPECT_EQ(AMKeyFrames::DataSize(kSchemeNoT, 10, &a), 10u * 20 + 4 * 20);
    // This scheme keeps the translation inside its 12-byte frame, so the table counts add nothing.
    EXPECT_EQ(AMKeyFrames::DataSize(kScheme3x, 10, &a), 120u);
}

AMDecodedKF Decoded(float time, CQuaternion q, CVector t = CVector(0, 0, 0)) {
    AMDecodedKF k;
    k.time = time;
    k.q = q;
    k.t = t;
    return k;
}

TEST(KeyFrameSchemes, BlendTakesTheShortArcAndTheFirstKeyWhenTimesCoincide) {
    CAnimKeyFrame out;
    const CQuaternion id(0, 0, 0, 1);
    const CQuaternion quarter(0, 0, 0.70710677f, 0.70710677f);
    // The same rotation stored negated is blended along the short arc.
    const CQuaternion negQuarter(0, 0, -0.70710677f, -0.70710677f);
    AMBlendKeyFrames(&out, Decoded(0, id), Decoded(1, negQuarter), 0.5f, false);
    // Half of a 90 degree turn is 45 degrees, stored as sin(22.5 degrees). The positive sign shows
    // that the negated key was flipped before blending; otherwise the result would take the long
    // way round.
    EXPECT_NEAR(out.m_q.z, 0.38268343f, 1e-4f);
    EXPECT_NEAR(out.m_q.w, 0.9238795f, 1e-4f);
    AMBlendKeyFrames(&out, Decoded(0, id, CVector(0, 0, 0)), Decoded(1, quarter, CVector(2, 4, 6)), 0.25f, false);
    // Translations are mixed linearly: a quarter of 2 is 0.5, a quarter of 6 is 1.5.
    EXPECT_FLOAT_EQ(out.m_t.x, 0.5f);
    EXPECT_FLOAT_EQ(out.m_t.z, 1.5f);
    // Coinciding key times: the first key, not a division of zero by zero.
    AMBlendKeyFrames(&out, Decoded(0.5f, id, CVector(1, 1, 1)), Decoded(0.5f, quarter, CVector(9, 9, 9)), 0.5f,
                     false);
    EXPECT_FLOAT_EQ(out.m_q.w, 1.0f);
    EXPECT_EQ(out.m_t.x, 1.0f);
    // Nearly equal rotations keep linear weights.
    const CQuaternion near(0, 0, 0.01f, 0.99995f);
    AMBlendKeyFrames(&out, Decoded(0, id), Decoded(1, near), 0.5f, true);
    EXPECT_FLOAT_EQ(out.m_q.z, 0.005f);
    // out is reused on purpose: the 1 was left by the blend with coinciding times, and a
    // rotation-only blend must not overwrite it.
    EXPECT_FLOAT_EQ(out.m_t.x, 1.0f) << "rotation only leaves the translation alone";
}

class SchemeRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(SchemeRoundTrip, EncodedKeysSampleBackAtTheirTimes) {
    const int scheme = GetParam();
    LoadedAnim l;
    ASSERT_TRUE(l.Load(animtest::TurnClip(scheme, 3)));
    // Three joints with three keys each, stored key by key, so key k of a joint is at 3 * k +
    // joint.
    EXPECT_EQ(l.anim.m_pData->m_nNumFrames, 9);
    EXPECT_EQ(l.anim.m_pData->m_nSchemeId, scheme);
    const CVector skeleton[3] = {CVector(0, 0, 0), CVector(0, 0, 7), CVector(0, 0, 8)};
    // The interpolator receives only two frames and a time. It takes the animation, the joint and
    // the resting translations from these globals, so they have to be right before each call.
    RV_AnimationManager::g_pCurAnim = &l.anim;
    RV_AnimationManager::g_pCurSkeletonTrans = skeleton;
    const float tolerance = scheme == kScheme3x || scheme == kScheme3xNoT ? 3e-3f : 1e-4f;
    for (unsigned joint = 0; joint < 3; ++joint) {
        RV_AnimationManager::g_uCurJoint = joint;
        // Keys 0 and 1 of the joint sit at joint and 3 + joint.
        CAnimKeyFrame out;
        AMKeyFrameInterpolate(&out, const_cast<uint8_t*>(l.Frame(joint)), const_cast<uint8_t*>(l.Frame(3 + joint)),
                              0.25f);
        // The joint turns 45 degrees up to key 1 at time 0.5, so at 0.25 it has turned 22.5,
        // stored as sin(11.25 degrees).
        EXPECT_NEAR(out.m_q.z, 0.19509032f, 2e-2f) << scheme;
        // Before A's time the result is A.
        AMKeyFrameInterpolate(&out, const_cast<uint8_t*>(l.Frame(3 + joint)),
                              const_cast<uint8_t*>(l.Frame(6 + joint)), 0.2f);
        EXPECT_NEAR(out.m_q.z, 0.38268343f, tolerance) << scheme;
        EXPECT_NEAR(out.m_q.w, 0.9238795f, tolerance) << scheme;
        const bool tableScheme = AMKeyFrames::HasTable(scheme);
        // Schemes with a table store translations for joint 1 here but none for joints 0 and 2,
        // while the other schemes store one in each frame.
        if (joint == 1 || !tableScheme) {
            EXPECT_NEAR(out.m_t.x, 0.5f, 1e-2f) << scheme << " joint " << joint;
        } else {
            EXPECT_EQ(out.m_t.z, skeleton[joint].z) << "rotation-only joints rest at the skeleton";
        }
    }
    RV_AnimationManager::g_pCurAnim = nullptr;
    RV_AnimationManager::g_pCurSkeletonTrans = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Schemes, SchemeRoundTrip,
                         ::testing::Values(kSchemeAMKeyFrame, kSchemeNoT, kScheme2xNoT, kScheme3xNoT, kScheme2x,
                                           kScheme3x));

TEST(KeyFrameSchemes, StoredTranslationsOfTheRootAndTheMotionJoint) {
    LoadedAnim l;
    ASSERT_TRUE(l.Load(animtest::TurnClip(kScheme2xNoT, 3, true)));
    AM_Hierarchy h;
    h.m_numJoints = 3;
    CVector skeleton[3] = {CVector(0, 0, 1), CVector(0, 0, 2), CVector(0, 0, 3)};
    h.m_pSkeletonTrans = skeleton;
    CVector out;
    h.GetTranslationFromKFOfAnim(&l.anim, 1, &out, 1);
    EXPECT_NEAR(out.x, 0.5f, 1e-3f);
    // A key index of -1 asks for the last key, where x has reached 1.
    h.GetTranslationFromKFOfAnim(&l.anim, 1, &out, -1);
    EXPECT_NEAR(out.x, 1.0f, 1e-3f);
    EXPECT_NEAR(h.GetTranslationFromKFOfAnim(&l.anim, 2, &out, 1), 0.5f, 1e-4f) << "the motion joint's key time";
    EXPECT_NEAR(out.z, 1.0f, 1e-3f);
    h.GetTranslationFromKFOfAnim(&l.anim, 0, &out, 0);
    EXPECT_EQ(out.z, 1.0f) << "other joints: the skeleton";
    l.anim.m_nFlags |= AM_Animation::kRootOffset;
    l.anim.m_vRootOffset = CVector(0, 10, 0);
    h.GetNodePosFromFirstFrameOfAnim(&l.anim, 1, &out);
    // The root offset is added to the stored translation of the first frame, whose y is 0.
    EXPECT_NEAR(out.y, 10.0f, 1e-4f);
    // The array is a local declared after h and ends first, so the pointer is cleared before h is
    // destroyed.
    h.m_pSkeletonTrans = nullptr;
}

TEST(KeyFrameSchemes, WritingSwapsEachFieldAndRotationOnlySchemesWriteNothing) {
    for (int scheme : {kSchemeNoT, kScheme2xNoT, kScheme3xNoT}) {
        LoadedAnim l;
        ASSERT_TRUE(l.Load(animtest::TurnClip(scheme, 2)));
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        // Success is reported although nothing is written, so the return value alone does not show
        // that there is data in the file.
        EXPECT_EQ(AMKeyFrameStreamWriteFile(l.anim.m_pData, f), 1);
        EXPECT_EQ(std::ftell(f), 0L);
        std::fclose(f);
    }
    LoadedAnim l;
    ASSERT_TRUE(l.Load(animtest::TurnClip(kScheme3x, 2)));
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(AMKeyFrameStreamWriteFile(l.anim.m_pData, f), 1);
    // Six frames of three 32-bit words each.
    ASSERT_EQ(std::ftell(f), 6L * 12);
    std::rewind(f);
    uint8_t first[12];
    ASSERT_EQ(std::fread(first, 1, 12, f), 12u);
    std::fclose(f);
    for (int word = 0; word < 3; ++word) {
        // Within each word the file order is the reverse of the order in memory: byte 0 in the
        // file is byte 3 of the loaded frame.
        for (int b = 0; b < 4; ++b) EXPECT_EQ(first[word * 4 + b], l.Frame(0)[word * 4 + 3 - b]);
    }
}

TEST(KeyFrameSchemes, ReaderRefusesBadTablesShortDataAndUnknownSchemes) {
    // A table record naming no key frame refuses the animation.
    formats::AnimClip clip = animtest::TurnClip(kScheme2xNoT, 2);
    LoadedAnim good;
    ASSERT_TRUE(good.Load(clip));
    std::vector<uint8_t> bad = good.encoded.block;
    // The table follows the 28 header bytes and six frames of 12 bytes, so it starts at 100.
    const size_t table = 28 + 6u * 12;
    bad[table] = 0x00;
    bad[table + 1] = 0x40;  // key 64 of 6
    AM_Animation anim = good.anim;
    // Exactly as large as the good data needs. Each case below changes one thing about the good
    // input, so a refusal can be traced to that change.
    std::vector<uint8_t> block(good.encoded.dataSize, 0);
    RV_AnimationManager::g_pCurAnim = &anim;
    MemoryBufferedStream s1(bad.data(), static_cast<int32_t>(bad.size()));
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadAnim(nullptr, block.data(), good.encoded.dataSize, &s1),
              nullptr);
    // The block must hold the key frames and the table.
    MemoryBufferedStream s2(good.encoded.block.data(), static_cast<int32_t>(good.encoded.block.size()));
    // One byte less than needed is already refused.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadAnim(nullptr, block.data(), good.encoded.dataSize - 1, &s2),
              nullptr);
    // Truncated key frames.
    MemoryBufferedStream s3(good.encoded.block.data(), static_cast<int32_t>(good.encoded.block.size() - 3));
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadAnim(nullptr, block.data(), good.encoded.dataSize, &s3),
              nullptr);
    // A header needs both the identifier and the version.
    std::vector<uint8_t> header = good.encoded.block;
    // Byte 7 ends the second word of the header, so the identifier stays valid and only the
    // version becomes wrong.
    header[7] = 2;
    MemoryBufferedStream s4(header.data(), static_cast<int32_t>(header.size()));
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadAnim(nullptr, block.data(), good.encoded.dataSize, &s4),
              nullptr);
    // A huge key-frame count never reaches the reader.
    std::vector<uint8_t> huge = good.encoded.block;
    // The count is stored with its top byte first, so this makes it at least 0xFF000000 frames,
    // far more than the stream or the block can hold.
    huge[16] = 0xFF;
    MemoryBufferedStream s5(huge.data(), static_cast<int32_t>(huge.size()));
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadAnim(nullptr, block.data(), good.encoded.dataSize, &s5),
              nullptr);
    // An unregistered scheme.
    std::vector<uint8_t> unknown = good.encoded.block;
    // The last of the 28 header bytes takes part in naming the scheme.
    unknown[27] = 0x07;
    MemoryBufferedStream s6(unknown.data(), static_cast<int32_t>(unknown.size()));
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadAnim(nullptr, block.data(), good.encoded.dataSize, &s6),
              nullptr);
    RV_AnimationManager::g_pCurAnim = nullptr;
}

}  // namespace
