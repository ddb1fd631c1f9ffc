/*
 * Keeps a table of keyframe schemes, allocates interpolator blocks and implements the standard
 * scheme. A scheme is a set of function pointers over untyped frames, so code that looks one up by
 * type id can work without knowing the keyframe type. The standard scheme's typed functions are
 * reached through small adapters, which AnimKeyFrameSchemeInfo puts into a description for
 * RegisterAnimInterpScheme. Interpolating and blending share Slerp, which may change its second
 * key.
 */
#include "engine/render/scenegraph/AnimInterpolator.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/BufferedStream.h"
#include "base/ByteReader.h"

namespace {
// Entries from g_numSchemes on hold type id 0, so lookups stop at the count rather than match an
// empty entry.
CAnimInterpolatorInfo g_schemes[CAnimInterpolator::kMaxSchemes];
int g_numSchemes = 0;
}  // namespace

CAnimInterpolator* CAnimInterpolator::AnimInterpolatorCreate(int nodes, int frameSize) {
    if (nodes < 0 || frameSize < 0) return nullptr;
    const size_t bytes = sizeof(CAnimInterpolator) + size_t(nodes) * size_t(frameSize);
    void* mem = ::operator new(bytes, std::nothrow);
    if (mem == nullptr) return nullptr;
    // Clears the frames behind the header. It must precede the construction below, which gives the
    // header its non-zero defaults, such as a callback time of -1.
    std::memset(mem, 0, bytes);
    auto* block = new (mem) CAnimInterpolator;
    block->m_nMaxFrameSize = frameSize;
    block->m_nFrameSize = frameSize;
    block->m_nNodes = nodes;
    block->m_pParent = block;
    return block;
}

void CAnimInterpolator::AnimInterpolatorDestroy(CAnimInterpolator* block) {
    if (block == nullptr) return;
    // The block came from raw operator new with extra bytes behind the header, so it is destroyed
    // and released in two steps, not by a delete expression.
    block->~CAnimInterpolator();
    ::operator delete(block);
}

bool CAnimInterpolator::RegisterAnimInterpScheme(const CAnimInterpolatorInfo* info) {
    if (info == nullptr || g_numSchemes >= kMaxSchemes) return false;
    if (GetAnimInterpolatorInfo(info->m_nTypeId) != nullptr) return false;
    // The description is copied, so the caller's may be a temporary. Lookups return a pointer into
    // the table, whose contents ResetAnimInterpSchemes clears.
    g_schemes[g_numSchemes++] = *info;
    return true;
}

const CAnimInterpolatorInfo* CAnimInterpolator::GetAnimInterpolatorInfo(int typeId) {
    for (int i = 0; i < g_numSchemes; ++i)
        if (g_schemes[i].m_nTypeId == typeId) return &g_schemes[i];
    return nullptr;
}

void CAnimInterpolator::ResetAnimInterpSchemes() {
    for (auto& s : g_schemes) s = CAnimInterpolatorInfo{};
    g_numSchemes = 0;
}

void AnimKeyFrameApply(CMatrix* out, CAnimKeyFrame* k) {
    out->SetRotate(k->m_q);
    out->pos.x = k->m_t.x;
    out->pos.y = k->m_t.y;
    out->pos.z = k->m_t.z;
}

namespace {
// The weights are fixed before the rotation is written, and each output component reads only the
// same component of a and b, so out may be one of them.
void Slerp(CAnimKeyFrame* out, CAnimKeyFrame* a, CAnimKeyFrame* b, float t) {
    AnimKeyFrameTransInterpolate(&out->m_t, &a->m_t, t, &b->m_t);
    CQuaternion& qa = a->m_q;
    CQuaternion& qb = b->m_q;
    float c = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    // A quaternion and its negative are the same rotation, so flipping b changes the path and not
    // the end pose.
    if (c < 0.0f) {
        // Take the short way round; the animation keeps the flipped key.
        qb.x = -qb.x;
        qb.y = -qb.y;
        qb.z = -qb.z;
        qb.w = -qb.w;
        c = -c;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Close to 1 the sine nears zero and the division breaks down, so the linear weights stay.
    // Otherwise, with c = 0 and t = 0.5, theta is a quarter turn and both weights are about 0.707.
    if (c < 0.999f) {
        const float theta = std::acos(c);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    out->m_q.x = wa * qa.x + wb * qb.x;
    out->m_q.y = wa * qa.y + wb * qb.y;
    out->m_q.z = wa * qa.z + wb * qb.z;
    out->m_q.w = wa * qa.w + wb * qb.w;
}
}  // namespace

// The fraction is not clamped: keys at 1.0 and 3.0 give 0.25 for time 1.5, and a time outside them
// extrapolates.
void AnimKeyFrameInterpolate(CAnimKeyFrame* out, CAnimKeyFrame* a, CAnimKeyFrame* b, float time) {
    const float span = b->m_fTime - a->m_fTime;
    // Two keys at one time: the first one holds.
    const float t = span != 0.0f ? (time - a->m_fTime) / span : 0.0f;
    Slerp(out, a, b, t);
    out->m_fTime = time;
}

// Takes the fraction directly and leaves out's time as it was.
void AnimKeyFrameBlend(CAnimKeyFrame* out, CAnimKeyFrame* a, CAnimKeyFrame* b, float f) { Slerp(out, a, b, f); }

void AnimKeyFrameAdd(CAnimKeyFrame* out, CAnimKeyFrame* a, CAnimKeyFrame* b) {
    // Copies, because out may be a or b and each component below needs several of the inputs'
    // components.
    const CQuaternion qa = a->m_q, qb = b->m_q;
    out->m_q.w = qb.w * qa.w - (qb.x * qa.x + qb.y * qa.y + qb.z * qa.z);
    out->m_q.x = qb.w * qa.x + qa.w * qb.x + (qb.y * qa.z - qb.z * qa.y);
    out->m_q.y = qb.w * qa.y + qa.w * qb.y + (qb.z * qa.x - qb.x * qa.z);
    out->m_q.z = qb.w * qa.z + qa.w * qb.z + (qb.x * qa.y - qb.y * qa.x);
    out->m_t.x = a->m_t.x + b->m_t.x;
    out->m_t.y = a->m_t.y + b->m_t.y;
    out->m_t.z = a->m_t.z + b->m_t.z;
}

void AnimKeyFrameTransInterpolate(CVector* out, const CVector* a, float t, const CVector* b) {
    out->x = a->x + t * (b->x - a->x);
    out->y = a->y + t * (b->y - a->y);
    out->z = a->z + t * (b->z - a->z);
}

namespace {
// One stored keyframe: time, quaternion, translation with its fourth word,
// and the byte offset of the previous keyframe.
constexpr int kStoredKeyFrameSize = kAnimKeyFrameStreamSize + 4;
// Previous-keyframe offsets count keyframes of the console's 40 bytes.
constexpr uint32_t kConsoleKeyFrameSize = 40;
}  // namespace

// Frames read before a failure stay filled in, so after null the array's contents are not to be
// used. A count of 0 reads nothing and returns frames.
CAnimKeyFrame* AnimKeyFrameStreamRead(BufferedStream* stream, CAnimKeyFrame* frames, int count) {
    if (stream == nullptr || frames == nullptr || count < 0) return nullptr;
    for (int i = 0; i < count; ++i) {
        uint8_t bytes[kStoredKeyFrameSize];
        if (stream->Read(bytes, kStoredKeyFrameSize) != kStoredKeyFrameSize) return nullptr;
        ByteReader r(bytes, sizeof bytes);
        CAnimKeyFrame& k = frames[i];
        k.m_fTime = r.F32();
        k.m_q.x = r.F32();
        k.m_q.y = r.F32();
        k.m_q.z = r.F32();
        k.m_q.w = r.F32();
        k.m_t.x = r.F32();
        k.m_t.y = r.F32();
        k.m_t.z = r.F32();
        k.m_t.w = r.F32();
        const uint32_t offset = r.U32();
        // The previous keyframe must be one of this animation's.
        if (offset % kConsoleKeyFrameSize != 0 || offset / kConsoleKeyFrameSize >= uint32_t(count)) return nullptr;
        // The offset becomes an index because a keyframe in memory may not be 40 bytes. With a
        // count of 5, offset 80 gives frames[2], while 90 and 200 are refused above.
        k.m_pPrev = &frames[offset / kConsoleKeyFrameSize];
    }
    return frames;
}

int AnimKeyFrameStreamWrite(BufferedStream*, CAnimKeyFrame*, int) { return 1; }

int AnimKeyFrameStreamGetSize(int count) { return count < 0 ? 0 : count * kStoredKeyFrameSize; }

namespace {
// These adapters have the exact signatures of the scheme's pointer types; calling the typed
// functions through cast pointers would be undefined behaviour.
void ApplyOp(CMatrix* out, void* k) { AnimKeyFrameApply(out, static_cast<CAnimKeyFrame*>(k)); }
void BlendOp(void* out, void* a, void* b, float f) {
    AnimKeyFrameBlend(static_cast<CAnimKeyFrame*>(out), static_cast<CAnimKeyFrame*>(a), static_cast<CAnimKeyFrame*>(b), f);
}
void InterpolateOp(void* out, void* a, void* b, float t) {
    AnimKeyFrameInterpolate(static_cast<CAnimKeyFrame*>(out), static_cast<CAnimKeyFrame*>(a),
                            static_cast<CAnimKeyFrame*>(b), t);
}
void AddOp(void* out, void* a, void* b) {
    AnimKeyFrameAdd(static_cast<CAnimKeyFrame*>(out), static_cast<CAnimKeyFrame*>(a), static_cast<CAnimKeyFrame*>(b));
}
void* ReadOp(BufferedStream* s, void* frames, int count) {
    return AnimKeyFrameStreamRead(s, static_cast<CAnimKeyFrame*>(frames), count);
}
int WriteOp(BufferedStream* s, void* frames, int count) {
    return AnimKeyFrameStreamWrite(s, static_cast<CAnimKeyFrame*>(frames), count);
}
}  // namespace

CAnimInterpolatorInfo AnimKeyFrameSchemeInfo() {
    CAnimInterpolatorInfo info;
    info.m_nTypeId = kAnimKeyFrameTypeId;
    // Both sizes are those of the keyframe in memory; the size in a stream comes from
    // m_pStreamGetSize.
    info.m_nKeyFrameSize = sizeof(CAnimKeyFrame);
    info.m_nAnimKeyFrameSize = sizeof(CAnimKeyFrame);
    info.m_pApply = ApplyOp;
    info.m_pBlend = BlendOp;
    info.m_pInterpolate = InterpolateOp;
    info.m_pAdd = AddOp;
    info.m_pStreamRead = ReadOp;
    info.m_pStreamWrite = WriteOp;
    info.m_pStreamGetSize = AnimKeyFrameStreamGetSize;
    return info;
}
