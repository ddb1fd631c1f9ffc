#pragma once
// Keyframe interpolation schemes and their registry, with the standard
// scheme (rotation quaternion and translation). The animation system
// registers the schemes at start-up.
#include <cstdint>

#include "engine/render/scenegraph/AnimHierarchy.h"

class BufferedStream;

// Operations of a scheme over its own keyframe type.
using AnimKeyFrameApplyFn = void (*)(CMatrix* out, void* frame);
using AnimKeyFrameBlendFn = void (*)(void* out, void* a, void* b, float f);
using AnimKeyFrameInterpolateFn = void (*)(void* out, void* a, void* b, float time);
using AnimKeyFrameAddFn = void (*)(void* out, void* a, void* b);
using AnimKeyFrameStreamReadFn = void* (*)(BufferedStream* stream, void* frames, int count);
using AnimKeyFrameStreamWriteFn = int (*)(BufferedStream* stream, void* frames, int count);
using AnimKeyFrameStreamGetSizeFn = int (*)(int count);

struct CAnimInterpolatorInfo {
    int32_t m_nTypeId = 0;
    int32_t m_nKeyFrameSize = 0;  // bytes of one interpolated frame
    int32_t m_nAnimKeyFrameSize = 0;  // bytes of one stored keyframe
    AnimKeyFrameApplyFn m_pApply = nullptr;
    AnimKeyFrameBlendFn m_pBlend = nullptr;
    AnimKeyFrameInterpolateFn m_pInterpolate = nullptr;
    AnimKeyFrameAddFn m_pAdd = nullptr;
    void* m_pMulRecip = nullptr;  // not used by the standard scheme
    AnimKeyFrameStreamReadFn m_pStreamRead = nullptr;
    AnimKeyFrameStreamWriteFn m_pStreamWrite = nullptr;
    AnimKeyFrameStreamGetSizeFn m_pStreamGetSize = nullptr;
    int32_t m_nCustomDataSize = 0;
};

// The header of an interpolator block; nodes x frame size bytes of
// interpolated frames follow it in the same allocation.
struct CAnimInterpolator {
    void* m_pCurrentAnim = nullptr;
    float m_fCurrentTime = 0.0f;
    void* m_pNextFrame = nullptr;
    void* m_pCallback = nullptr;
    void* m_pCallbackData = nullptr;
    float m_fCallbackTime = -1.0f;
    void* m_pLoopCallback = nullptr;
    void* m_pLoopCallbackData = nullptr;
    int32_t m_nMaxFrameSize = 0;
    int32_t m_nFrameSize = 0;
    int32_t m_nAnimFrameSize = -1;
    int32_t m_nNodes = 0;
    int32_t m_bSubInterpolator = 0;
    int32_t m_nOffsetInParent = 0;
    CAnimInterpolator* m_pParent = nullptr;
    void* m_aSpare[4] = {};

    // The interpolated frame of node i.
    void* GetFrame(int i) { return reinterpret_cast<uint8_t*>(this + 1) + i * m_nFrameSize; }

    // Null when nodes or frameSize is negative.
    static CAnimInterpolator* AnimInterpolatorCreate(int nodes, int frameSize);
    static void AnimInterpolatorDestroy(CAnimInterpolator* block);

    static constexpr int kMaxSchemes = 16;
    // False when kMaxSchemes are registered or the type id already is.
    static bool RegisterAnimInterpScheme(const CAnimInterpolatorInfo* info);
    static const CAnimInterpolatorInfo* GetAnimInterpolatorInfo(int typeId);
    // Forgets every scheme (start-up and tests).
    static void ResetAnimInterpSchemes();
};

// The standard scheme.
constexpr int32_t kAnimKeyFrameTypeId = 1;
// A stored keyframe: 36 bytes of time, rotation and translation (with its
// fourth word), then the 4-byte offset of the previous keyframe.
constexpr int kAnimKeyFrameStreamSize = 36;

void AnimKeyFrameApply(CMatrix* out, CAnimKeyFrame* k);
// Slerp between a and b at time; b's rotation is negated in place when it
// lies in the other hemisphere.
void AnimKeyFrameInterpolate(CAnimKeyFrame* out, CAnimKeyFrame* a, CAnimKeyFrame* b, float time);
void AnimKeyFrameBlend(CAnimKeyFrame* out, CAnimKeyFrame* a, CAnimKeyFrame* b, float f);
// Rotation b times a (b on the left), translation a + b.
void AnimKeyFrameAdd(CAnimKeyFrame* out, CAnimKeyFrame* a, CAnimKeyFrame* b);
void AnimKeyFrameTransInterpolate(CVector* out, const CVector* a, float t, const CVector* b);
// Reads count stored keyframes; null on a short read or a previous-frame
// offset that does not name an earlier keyframe of the array.
CAnimKeyFrame* AnimKeyFrameStreamRead(BufferedStream* stream, CAnimKeyFrame* frames, int count);
int AnimKeyFrameStreamWrite(BufferedStream* stream, CAnimKeyFrame* frames, int count);
// Bytes count stored keyframes take, offsets included (40 each).
int AnimKeyFrameStreamGetSize(int count);
// The standard scheme's description, ready to register.
CAnimInterpolatorInfo AnimKeyFrameSchemeInfo();
