// Sampling one animation into a pose (every node's rotation and
// translation at a time), and blending two poses.
#include <cstring>

#include "base/ByteReader.h"
#include "engine/render/scenegraph/AnimInterpolator.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/KeyFrameSchemes.h"

namespace {

constexpr int kMaxNodes = 64;

CAnimKeyFrame* Frame(CAnimInterpolator* interp, int i) { return static_cast<CAnimKeyFrame*>(interp->GetFrame(i)); }

// A key's time as the linking compares it: 16 bits, or the packed 9-bit
// time moved to bits 7 to 15.
uint32_t LinkTimeOf(int id, const uint8_t* p) {
    if (id == kScheme3xNoT || id == kScheme3x) return ((ByteReader::BE32(p) >> 11) & 0x1FFu) << 7;
    return ByteReader::BE16(p + 2);
}

// Each node's key pair around the link time: first and second keys first,
// then the later keys of the nodes still open.
void LinkKeyFramePairs(const CAnimAnimation* data, int nodes, uint32_t link, int* first, int* second) {
    const int id = data->m_nSchemeId;
    const int size = AMKeyFrames::FrameSize(id);
    const int count = data->m_nNumFrames;
    auto at = [&](int i) { return data->Frames() + static_cast<size_t>(i) * static_cast<size_t>(size); };
    uint64_t done = 0;
    const uint64_t all = nodes >= 64 ? ~0ull : (1ull << nodes) - 1;
    for (int i = 0; i < nodes; ++i) {
        first[i] = i;
        second[i] = nodes + i;
        if (LinkTimeOf(id, at(nodes + i)) >= link) done |= 1ull << i;
    }
    // A later key whose own time reaches the link time and whose previous
    // key's time does not closes its node's pair.
    auto close = [&](int f) {
        if (LinkTimeOf(id, at(f)) < link) return;
        const int p = static_cast<int>(AMKeyFrames::DecodePrev(id, at(f)));
        if (p >= count || LinkTimeOf(id, at(p)) >= link) return;
        // Follow the previous keys back to the node's first two keys; the
        // walk is bounded by the key count whatever the data says.
        int node = p;
        for (int steps = 0; node >= 2 * nodes && steps < count; ++steps) {
            node = static_cast<int>(AMKeyFrames::DecodePrev(id, at(node)));
            if (node >= count) return;
        }
        if (node >= nodes) node -= nodes;
        if (node < 0 || node >= nodes || (done & (1ull << node)) != 0) return;
        first[node] = p;
        second[node] = f;
        done |= 1ull << node;
    };
    // Later keys are stored in the order their previous keys' times are
    // reached, so the closing keys are the last ones before the first key
    // whose previous key lies at or past the link time: searched from there
    // backwards first, then (for data not in that order) the whole run.
    int lo = 2 * nodes, hi = count;
    while (lo < hi && done != all) {
        const int mid = lo + (hi - lo) / 2;
        const uint32_t p = AMKeyFrames::DecodePrev(id, at(mid));
        if (p < static_cast<uint32_t>(count) && LinkTimeOf(id, at(static_cast<int>(p))) < link) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    for (int f = lo - 1; f >= 2 * nodes && done != all; --f) close(f);
    for (int f = 2 * nodes; f < count && done != all; ++f) close(f);
}

CAnimInterpolator* g_frameScratch = nullptr;

}  // namespace

int RV_AnimationManager::SetCurPose(CAnimInterpolator* interp, const AM_Animation* anim, float time,
                                    const AM_Model* model) {
    if (interp == nullptr || anim == nullptr || model == nullptr) return 22;
    const AM_Hierarchy* h = model->m_pHierarchy;
    if (h == nullptr) return 18;
    const CAnimAnimation* data = anim->m_pData;
    if (data == nullptr) return 30;
    const int nodes = h->m_numJoints;
    const int id = data->m_nSchemeId;
    const int size = AMKeyFrames::FrameSize(id);
    if (size == 0 || nodes <= 0 || nodes > kMaxNodes || interp->m_nNodes < nodes ||
        interp->m_nFrameSize < static_cast<int>(sizeof(CAnimKeyFrame)) || data->m_nNumFrames < 2 * nodes) {
        return 2;
    }
    const float length = anim->m_fLength;
    if (time > length) time = length;
    if (time < 0.0f) time = 0.0f;
    interp->m_pCurrentAnim = const_cast<AM_Animation*>(anim);
    interp->m_fCurrentTime = time;
    const CVector* skeleton = model->m_pVectors != nullptr && model->m_numVectors == nodes ? model->m_pVectors
                                                                                          : h->m_pSkeletonTrans;
    const bool table = AMKeyFrames::HasTable(id);
    const bool motionJoint = (anim->m_nFlags & AM_Animation::kMotionJoint) != 0;
    const int root = anim->GetRootJoint();
    const uint8_t* frames = data->Frames();
    if (time == 0.0f) {
        for (int i = 0; i < nodes; ++i) {
            AMDecodedKF k;
            AMKeyFrames::Decode(id, frames + static_cast<size_t>(i) * size, &k);
            CAnimKeyFrame* out = Frame(interp, i);
            out->m_q = k.q;
            out->m_t = table ? (skeleton != nullptr ? skeleton[i] : CVector(0.0f, 0.0f, 0.0f)) : k.t;
        }
        if (table && root < nodes && anim->m_nTransFirst > 0) Frame(interp, root)->m_t = AMKeyFrames::TableTranslation(data, 0);
        if (id != kSchemeNoT && id != kSchemeAMKeyFrame && (anim->m_nFlags & AM_Animation::kRootOffset) != 0 &&
            root < nodes) {
            Frame(interp, root)->m_t += anim->m_vRootOffset;
        }
        if (table && motionJoint && anim->m_nTransSecond > 0 && anim->m_nTransFirst < AMKeyFrames::TableRecords(anim)) {
            Frame(interp, nodes - 1)->m_t = AMKeyFrames::TableTranslation(data, anim->m_nTransFirst);
        }
        return 0;
    }
    const float u = time / length;
    const uint32_t link = (anim->m_nFlags & AM_Animation::kPacked10) != 0
                              ? static_cast<uint32_t>(u * 511.0f) * 128u
                              : static_cast<uint32_t>(u * 65535.0f) & 0xFFFFu;
    int first[kMaxNodes], second[kMaxNodes];
    LinkKeyFramePairs(data, nodes, link, first, second);
    const AM_Animation* saved = g_pCurAnim;
    g_pCurAnim = anim;
    g_pCurSkeletonTrans = skeleton;
    const bool lastApart = motionJoint && (anim->m_nFlags & AM_Animation::kNoTranslation) != 0;
    for (int i = 0; i < nodes; ++i) {
        if (lastApart && i == nodes - 1) g_pCurSkeletonTrans = nullptr;
        g_uCurJoint = static_cast<unsigned int>(i);
        AMKeyFrameInterpolate(Frame(interp, i), const_cast<uint8_t*>(frames + static_cast<size_t>(first[i]) * size),
                              const_cast<uint8_t*>(frames + static_cast<size_t>(second[i]) * size), u);
    }
    g_pCurAnim = saved;
    g_pCurSkeletonTrans = nullptr;
    return 0;
}

int RV_AnimationManager::GetAnimFrame(const AM_Animation* anim, float time, int node, const AM_Model* model,
                                      CVector* outTranslation, CQuaternion* outRotation) {
    if (g_frameScratch == nullptr) g_frameScratch = CAnimInterpolator::AnimInterpolatorCreate(kMaxNodes, static_cast<int>(sizeof(CAnimKeyFrame)));
    if (g_frameScratch == nullptr) return 6;
    const int result = SetCurPose(g_frameScratch, anim, time, model);
    if (result != 0) return result;
    if (node < 0 || node >= model->m_pHierarchy->m_numJoints) return 2;
    const CAnimKeyFrame* k = Frame(g_frameScratch, node);
    if (outTranslation != nullptr) *outTranslation = k->m_t;
    if (outRotation != nullptr) *outRotation = k->m_q;
    return 0;
}

void RV_AnimationManager::AnimInterpolatorBlend(CAnimInterpolator* out, CAnimInterpolator* a, CAnimInterpolator* b,
                                                float weight, const AM_WeightSet* set) {
    if (out == nullptr || a == nullptr || b == nullptr) return;
    int nodes = out->m_nNodes;
    if (a->m_nNodes < nodes) nodes = a->m_nNodes;
    if (b->m_nNodes < nodes) nodes = b->m_nNodes;
    for (int i = 0; i < nodes; ++i) {
        float w = weight;
        if (set != nullptr) {
            // A node the set does not weigh keeps a's pose.
            const float own = set->m_pWeights != nullptr && static_cast<uint32_t>(i) < set->m_nWeights
                                  ? set->m_pWeights[i] : 0.0f;
            w = weight == 1.0f ? own : own * weight;
        }
        CAnimKeyFrame* o = Frame(out, i);
        if (w <= 0.0f) {
            if (o != Frame(a, i)) *o = *Frame(a, i);
        } else if (w == 1.0f && set == nullptr) {
            *o = *Frame(b, i);
        } else {
            AnimKeyFrameBlend(o, Frame(a, i), Frame(b, i), w);
        }
    }
}
