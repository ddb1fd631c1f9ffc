#pragma once
// The stored key-frame layouts of animations (full floats down to rotations
// packed into 10-bit fields), their decoders and the interpolator callbacks
// each scheme registers. Key frames stay in their block as read (big-endian);
// they are decoded field by field where they are used.
#include <cstdint>
#include <cstdio>

#include "base/Quaternion.h"
#include "base/Vector.h"
#include "formats/AnimGroup.h"

class BufferedStream;
struct AM_Animation;
struct CAnimInterpolatorInfo;
struct CAnimKeyFrame;

// The loaded data of one animation: a 20-byte header, then the key frames
// (and the translation table of the rotation-only schemes). It holds no
// host pointer, so its block can be moved as a whole.
struct CAnimAnimation {
    static constexpr uint32_t kHeaderSize = 20;
    int32_t m_nSchemeId = 0;
    int32_t m_nNumFrames = 0;
    float m_fDuration = 0.0f;
    uint32_t m_nFramesOffset = kHeaderSize;
    uint32_t m_nSpare = 0;

    const uint8_t* Frames() const { return reinterpret_cast<const uint8_t*>(this) + m_nFramesOffset; }
    uint8_t* Frames() { return reinterpret_cast<uint8_t*>(this) + m_nFramesOffset; }
};
static_assert(sizeof(CAnimAnimation) == CAnimAnimation::kHeaderSize, "the header is stored in the block");

enum AMSchemeId : int32_t {
    kSchemeStandard = formats::agr::kSchemeStandard,
    kSchemeAMKeyFrame = formats::agr::kSchemeAMKeyFrame,
    kSchemeNoT = formats::agr::kSchemeNoT,
    kScheme2xNoT = formats::agr::kScheme2xNoT,
    kScheme3xNoT = formats::agr::kScheme3xNoT,
    kScheme2x = formats::agr::kScheme2x,
    kScheme3x = formats::agr::kScheme3x,
};

// One key frame decoded: previous index, time fraction, rotation, and the
// translation where the layout carries one.
struct AMDecodedKF {
    uint32_t prev = 0;
    float time = 0.0f;
    CQuaternion q{0.0f, 0.0f, 0.0f, 1.0f};
    CVector t{0.0f, 0.0f, 0.0f};
};

namespace AMKeyFrames {
// Bytes of one stored key frame of an own scheme; 0 for another id.
int FrameSize(int schemeId);
// Whether the scheme keeps translations in a separate table, and the size
// of one table record (0 when it has none).
bool HasTable(int schemeId);
int TableRecordSize(int schemeId);
// Decodes the key frame at p (FrameSize bytes) of an own scheme.
void Decode(int schemeId, const uint8_t* p, AMDecodedKF* out);
// The stored time of a key frame alone, and its previous key's index (the
// packed layouts keep both in their first word). Inline: sampling walks
// them for every joint.
inline bool PackedHeader(int schemeId) { return schemeId == kScheme3xNoT || schemeId == kScheme3x; }
inline uint32_t HeaderWord(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline float DecodeTime(int schemeId, const uint8_t* p) {
    if (PackedHeader(schemeId)) return static_cast<float>((HeaderWord(p) >> 11) & 0x1FFu) / 511.0f;
    return static_cast<float>(uint32_t(p[2]) << 8 | p[3]) / 65535.0f;
}
inline uint32_t DecodePrev(int schemeId, const uint8_t* p) {
    if (PackedHeader(schemeId)) return HeaderWord(p) & 0x7FFu;
    return uint32_t(p[0]) << 8 | p[1];
}
// Bytes the key frames and table of an animation take (count key frames,
// the table's parts as the animation's record says).
uint64_t DataSize(int schemeId, uint32_t count, const AM_Animation* anim);
// The translation-table records an animation's record announces (its
// second part only with a motion joint).
int TableRecords(const AM_Animation* anim);
// Record `record` of the translation table after the key frames of a
// rotation-only scheme: its translation and the key frame it names.
CVector TableTranslation(const CAnimAnimation* data, int record);
uint32_t TableKey(const CAnimAnimation* data, int record);
// Checks a read block: every previous index names an earlier key frame and
// every table record a key frame of the block. False names nothing.
bool Validate(const CAnimAnimation* data, const AM_Animation* anim);
// Registers scheme 1 and 999 to 1004 (skips those already registered).
void RegisterSchemes();
}  // namespace AMKeyFrames

// The decoders of the packed layouts.
struct AMKeyFrame3xNoT {
    static void GetQuat(uint32_t w0, uint32_t w1, CQuaternion* out);
};
struct AMKeyFrame2xNoT {
    static void GetQuat(const uint8_t* words, CQuaternion* out);  // four s16 at words
};
struct AMKeyFrame2x {
    static void GetQuat(const uint8_t* frame, CQuaternion* out) { AMKeyFrame2xNoT::GetQuat(frame + 4, out); }
    static void GetTran(const uint8_t* frame, CVector* out);
};
struct AMKeyFrame3x {
    static void GetTran(uint32_t w2, CVector* out);
};

// The slerp of the schemes (shortest arc, polynomial sines, no normalise),
// and its translation lerp.
void AMBlendKeyFrames(CAnimKeyFrame* out, const AMDecodedKF& a, const AMDecodedKF& b, float t, bool rotationOnly);
float AMKernelSin(float x);

// The interpolate callback shared by the own schemes (their type chosen by
// the scheme of the animation being sampled).
void AMKeyFrameInterpolate(void* out, void* a, void* b, float t);
// Reads count key frames (and the table) of RV_AnimationManager::g_pCurAnim
// into the block after data's header; data is the CAnimAnimation. Null on a
// short read.
void* AMKeyFrameStreamRead(BufferedStream* stream, void* data, int count);
// Writes the key frames in the opposite byte order; 0 when a write fails.
int AMKeyFrameStreamWriteFile(const CAnimAnimation* data, std::FILE* file);
